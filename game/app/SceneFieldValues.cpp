/*
 * Looks up field values in a scene's parsed description by component class and field name. Field
 * does the search, and LinkedObjectPath builds on it to turn a link's index into a readable object
 * path. The shared scene pointer keeps the description alive, and the values Field points to
 * belong to that description.
 */
#include "game/app/SceneFieldValues.h"

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/SceneContent.h"
#include "engine/scene/Component.h"

namespace furnish {

SceneFieldValues::SceneFieldValues(std::shared_ptr<const SceneContent> scene) : _scene(std::move(scene)) {}

const ContentValue* SceneFieldValues::Field(std::type_index type, std::string_view field) const {
    for (const ComponentDescription& component : _scene->Tree().components) {
        if (component.type->Type() != type) {
            continue;
        }
        for (const FieldAssignment& assignment : component.fields) {
            if (assignment.field->Name() == field) {
                return &assignment.value;
            }
        }
        // The first component of the class decides: a later one of the same class is not searched,
        // even if it sets the field.
        return nullptr;
    }
    return nullptr;
}

std::string SceneFieldValues::LinkedObjectPath(std::type_index type, std::string_view field) const {
    const ContentValue* value = Field(type, field);
    if (!value) {
        return {};
    }
    const ContentTree& tree = _scene->Tree();
    std::int32_t object = -1;
    // A component link indexes the component list, so it takes one more step to reach the object:
    // a link to component 7 that sits on object 3 gives 3. The sign is checked before the cast,
    // which would turn -1 into a huge index.
    if (const auto* link = std::get_if<ComponentLink>(&value->data); link && link->index >= 0) {
        object = static_cast<std::int32_t>(tree.components[static_cast<std::size_t>(link->index)].object);
    } else if (const auto* objectLink = std::get_if<ObjectLink>(&value->data)) {
        object = objectLink->index;
    }
    // Still negative for an unset link and for a value that is no link at all.
    if (object < 0) {
        return {};
    }
    return _scene->Name() + ":" + tree.PathOf(static_cast<std::uint32_t>(object));
}

} // namespace furnish
