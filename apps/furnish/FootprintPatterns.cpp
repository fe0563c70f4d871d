#include "apps/furnish/FootprintPatterns.h"

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/FieldInfo.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/present/SpritePatternTable.h"

#include <filesystem>
#include <optional>

namespace furnish {

namespace {
const ContentValue* FieldValue(const ComponentDescription& component, std::string_view name) {
    for (const FieldAssignment& assignment : component.fields) {
        if (assignment.field && assignment.field->Name() == name) {
            return &assignment.value;
        }
    }
    return nullptr;
}

template <typename T>
std::optional<T> FieldAs(const ComponentDescription& component, std::string_view name) {
    const ContentValue* value = FieldValue(component, name);
    if (!value || !std::holds_alternative<T>(value->data)) {
        return std::nullopt;
    }
    return std::get<T>(value->data);
}

// The footprint component of a template: the one with both state colours and a link to its quad.
bool AddFrom(const ContentTree& tree, SpritePatternTable& patterns) {
    for (const ComponentDescription& component : tree.components) {
        const auto valid = FieldAs<Color>(component, "_validColor");
        const auto invalid = FieldAs<Color>(component, "_invalidColor");
        const auto quad = FieldAs<ComponentLink>(component, "_spriteRenderer");
        if (!valid || !invalid || !quad || quad->index < 0 ||
            static_cast<std::size_t>(quad->index) >= tree.components.size()) {
            continue;
        }
        const auto sprite =
            FieldAs<std::string>(tree.components[static_cast<std::size_t>(quad->index)], "sprite");
        const std::string name = sprite.value_or("");
        patterns.Set(name, SpritePattern::Outlined);
        patterns.SetForColor(name, *valid, SpritePattern::Outlined);
        patterns.SetForColor(name, *invalid, SpritePattern::Hatched);
        return true;
    }
    return false;
}
} // namespace

int AddFootprintPatterns(Resources& resources, SpritePatternTable& patterns,
                         std::span<const std::string_view> templates) {
    int found = 0;
    for (const std::string_view name : templates) {
        std::error_code missing;
        if (!std::filesystem::exists(resources.TemplateFile(name), missing)) {
            continue;
        }
        Result<TemplateRef> loaded = resources.LoadTemplate(name);
        if (!loaded) {
            Log::Warning("footprint patterns: {}", loaded.Error());
            continue;
        }
        if (AddFrom(loaded.Value()->Tree(), patterns)) {
            ++found;
        } else {
            Log::Warning("footprint patterns: template '{}' has no footprint with both colours and a quad",
                         name);
        }
    }
    return found;
}

} // namespace furnish
