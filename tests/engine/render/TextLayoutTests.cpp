/*
 * Checks the baked font's tables and the text layout built on them: widths, line breaks, UTF-8
 * decoding and placement in a box. Expected values are worked out from the font's own metrics,
 * scaled by the wanted size over bakeSize, so the tests hold no measured pixel numbers. Y grows
 * upwards in layout space, while atlas rows run downwards.
 */
#include "engine/render/BakedFont.h"
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace furnish {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    const BakedFont& font = DefaultFont();
    TextLayout layout{font};

    float Advance(char c, float size) const {
        // The glyph is used without a null check, so pass only ASCII characters the font has. An
        // advance of 20 baked at size 40 becomes 10 at size 20.
        return font.FindGlyph(static_cast<std::uint32_t>(c))->advance * size / font.bakeSize;
    }
};

TEST_F(TextLayoutTest, BakedFontCoversPrintableAsciiAndIsSorted) {
    for (std::uint32_t c = 32; c < 127; ++c) {
        EXPECT_NE(font.FindGlyph(c), nullptr) << "missing '" << static_cast<char>(c) << "'";
    }
    for (std::size_t i = 1; i < font.glyphs.size(); ++i) {
        // Strictly ascending, so a codepoint listed twice fails as well as one out of order.
        ASSERT_LT(font.glyphs[i - 1].codepoint, font.glyphs[i].codepoint);
    }
    EXPECT_EQ(font.atlas.size(), static_cast<std::size_t>(font.atlasWidth) * font.atlasHeight);
    for (const BakedGlyph& glyph : font.glyphs) {
        // The right and bottom edges are exclusive, so a glyph may end exactly at the atlas
        // border.
        EXPECT_LE(glyph.atlasX + glyph.width, font.atlasWidth);
        EXPECT_LE(glyph.atlasY + glyph.height, font.atlasHeight);
    }
    // Descent is signed and lies below the baseline as a negative number, so subtracting it adds
    // the two extents.
    EXPECT_NEAR(font.ascent - font.descent, font.bakeSize, 0.01f);
}

TEST_F(TextLayoutTest, WidthIsTheSumOfAdvancesAndKerningAndScalesWithSize) {
    const float size = 48.0f;
    // Kerning belongs to the ordered pair and is stored in baked units, so it is scaled just like
    // the advances.
    const float expected =
        Advance('A', size) + font.Kerning('A', 'V') * size / font.bakeSize + Advance('V', size);
    EXPECT_NEAR(layout.MeasureWidth("AV", size), expected, 1e-3f);
    EXPECT_NEAR(layout.MeasureWidth("Ready", 2.0f * size), 2.0f * layout.MeasureWidth("Ready", size), 1e-3f);
    EXPECT_FLOAT_EQ(layout.MeasureWidth("", size), 0.0f);
    EXPECT_NEAR(layout.MeasureWidth("   ", size), 3.0f * Advance(' ', size), 1e-3f);
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndTheWidestLineCounts) {
    const float size = 30.0f;
    // Height is the size once plus one line advance for each break: two breaks add two advances,
    // and a single line adds none.
    const Vec2 measured = layout.Measure("Hi\nthere\n", size);
    EXPECT_NEAR(measured.x, layout.MeasureWidth("there", size), 1e-3f);
    // Three lines: "Hi", "there" and the empty one after the last break.
    EXPECT_NEAR(measured.y, size + 2.0f * layout.LineAdvance(size), 1e-3f);
    EXPECT_NEAR(layout.Measure("one", size).y, size, 1e-3f);
}

TEST_F(TextLayoutTest, MissingGlyphsAndMalformedUtf8DrawAsQuestionMarks) {
    const float size = 40.0f;
    // U+4E2D is not in the font; 0xFF is never valid UTF-8; "\xC3" is a truncated sequence.
    EXPECT_NEAR(layout.MeasureWidth("\xE4\xB8\xAD", size), Advance('?', size), 1e-3f);
    EXPECT_NEAR(layout.MeasureWidth("\xFF", size), Advance('?', size), 1e-3f);
    // The lone lead byte at the end of the string must give one question mark without reading
    // further, and must not swallow the letter before it.
    EXPECT_NEAR(layout.MeasureWidth("a\xC3", size), Advance('a', size) + Advance('?', size), 1e-3f);
    // A symbol the font has is drawn as itself.
    ASSERT_NE(font.FindGlyph(0xD7), nullptr);
    // The two bytes decode to 3 * 64 + 23 = 215, which is 0xD7.
    EXPECT_NEAR(layout.MeasureWidth("\xC3\x97", size), font.FindGlyph(0xD7)->advance * size / font.bakeSize,
                1e-3f);
}

