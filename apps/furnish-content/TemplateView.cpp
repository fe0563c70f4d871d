/*
 * Pairs a content tree's descriptions with the objects and components built from it, so that one
 * index serves both sides. The constructor fills the object and component lists in description
 * order, and the lookups and link methods rely on that match. The view keeps a reference to the
 * tree, which has to outlive it.
 */
#include "apps/furnish-content/TemplateView.h"

#include "engine/content/FieldInfo.h"

#include <algorithm>

namespace furnish {

namespace {
// Adds the parent before its children, which is the order the descriptions use.
void CollectDepthFirst(SceneObject& object, std::vector<SceneObject*>& out) {
    out.push_back(&object);
    for (std::size_t index = 0; index < object.ChildCount(); ++index) {
        CollectDepthFirst(*object.Child(index), out);
    }
}
} // namespace

TemplateView::TemplateView(const ContentTree& tree) : _tree(tree), _roots(tree.Build()) {
    // Build makes objects in description order and attaches children in order, so a depth-first
    // walk of the roots meets them in that order again; components keep their order per object.
    for (const std::unique_ptr<SceneObject>& root : _roots) {
        CollectDepthFirst(*root, _objects);
    }
    // Counts the components already taken from each object. Descriptions for objects 0, 1, 0 pick
    // component 0 of object 0, component 0 of object 1, then component 1 of object 0.
    std::vector<std::size_t> nextOnObject(_objects.size(), 0);
    for (const ComponentDescription& description : _tree.components) {
        SceneObject& owner = *_objects[description.object];
        _components.push_back(owner.ComponentAt(nextOnObject[description.object]++));
    }
}

// Climbs from the object to its root and puts each parent's name in front.
std::string TemplateView::PathOf(const SceneObject& object) const {
    std::string path = object.Name();
    for (const SceneObject* parent = object.Parent(); parent; parent = parent->Parent()) {
        path = parent->Name() + "/" + path;
    }
    return path;
}

bool TemplateView::ActiveInTree(const SceneObject& object) {
    for (const SceneObject* current = &object; current; current = current->Parent()) {
        if (!current->ActiveSelf()) {
            return false;
        }
    }
    return true;
}

// Compares addresses, so a component from another instance gives -1 even if it is of the same
// class.
int TemplateView::IndexOf(const Component& component) const {
    const auto found = std::find(_components.begin(), _components.end(), &component);
    return found == _components.end() ? -1 : static_cast<int>(found - _components.begin());
}

// The result points into the tree's own data, and the index has to be a valid one.
const ContentValue* TemplateView::Field(std::size_t component, std::string_view field) const {
    for (const FieldAssignment& assignment : _tree.components[component].fields) {
        if (assignment.field->Name() == field) {
            return &assignment.value;
        }
    }
    return nullptr;
}

SceneObject* TemplateView::LinkedObject(const ContentValue* value) const {
    if (!value) {
        return nullptr;
    }
    // A value of another kind gives null just like a negative index, which marks an empty link.
    if (const auto* link = std::get_if<ObjectLink>(&value->data); link && link->index >= 0) {
        return _objects[static_cast<std::size_t>(link->index)];
    }
    return nullptr;
}

Component* TemplateView::LinkedComponent(const ContentValue* value) const {
    if (!value) {
        return nullptr;
    }
    if (const auto* link = std::get_if<ComponentLink>(&value->data); link && link->index >= 0) {
        return _components[static_cast<std::size_t>(link->index)];
    }
    return nullptr;
}

} // namespace furnish
