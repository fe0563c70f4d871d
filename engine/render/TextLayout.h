#pragma once

// Measures strings and lays them out as glyph quads in pixels (lower-left
// origin), from a baked font. Lines break at '\n' only; each line is aligned
// on its own. A font size is the line height in pixels (ascent to descent).

#include "engine/core/Math.h"
#include "engine/render/BakedFont.h"
#include "engine/render/UiLayer.h"

#include <string_view>
#include <vector>

namespace furnish {

// One glyph placed on screen, with its part of the atlas.
struct GlyphQuad {
    Vec2 minimum{0.0f};   // lower-left corner, pixels
    Vec2 maximum{0.0f};   // upper-right corner, pixels
    Vec2 uvMinimum{0.0f}; // atlas coordinates of the lower-left corner
    Vec2 uvMaximum{0.0f}; // atlas coordinates of the upper-right corner
};

class TextLayout {
public:
    // Lays out with the given font, which must outlive the layout.
    explicit TextLayout(const BakedFont& font) : _font(font) {}

    // Width in pixels of the widest line.
    float MeasureWidth(std::string_view utf8, float fontSize) const;
    // Width of the widest line and height of all lines, in pixels.
    Vec2 Measure(std::string_view utf8, float fontSize) const;
    // Distance between the baselines of two lines, in pixels.
    float LineAdvance(float fontSize) const;
    // Appends the quads of the text aligned inside the box (position is its lower-left corner).
    void Layout(std::string_view utf8, float fontSize, Vec2 boxPosition, Vec2 boxSize,
                HorizontalAlign horizontal, VerticalAlign vertical, std::vector<GlyphQuad>& out) const;

    // Decodes one UTF-8 codepoint at text[position] and moves position past it;
    // a malformed sequence gives U+FFFD and skips one byte.
    static std::uint32_t DecodeUtf8(std::string_view text, std::size_t& position);

private:
    // The glyph drawn for a codepoint: its own, or '?' when the font lacks it.
    const BakedGlyph* GlyphFor(std::uint32_t codepoint) const;
    // Walks the line that starts at position (moved to the start of the next line) from the
    // pen position and returns where the pen ends; appends the glyph quads when out is given.
    float WalkLine(std::string_view utf8, std::size_t& position, float scale, float pen,
                   std::vector<GlyphQuad>* out, float baseline) const;
    // Width of the line that starts at position, which is moved to the start of the next line.
    float LineWidth(std::string_view utf8, std::size_t& position, float scale) const;

    const BakedFont& _font;
};

} // namespace furnish
