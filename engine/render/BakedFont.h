#pragma once

// A font whose glyphs were rendered into a signed distance atlas when the
// project was built (tools/bake-font), so nothing reads a font file at run
// time. Metrics are in atlas pixels at the bake size; layout scales them.

#include <cstdint>
#include <span>
#include <string_view>

namespace furnish {

// One glyph: where it sits in the atlas and how it is placed on the baseline.
struct BakedGlyph {
    std::uint32_t codepoint;
    std::uint16_t atlasX; // left column of the glyph's box in the atlas
    std::uint16_t atlasY; // top row of the glyph's box in the atlas (rows run downwards)
    std::uint16_t width;  // box width in atlas pixels, padding included
    std::uint16_t height; // box height in atlas pixels, padding included
    float offsetX;        // from the pen position to the box's left edge
    float offsetY;        // from the baseline up to the box's top edge
    float advance;        // pen movement after the glyph
};

// Extra pen movement between two glyphs.
struct BakedKerning {
    std::uint32_t first;
    std::uint32_t second;
    float adjust;
};

struct BakedFont {
    std::string_view name;    // family and style of the source font
    std::uint16_t atlasWidth; // atlas size in pixels
    std::uint16_t atlasHeight;
    std::span<const std::uint8_t> atlas;   // one distance value a pixel, 128 on the outline, rows downwards
    float bakeSize;                        // line height (ascent - descent) the glyphs were baked at
    float ascent;                          // above the baseline, positive
    float descent;                         // below the baseline, negative
    float lineGap;                         // extra space between lines
    float capHeight;                       // height of capital letters above the baseline
    float distanceRange;                   // atlas pixels from the outline to distance value 0 or 255
    std::span<const BakedGlyph> glyphs;    // sorted by codepoint
    std::span<const BakedKerning> kerning; // sorted by (first, second)

    // The glyph of a codepoint, or nullptr when the font lacks it.
    const BakedGlyph* FindGlyph(std::uint32_t codepoint) const;
    // The kerning between two codepoints, 0 when none.
    float Kerning(std::uint32_t first, std::uint32_t second) const;
};

// The UI font baked into the engine.
const BakedFont& DefaultFont();

} // namespace furnish
