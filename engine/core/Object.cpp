#include "engine/core/Object.h"

#include <cassert>

namespace furnish {

namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> freeSlots;
    return freeSlots;
}
} // namespace

Object::Object() : _id(ObjectRegistry::Register(this)) {}
Object::~Object() {
    ObjectRegistry::Unregister(_id);
}

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

ObjectId ObjectRegistry::Register(Object* object) {
    auto& slots = Slots();
    auto& freeSlots = FreeSlots();
    std::uint32_t index = 0;
    if (freeSlots.empty()) {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    } else {
        index = freeSlots.back();
        freeSlots.pop_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& slots = Slots();
    assert(id.index < slots.size() && slots[id.index].generation == id.generation);
    Slot& slot = slots[id.index];
    slot.object = nullptr;
    // Skip generation 0 on wrap-around so an empty Ref never matches.
    if (++slot.generation == 0) {
        slot.generation = 1;
    }
    FreeSlots().push_back(id.index);
}

std::size_t ObjectRegistry::LiveCount() {
    // Every slot holds a live object unless it is on the free list.
    return Slots().size() - FreeSlots().size();
}

} // namespace furnish
