#pragma once

// What a scene file writes into the fields of its components, read from the
// checked description rather than from the live components: the level list
// of the level controller, the buttons a screen links to. Tools and the level
// bot use it to find what the content wires together without the game having
// to offer its private links.

#include "engine/content/ContentValue.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace furnish {

class SceneContent;

class SceneFieldValues {
public:
    // The values of a loaded scene.
    explicit SceneFieldValues(std::shared_ptr<const SceneContent> scene);

    // The value the scene gives the field of its first component of that class, or null
    // when there is no such component or the file leaves the field out.
    const ContentValue* Field(std::type_index type, std::string_view field) const;
    // "Scene:path" of the object that a component or object link field names, or empty.
    std::string LinkedObjectPath(std::type_index type, std::string_view field) const;
    // The handles of a list of assets of the kind, in list order; empty entries are skipped.
    template <typename Kind>
    std::vector<typename Kind::Handle> Assets(std::type_index type, std::string_view field) const;

private:
    std::shared_ptr<const SceneContent> _scene;
};

template <typename Kind>
std::vector<typename Kind::Handle> SceneFieldValues::Assets(std::type_index type,
                                                            std::string_view field) const {
    std::vector<typename Kind::Handle> handles;
    const ContentValue* value = Field(type, field);
    const auto* list = value ? std::get_if<ContentValue::List>(&value->data) : nullptr;
    if (!list) {
        return handles;
    }
    for (const ContentValue& element : *list) {
        const auto* link = std::get_if<AssetLink>(&element.data);
        const auto* handle = link ? std::any_cast<typename Kind::Handle>(&link->handle) : nullptr;
        if (handle && *handle) {
            handles.push_back(*handle);
        }
    }
    return handles;
}

} // namespace furnish
