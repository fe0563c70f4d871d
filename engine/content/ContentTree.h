#pragma once

// The checked description of one or more object trees, as loaded from a
// template or scene file with every nested template already expanded into it.
// Objects are stored flat in depth-first order (a parent before its children,
// each subtree contiguous), components flat with the index of their object, so
// building an instance is two straight loops and never touches the file again.

#include "engine/content/ContentValue.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class ComponentTypeInfo;
class FieldInfo;
class SceneObject;

// One object of the description.
struct ObjectDescription {
    std::string name;
    // Index of the parent object; -1 for a root.
    std::int32_t parent = -1;
    // Number of objects in this object's subtree, itself included.
    std::uint32_t subtreeSize = 1;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int layer = 0;
    bool active = true;
};

// One field value of a component.
struct FieldAssignment {
    const FieldInfo* field = nullptr;
    ContentValue value;
};

// One component of the description.
struct ComponentDescription {
    const ComponentTypeInfo* type = nullptr;
    // Index of the object it sits on.
    std::uint32_t object = 0;
    bool enabled = true;
    std::vector<FieldAssignment> fields;
};

class ContentTree {
public:
    // Objects in depth-first order.
    std::vector<ObjectDescription> objects;
    // Components; those of one object keep their order.
    std::vector<ComponentDescription> components;

    // Number of root objects.
    std::size_t RootCount() const;
    // Index of the object at a '/'-separated path whose first name is a root's, or -1.
    std::int32_t FindObject(std::string_view path) const;
    // Index of the descendant of `from` at a relative path ("" is `from` itself), or -1.
    std::int32_t FindDescendant(std::uint32_t from, std::string_view path) const;
    // The names from the root down to the object, joined by '/'.
    std::string PathOf(std::uint32_t object) const;

    // Builds the objects and components, detached from any scene, with every field set and
    // every link turned into a handle of the new objects; returns the roots in order.
    std::vector<std::unique_ptr<SceneObject>> Build() const;

private:
    std::int32_t FindChild(std::int32_t parent, std::string_view name) const;
};

} // namespace furnish
