/*
 * Keeps one process-wide list of animatable types, each with its named float fields and
 * operations, and searches it by type name or by component. BeginRegistration adds an entry
 * holding just the name and type, and returns it for the caller to fill. Searches run in
 * registration order and stop at the first match.
 */
#include "engine/animation/AnimationBindingRegistry.h"

#include <cassert>

namespace furnish {

const AnimatableFloatField* AnimatableTypeEntry::FindFloat(std::string_view name) const {
    for (const AnimatableFloatField& field : floats) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

const AnimatableOperation* AnimatableTypeEntry::FindOperation(std::string_view name) const {
    for (const AnimatableOperation& operation : operations) {
        if (operation.name == name) {
            return &operation;
        }
    }
    return nullptr;
}

// The local static is built on first use, so registrations made during static initialisation find
// it ready. Entries are held by pointer, so their addresses survive the vector's growth.
std::vector<std::unique_ptr<AnimatableTypeEntry>>& AnimationBindingRegistry::Entries() {
    static std::vector<std::unique_ptr<AnimatableTypeEntry>> entries;
    return entries;
}

AnimatableTypeEntry* AnimationBindingRegistry::BeginRegistration(std::string typeName, std::type_index type) {
    for (const auto& entry : Entries()) {
        if (entry->typeName == typeName) {
            assert(entry->type == type && "one animatable type name for two C++ types");
            // Null tells the caller that this name is already registered and there is nothing to
            // fill.
            return nullptr;
        }
    }
    auto entry = std::make_unique<AnimatableTypeEntry>();
    entry->typeName = std::move(typeName);
    entry->type = type;
    Entries().push_back(std::move(entry));
    return Entries().back().get();
}

const AnimatableTypeEntry* AnimationBindingRegistry::FindType(std::string_view typeName) {
    for (const auto& entry : Entries()) {
        if (entry->typeName == typeName) {
            return entry.get();
        }
    }
    return nullptr;
}

bool AnimationBindingRegistry::HasOperation(std::string_view operation) {
    for (const auto& entry : Entries()) {
        if (entry->FindOperation(operation)) {
            return true;
        }
    }
    return false;
}

const AnimatableOperation* AnimationBindingRegistry::FindOperationFor(const Component& component,
                                                                      std::string_view operation) {
    for (const auto& entry : Entries()) {
        // A component may match several entries, so one that matches but lacks the operation does
        // not end the search.
        if (entry->matches(component)) {
            if (const AnimatableOperation* found = entry->FindOperation(operation)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace furnish
