#pragma once

// The objects and components of an instance being built, indexed like its
// description, so that links stored as indices become handles of this instance.

#include "engine/content/ContentValue.h"

#include <vector>

namespace furnish {

class SceneObject;
class Component;

struct InstanceLinks {
    // The instance's objects, one per object of the description.
    const std::vector<SceneObject*>& objects;
    // The instance's components, one per component of the description.
    const std::vector<Component*>& components;

    // The object a link names, or null.
    SceneObject* Object(ObjectLink link) const {
        return link.index < 0 ? nullptr : objects[static_cast<std::size_t>(link.index)];
    }
    // The component a link names, or null.
    Component* ComponentAt(ComponentLink link) const {
        return link.index < 0 ? nullptr : components[static_cast<std::size_t>(link.index)];
    }
};

} // namespace furnish
