/*
 * Turns UTF-8 text into positioned glyph quads by walking it one line at a time. A single walker
 * serves both measuring and placing, so widths and drawn glyphs agree on kerning, fallback glyphs
 * and advances. Positions are byte offsets passed by reference: the walker leaves them at the
 * start of the next line, and the loops over lines depend on that. Layout walks each line twice,
 * first for its width and then, from the aligned start, to emit quads.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace furnish {

namespace {
constexpr std::uint32_t REPLACEMENT = 0xFFFD;
} // namespace

// The position must be inside the text, since the lead byte is read unchecked. The lead's high
// bits give the length and its low bits start the codepoint.
std::uint32_t TextLayout::DecodeUtf8(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position]);
    int length = 0;
    std::uint32_t codepoint = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codepoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codepoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codepoint = lead & 0x07u;
    } else {
        ++position;
        return REPLACEMENT;
    }
    if (position + static_cast<std::size_t>(length) > text.size()) {
        ++position;
        return REPLACEMENT;
    }
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + static_cast<std::size_t>(i)]);
        // Skipping only the lead byte lets decoding resume at the byte that broke the sequence, so
        // a line break after a cut-off character still counts.
        if ((next & 0xC0) != 0x80) {
            ++position;
            return REPLACEMENT;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        codepoint = (codepoint << 6) | (next & 0x3Fu);
    }
    position += static_cast<std::size_t>(length);
    return codepoint;
}

const BakedGlyph* TextLayout::GlyphFor(std::uint32_t codepoint) const {
    const BakedGlyph* glyph = _font.FindGlyph(codepoint);
    // Still null when the font has no '?' either; the walker then skips the character without
    // moving the pen.
    return glyph != nullptr ? glyph : _font.FindGlyph('?');
}

float TextLayout::WalkLine(std::string_view utf8, std::size_t& position, float scale, float pen,
                           std::vector<GlyphQuad>* out, float baseline) const {
    const float inverseWidth = 1.0f / static_cast<float>(_font.atlasWidth);
    const float inverseHeight = 1.0f / static_cast<float>(_font.atlasHeight);
    std::uint32_t previous = 0;
    while (position < utf8.size()) {
        const std::uint32_t codepoint = DecodeUtf8(utf8, position);
        if (codepoint == '\n') {
            break;
        }
        const BakedGlyph* glyph = GlyphFor(codepoint);
        if (glyph == nullptr) {
            continue;
        }
        // Zero means no glyph came before on this line. The glyph's own codepoint is remembered,
        // so a character replaced by '?' is kerned as '?'.
        if (previous != 0) {
            pen += _font.Kerning(previous, glyph->codepoint) * scale;
        }
        // A glyph without pixels gets no quad but still advances the pen below.
        if (out != nullptr && glyph->width > 0 && glyph->height > 0) {
            GlyphQuad quad;
            quad.minimum = {pen + glyph->offsetX * scale,
                            baseline + (glyph->offsetY - static_cast<float>(glyph->height)) * scale};
            quad.maximum = quad.minimum + Vec2(glyph->width, glyph->height) * scale;
            // The quad's lower edge takes the larger atlas row, because atlasY is the glyph's top:
            // row 40 and height 20 in an atlas 200 high give 0.3 at the bottom and 0.2 at the top.
            quad.uvMinimum = {glyph->atlasX * inverseWidth, (glyph->atlasY + glyph->height) * inverseHeight};
            quad.uvMaximum = {(glyph->atlasX + glyph->width) * inverseWidth, glyph->atlasY * inverseHeight};
            out->push_back(quad);
        }
        pen += glyph->advance * scale;
        previous = glyph->codepoint;
    }
    return pen;
}

float TextLayout::LineWidth(std::string_view utf8, std::size_t& position, float scale) const {
    return WalkLine(utf8, position, scale, 0.0f, nullptr, 0.0f);
}

float TextLayout::MeasureWidth(std::string_view utf8, float fontSize) const {
    return Measure(utf8, fontSize).x;
}

Vec2 TextLayout::Measure(std::string_view utf8, float fontSize) const {
    const float scale = fontSize / _font.bakeSize;
    float widest = 0.0f;
    int lines = 0;
    std::size_t position = 0;
    // Runs at least once, so an empty string measures as one line of height fontSize.
    do {
        widest = std::max(widest, LineWidth(utf8, position, scale));
        ++lines;
    } while (position < utf8.size());
    // A final line break starts one more, empty, line.
    if (!utf8.empty() && utf8.back() == '\n') {
        ++lines;
    }
    // The first line counts as fontSize and each further one as a line advance: two lines at size
    // 20 with an advance of 24 are 44 high.
    return {widest, fontSize + static_cast<float>(lines - 1) * LineAdvance(fontSize)};
}

float TextLayout::LineAdvance(float fontSize) const {
    // The descent is subtracted because it is negative below the baseline: 30, -10 and a gap of 4,
    // baked at 40, give 22 at size 20.
    return (_font.ascent - _font.descent + _font.lineGap) * fontSize / _font.bakeSize;
}

void TextLayout::Layout(std::string_view utf8, float fontSize, Vec2 boxPosition, Vec2 boxSize,
                        HorizontalAlign horizontal, VerticalAlign vertical,
                        std::vector<GlyphQuad>& out) const {
    const float scale = fontSize / _font.bakeSize;
    const float lineAdvance = LineAdvance(fontSize);
    int lineCount = 1;
    for (char c : utf8) {
        lineCount += c == '\n' ? 1 : 0;
    }
    const float stackHeight = static_cast<float>(lineCount - 1) * lineAdvance;
    float baseline = 0.0f;
    switch (vertical) {
    case VerticalAlign::Top:
        baseline = boxPosition.y + boxSize.y - _font.ascent * scale;
        break;
    case VerticalAlign::Middle:
        // Centre capital letters, which is where the eye puts the middle of a label.
        baseline = boxPosition.y + boxSize.y * 0.5f + stackHeight * 0.5f - _font.capHeight * scale * 0.5f;
        break;
    case VerticalAlign::Bottom:
        baseline = boxPosition.y - _font.descent * scale + stackHeight;
        break;
    }
    std::size_t position = 0;
    while (position <= utf8.size()) {
        // Measures on a copy of the position, as the same line is walked again below to place its
        // glyphs.
        std::size_t lineEnd = position;
        const float width = LineWidth(utf8, lineEnd, scale);
        float pen = boxPosition.x;
        if (horizontal == HorizontalAlign::Center) {
            pen += (boxSize.x - width) * 0.5f;
        } else if (horizontal == HorizontalAlign::Right) {
            pen += boxSize.x - width;
        }
        // Whole pixels for the line's start and baseline keep small text crisp.
        pen = std::round(pen);
        // Only the value passed on is rounded, so rounding does not add up: from 100 with an
        // advance of 22.4, lines land on 78 and 55.
        WalkLine(utf8, position, scale, pen, &out, std::round(baseline));
        baseline -= lineAdvance;
        if (position >= utf8.size()) {
            break;
        }
    }
}

} // namespace furnish
