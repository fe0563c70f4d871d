/*
 * Searches a flat, depth-first list of objects and builds live instances from it. Subtree sizes
 * let a search hop from sibling to sibling, and parent indices lead back up to the root for
 * PathOf. Build uses the same indices to attach objects, place components and resolve links, so it
 * relies on parents standing before their children.
 */
#include "engine/content/ContentTree.h"

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/FieldInfo.h"
#include "engine/content/InstanceLinks.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

std::size_t ContentTree::RootCount() const {
    std::size_t count = 0;
    // Hops from root to root: with subtree sizes 3, 1, 1, 2, 1 the index goes 0, 3, 5 and the
    // count is 2. Each size must be at least 1, or the loop would never advance.
    for (std::size_t index = 0; index < objects.size(); index += objects[index].subtreeSize) {
        ++count;
    }
    return count;
}

std::int32_t ContentTree::FindChild(std::int32_t parent, std::string_view name) const {
    // Children of an object follow it, each subtree contiguous; roots likewise from index 0.
    std::size_t index = parent < 0 ? 0 : static_cast<std::size_t>(parent) + 1;
    // One past the last object of the subtree: a parent at 2 with size 4 owns 2 to 5, so its
    // children are sought from 3 up to 6. For a leaf, start and end are equal and nothing is
    // found.
    const std::size_t end =
        parent < 0 ? objects.size()
                   : static_cast<std::size_t>(parent) + objects[static_cast<std::size_t>(parent)].subtreeSize;
    for (; index < end; index += objects[index].subtreeSize) {
        // Among siblings of the same name the first one wins.
        if (objects[index].name == name) {
            return static_cast<std::int32_t>(index);
        }
    }
    return -1;
}

std::int32_t ContentTree::FindDescendant(std::uint32_t from, std::string_view path) const {
    auto current = static_cast<std::int32_t>(from);
    // The loop must stop on a failed step, because FindChild takes a negative parent as a request
    // to search the roots.
    while (!path.empty() && current >= 0) {
        const auto slash = path.find('/');
        current = FindChild(current, path.substr(0, slash));
        // For "Arm/Hand" the first pass looks up "Arm" and leaves "Hand". A trailing slash leaves
        // an empty rest, so "Arm/" finds the same object as "Arm".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

std::int32_t ContentTree::FindObject(std::string_view path) const {
    if (path.empty()) {
        return -1;
    }
    const auto slash = path.find('/');
    const std::int32_t root = FindChild(-1, path.substr(0, slash));
    if (root < 0 || slash == std::string_view::npos) {
        return root;
    }
    return FindDescendant(static_cast<std::uint32_t>(root), path.substr(slash + 1));
}

std::string ContentTree::PathOf(std::uint32_t object) const {
    // Built front to back in one string, so a path costs time in proportion to its length.
    std::vector<std::uint32_t> chain;
    std::size_t length = 0;
    for (auto index = static_cast<std::int32_t>(object); index >= 0;
         index = objects[static_cast<std::size_t>(index)].parent) {
        chain.push_back(static_cast<std::uint32_t>(index));
        length += objects[static_cast<std::size_t>(index)].name.size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        // Testing the step as well as the string keeps the separator after a root with an empty
        // name: "" and "A" give "/A".
        if (!path.empty() || step != chain.rbegin()) {
            path += '/';
        }
        path += objects[*step].name;
    }
    return path;
}

std::vector<std::unique_ptr<SceneObject>> ContentTree::Build() const {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<SceneObject*> built(objects.size(), nullptr);
    for (std::size_t index = 0; index < objects.size(); ++index) {
        const ObjectDescription& description = objects[index];
        std::unique_ptr<SceneObject> object = SceneObject::CreateDetached(description.name);
        object->SetLocalPosition(description.position);
        object->SetLocalRotation(description.rotation);
        object->SetLocalScale(description.scale);
        object->SetLayer(description.layer);
        object->SetActive(description.active);
        // The raw pointer is taken before ownership moves away below; children, components and
        // links find the object through it.
        built[index] = object.get();
        if (description.parent < 0) {
            roots.push_back(std::move(object));
        } else {
            // Attaching under a detached parent only links the two: no hook runs yet.
            SceneObject::Attach(std::move(object), built[static_cast<std::size_t>(description.parent)]);
        }
    }
    std::vector<Component*> made(components.size(), nullptr);
    for (std::size_t index = 0; index < components.size(); ++index) {
        const ComponentDescription& description = components[index];
        // Components are all created before any field is set, since a field may refer to a
        // component that comes later in the list.
        made[index] = built[description.object]->AddComponentInstance(description.type->Create());
        if (!description.enabled) {
            made[index]->SetEnabled(false);
        }
    }
    // Fields last, so a link may name any object or component of the instance.
    const InstanceLinks links{built, made};
    for (std::size_t index = 0; index < components.size(); ++index) {
        for (const FieldAssignment& assignment : components[index].fields) {
            assignment.field->Apply(*made[index], assignment.value, links);
        }
    }
    return roots;
}

} // namespace furnish
