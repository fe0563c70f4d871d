/*
 * Finds glyphs and kerning pairs by binary search, which depends on both tables staying sorted.
 */
#include "engine/render/BakedFont.h"

#include <algorithm>

namespace furnish {

const BakedGlyph* BakedFont::FindGlyph(std::uint32_t codepoint) const {
    const auto found = std::lower_bound(
        glyphs.begin(), glyphs.end(), codepoint,
        [](const BakedGlyph& glyph, std::uint32_t value) { return glyph.codepoint < value; });
    // For a missing codepoint the search stops at the next larger glyph or at the end, so both are
    // checked, the end first.
    if (found == glyphs.end() || found->codepoint != codepoint) {
        return nullptr;
    }
    return &*found;
}

float BakedFont::Kerning(std::uint32_t first, std::uint32_t second) const {
    const auto found = std::lower_bound(
        kerning.begin(), kerning.end(), std::pair(first, second),
        [](const BakedKerning& pair, std::pair<std::uint32_t, std::uint32_t> value) {
            // The second codepoint only breaks ties: (65, 90) sorts before (66, 10).
            return pair.first < value.first || (pair.first == value.first && pair.second < value.second);
        });
    if (found == kerning.end() || found->first != first || found->second != second) {
        return 0.0f;
    }
    return found->adjust;
}

} // namespace furnish
