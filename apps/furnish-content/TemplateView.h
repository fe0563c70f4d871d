#pragma once

// A loaded template or scene seen two ways at once: its checked description
// (object names, layers, active flags, the field values as written) and a
// detached instance built from it (world poses, bounds, component classes).
// No hook runs on the instance, so looking at content never starts game
// behaviour.

#include "engine/content/ContentTree.h"
#include "engine/scene/SceneObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class TemplateView {
public:
    explicit TemplateView(const ContentTree& tree);

    // The objects in description order (depth first) and their count.
    std::size_t ObjectCount() const { return _objects.size(); }
    SceneObject& Object(std::size_t index) const { return *_objects[index]; }
    // The root objects.
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return _roots; }
    // The object's path from its root, as load messages print it.
    std::string PathOf(const SceneObject& object) const;
    // Whether the object and all its ancestors are authored active.
    static bool ActiveInTree(const SceneObject& object);

    // The description index of a built component, or -1.
    int IndexOf(const Component& component) const;
    // The value of a field as written for the component at that index, or null when the file left it out.
    const ContentValue* Field(std::size_t component, std::string_view field) const;
    // The built component at a description index.
    Component& Built(std::size_t component) const { return *_components[component]; }
    // The built object that a written object link names, or null for an empty link.
    SceneObject* LinkedObject(const ContentValue* value) const;
    // The built component that a written component link names, or null for an empty link.
    Component* LinkedComponent(const ContentValue* value) const;

    // Every component of class T (or derived) on the object and its descendants, inactive ones included.
    template <typename T>
    static std::vector<T*> All(const SceneObject& object) {
        std::vector<T*> found;
        object.GetComponentsInChildren(found, Inactive::Include);
        return found;
    }

private:
    const ContentTree& _tree;
    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<SceneObject*> _objects;
    std::vector<Component*> _components;
};

} // namespace furnish