TEST_F(TextLayoutTest, DecodesEveryUtf8Length) {
    // One character each of one, two, three and four bytes, ten bytes in all. Each call moves
    // position past what it read, so the calls below depend on their order.
    const std::string_view text = "a\xC3\x97\xE2\x80\xA6\xF0\x9F\x99\x82";
    std::size_t position = 0;
    EXPECT_EQ(TextLayout::DecodeUtf8(text, position), 0x61u);
    EXPECT_EQ(TextLayout::DecodeUtf8(text, position), 0xD7u);
    EXPECT_EQ(TextLayout::DecodeUtf8(text, position), 0x2026u);
    EXPECT_EQ(TextLayout::DecodeUtf8(text, position), 0x1F642u);
    EXPECT_EQ(position, text.size());
}

struct AlignCase {
    HorizontalAlign horizontal;
    VerticalAlign vertical;
};

// Joins the font and layout fixture with a parameter, so one test body runs for each alignment
// pair.
class TextAlignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheRunInsideItsBox) {
    const Vec2 box(100.0f, 50.0f);
    const Vec2 size(300.0f, 120.0f);
    const float fontSize = 40.0f;
    std::vector<GlyphQuad> quads;
    layout.Layout("Hello", fontSize, box, size, GetParam().horizontal, GetParam().vertical, quads);
    // Stops the test here on a wrong count, since front() and back() below need a non-empty list.
    ASSERT_EQ(quads.size(), 5u);
    const float width = layout.MeasureWidth("Hello", fontSize);
    // The pen starts where the alignment puts it; glyph boxes include padding, so
    // the first quad starts a few pixels before the pen.
    float penStart = box.x;
    if (GetParam().horizontal == HorizontalAlign::Center) {
        // The free space is split evenly. A run 100 wide in this box would start at 100 + 200 *
        // 0.5 = 200 when centred, and at 300 when aligned right.
        penStart += (size.x - width) * 0.5f;
    } else if (GetParam().horizontal == HorizontalAlign::Right) {
        penStart += size.x - width;
    }
    const float padding = font.distanceRange * fontSize / font.bakeSize;
    EXPECT_NEAR(quads.front().minimum.x, penStart + font.FindGlyph('H')->offsetX * fontSize / font.bakeSize,
                1.0f);
    // Only an upper limit, because the last letter's box may end short of the pen's final
    // position.
    EXPECT_LE(quads.back().maximum.x, penStart + width + padding + 1.0f);
    // Capital H without its padding spans from the baseline to the cap height.
    const float capTop = quads.front().maximum.y - padding;
    const float baseline = quads.front().minimum.y + padding;
    switch (GetParam().vertical) {
    case VerticalAlign::Top:
        // The box's top edge is y = 50 + 120 = 170, and the baseline hangs one scaled ascent below
        // it.
        EXPECT_NEAR(baseline, box.y + size.y - font.ascent * fontSize / font.bakeSize, 1.5f);
        break;
    case VerticalAlign::Middle:
        // Middle centres the capital's height, not the ascent-to-descent span, so the midpoint is
        // expected at y = 110.
        EXPECT_NEAR((capTop + baseline) * 0.5f, box.y + size.y * 0.5f, 1.5f);
        break;
    case VerticalAlign::Bottom:
        // Subtracting the negative descent lifts the baseline above the box's bottom edge, leaving
        // room for letters that reach below it.
        EXPECT_NEAR(baseline, box.y - font.descent * fontSize / font.bakeSize, 1.5f);
        break;
    }
    for (const GlyphQuad& quad : quads) {
        EXPECT_LT(quad.minimum.x, quad.maximum.x);
        EXPECT_LT(quad.minimum.y, quad.maximum.y);
        // Atlas rows run downwards, so the quad's bottom samples the larger v.
        EXPECT_GT(quad.uvMinimum.y, quad.uvMaximum.y);
    }
}

// Three of the nine pairs are enough to use each horizontal and each vertical value once.
INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignment,
                         ::testing::Values(AlignCase{HorizontalAlign::Left, VerticalAlign::Top},
                                           AlignCase{HorizontalAlign::Center, VerticalAlign::Middle},
                                           AlignCase{HorizontalAlign::Right, VerticalAlign::Bottom}));

TEST_F(TextLayoutTest, SecondLineSitsOneLineAdvanceLower) {
    std::vector<GlyphQuad> quads;
    layout.Layout("H\nH", 32.0f, Vec2(0.0f), Vec2(200.0f, 200.0f), HorizontalAlign::Left, VerticalAlign::Top,
                  quads);
    ASSERT_EQ(quads.size(), 2u);
    // The first line has the larger y, so the difference is positive.
    EXPECT_NEAR(quads[0].minimum.y - quads[1].minimum.y, layout.LineAdvance(32.0f), 1.0f);
    EXPECT_NEAR(quads[0].minimum.x, quads[1].minimum.x, 1e-3f);
}

} // namespace
} // namespace furnish
