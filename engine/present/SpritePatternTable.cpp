/*
 * Keeps two short lists searched front to back by sprite name: one gives a fill pattern for a
 * name, optionally tied to a colour, the other an opacity for hidden parts. The setters overwrite
 * a matching entry or append a new one, so a later call replaces an earlier one. The lookups fall
 * back to Solid or 0 when nothing matches.
 */
#include "engine/present/SpritePatternTable.h"

#include <cmath>

namespace furnish {

namespace {
// Colours come from content and are copied as they are, so a match is exact in practice; the
// tolerance only forgives a colour that went through an 8-bit round trip.
constexpr float COLOR_TOLERANCE = 1.5f / 255.0f;

// Alpha counts like the other channels, so a fading sprite stops matching its colour entry. The
// tolerance is about 0.0059: 0.500 matches 0.505 but not 0.507.
bool Close(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) <= COLOR_TOLERANCE && std::fabs(a.g - b.g) <= COLOR_TOLERANCE &&
           std::fabs(a.b - b.b) <= COLOR_TOLERANCE && std::fabs(a.a - b.a) <= COLOR_TOLERANCE;
}
} // namespace

SpritePatternTable::SpritePatternTable() {
    Set("Solid", SpritePattern::Solid);
    Set("Outlined", SpritePattern::Outlined);
    Set("Hatched", SpritePattern::Hatched);
}

void SpritePatternTable::Set(std::string_view spriteName, SpritePattern pattern) {
    for (Entry& entry : _entries) {
        if (!entry.byColor && entry.name == spriteName) {
            entry.pattern = pattern;
            return;
        }
    }
    _entries.push_back({std::string(spriteName), pattern, false, Color{}});
}

void SpritePatternTable::SetForColor(std::string_view spriteName, Color color, SpritePattern pattern) {
    for (Entry& entry : _entries) {
        // A close match keeps the colour first stored, so repeated calls cannot shift it.
        if (entry.byColor && entry.name == spriteName && Close(entry.color, color)) {
            entry.pattern = pattern;
            return;
        }
    }
    _entries.push_back({std::string(spriteName), pattern, true, color});
}

SpritePattern SpritePatternTable::PatternFor(std::string_view spriteName, Color color) const {
    const Entry* byName = nullptr;
    for (const Entry& entry : _entries) {
        if (entry.name != spriteName) {
            continue;
        }
        if (!entry.byColor) {
            // Only remembered, because a matching colour entry may still follow; returning here
            // would let the order of the Set calls decide.
            byName = &entry;
        } else if (Close(entry.color, color)) {
            return entry.pattern;
        }
    }
    return byName ? byName->pattern : SpritePattern::Solid;
}

void SpritePatternTable::SetHiddenOpacity(std::string_view spriteName, float opacity) {
    for (Shown& shown : _shownHidden) {
        if (shown.name == spriteName) {
            shown.opacity = opacity;
            return;
        }
    }
    _shownHidden.push_back({std::string(spriteName), opacity});
}

float SpritePatternTable::HiddenOpacityFor(std::string_view spriteName) const {
    for (const Shown& shown : _shownHidden) {
        if (shown.name == spriteName) {
            return shown.opacity;
        }
    }
    return 0.0f;
}

} // namespace furnish
