#pragma once

// Every engine object (scene objects and components) is registered in a
// process-wide table of slots. A Ref holds a slot index and the slot's
// generation: once the object is destroyed the generation moves on and every
// Ref to it reads as absent, so nothing can dangle.

#include <cstdint>
#include <vector>

namespace furnish {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names a live object
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return _id; }

private:
    ObjectId _id;
};

// The table behind ObjectId; lookups are one bounds check and one compare.
class ObjectRegistry {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Find(ObjectId id) {
        const auto& slots = Slots();
        if (id.index >= slots.size() || slots[id.index].generation != id.generation) {
            return nullptr;
        }
        return slots[id.index].object;
    }
    // Number of live objects (tests and leak checks).
    static std::size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
};

// A liveness-checked reference: reads as empty once its target is destroyed.
// It keeps the typed pointer beside the id, so code that only forward-declares
// T can still read it; the pointer is handed out only while the id is live.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _object(object), _id(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    template <typename U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return ObjectRegistry::Find(_id) ? _object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    ObjectId Id() const { return _id; }

    friend bool operator==(const Ref& a, const Ref& b) { return a._id == b._id; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* _object = nullptr;
    ObjectId _id;
};

} // namespace furnish
