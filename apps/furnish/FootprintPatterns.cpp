/*
 * Finds, in a content template, the sprite and the two state colours of a footprint and registers
 * draw patterns for them. AddFootprintPatterns walks the template names and asks ReadFootprintLook
 * for each; that loads the template and lets LookOf search its components through the typed field
 * readers. Nothing is kept between calls: the result lives in the pattern table passed in.
 */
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

// A missing field and a field holding another type both give nullopt, so callers need one test for
// either case.
template <typename T>
std::optional<T> FieldAs(const ComponentDescription& component, std::string_view name) {
    const ContentValue* value = FieldValue(component, name);
    if (!value || !std::holds_alternative<T>(value->data)) {
        return std::nullopt;
    }
    return std::get<T>(value->data);
}

// The footprint component of a template: the one with both state colours and a link to its quad.
std::optional<FootprintLook> LookOf(const ContentTree& tree) {
    // The first component that passes the checks below wins; later ones are not looked at.
    for (const ComponentDescription& component : tree.components) {
        const auto valid = FieldAs<Color>(component, "_validColor");
        const auto invalid = FieldAs<Color>(component, "_invalidColor");
        const auto quad = FieldAs<ComponentLink>(component, "_spriteRenderer");
        // The sign is tested before the cast, because -1 as size_t would be a huge number. With 3
        // components, index 2 passes and index 3 skips the component.
        if (!valid || !invalid || !quad || quad->index < 0 ||
            static_cast<std::size_t>(quad->index) >= tree.components.size()) {
            continue;
        }
        const auto sprite =
            FieldAs<std::string>(tree.components[static_cast<std::size_t>(quad->index)], "sprite");
        return FootprintLook{sprite.value_or(""), *valid, *invalid};
    }
    return std::nullopt;
}
} // namespace

std::optional<FootprintLook> ReadFootprintLook(Resources& resources, std::string_view templateName) {
    // With an error code, exists() reports a file system error as false instead of throwing, so
    // such a template is skipped without a log line.
    std::error_code missing;
    if (!std::filesystem::exists(resources.TemplateFile(templateName), missing)) {
        return std::nullopt;
    }
    Result<TemplateRef> loaded = resources.LoadTemplate(templateName);
    if (!loaded) {
        Log::Warning("footprint patterns: {}", loaded.Error());
        return std::nullopt;
    }
    std::optional<FootprintLook> look = LookOf(loaded.Value()->Tree());
    if (!look) {
        Log::Warning("footprint patterns: template '{}' has no footprint with both colours and a quad",
                     templateName);
    }
    return look;
}

int AddFootprintPatterns(Resources& resources, SpritePatternTable& patterns,
                         std::span<const std::string_view> templates) {
    int found = 0;
    for (const std::string_view name : templates) {
        const std::optional<FootprintLook> look = ReadFootprintLook(resources, name);
        if (!look) {
            continue;
        }
        patterns.Set(look->sprite, SpritePattern::Outlined);
        patterns.SetForColor(look->sprite, look->valid, SpritePattern::Outlined);
        patterns.SetForColor(look->sprite, look->invalid, SpritePattern::Hatched);
        patterns.SetHiddenOpacity(look->sprite, FOOTPRINT_HIDDEN_OPACITY);
        // Counts templates, not sprites: two templates sharing one sprite add 2.
        ++found;
    }
    return found;
}

} // namespace furnish
