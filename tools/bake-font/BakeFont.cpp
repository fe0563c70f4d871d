// bake-font: renders the glyphs of a TrueType font into a signed distance atlas
// and writes them, with their metrics and kerning, as a C++ source file. The
// build runs it, so the game ships a small atlas instead of a font file and
// never parses a font at run time.
//
//   bake-font --font FILE.ttf --name "Family Style" --output FILE.cpp [--size PX] [--padding PX]

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int ATLAS_WIDTH = 512;
// Symbols the interface may use besides printable ASCII; a font that lacks one just skips it.
constexpr std::uint32_t EXTRA_CODEPOINTS[] = {0x00A9, 0x00B0, 0x00B7, 0x00D7, 0x2013, 0x2014, 0x2018, 0x2019,
                                              0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2192, 0x2713};

struct Options {
    std::string fontPath;
    std::string name;
    std::string outputPath;
    float size = 40.0f;
    int padding = 5;
};

struct Glyph {
    std::uint32_t codepoint = 0;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    float advance = 0.0f;
    std::vector<unsigned char> pixels;
    int atlasX = 0;
    int atlasY = 0;
};

// The whole text as a number; anything else, or a value out of the type's range, is refused.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [pointer, error] = std::from_chars(text.data(), end, out);
    return error == std::errc{} && pointer == end;
}

// The name lands in a C++ string literal and the font path in a comment of the generated file.
bool FitsGeneratedSource(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc % 2 == 0) {
        std::fprintf(stderr, "bake-font: %s needs a value\n", argv[argc - 1]);
        return false;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--font") {
            options.fontPath = value;
        } else if (key == "--name") {
            options.name = value;
        } else if (key == "--output") {
            options.outputPath = value;
        } else if (key == "--size") {
            if (!ParseNumber(value, options.size) || !(options.size >= 4.0f && options.size <= 256.0f)) {
                std::fprintf(stderr, "bake-font: --size needs a number of pixels from 4 to 256\n");
                return false;
            }
        } else if (key == "--padding") {
            if (!ParseNumber(value, options.padding) || options.padding < 1 || options.padding > 64) {
                std::fprintf(stderr, "bake-font: --padding needs a whole number of pixels from 1 to 64\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "bake-font: unknown option %s\n", key.c_str());
            return false;
        }
    }
    if (options.fontPath.empty() || options.outputPath.empty() || options.name.empty()) {
        std::fprintf(
            stderr,
            "usage: bake-font --font FILE.ttf --name NAME --output FILE.cpp [--size PX] [--padding PX]\n");
        return false;
    }
    if (!FitsGeneratedSource(options.name) || !FitsGeneratedSource(options.fontPath)) {
        std::fprintf(stderr, "bake-font: --name and --font may not hold quotes, backslashes or control "
                             "characters\n");
        return false;
    }
    return true;
}

// Places glyphs on shelves, tallest first; returns the atlas height used.
int PackGlyphs(std::vector<Glyph>& glyphs) {
    std::vector<Glyph*> order;
    for (Glyph& glyph : glyphs) {
        order.push_back(&glyph);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int x = 1;
    int y = 1;
    int shelfHeight = 0;
    for (Glyph* glyph : order) {
        if (x + glyph->width + 1 > ATLAS_WIDTH) {
            x = 1;
            y += shelfHeight + 1;
            shelfHeight = 0;
        }
        glyph->atlasX = x;
        glyph->atlasY = y;
        x += glyph->width + 1;
        shelfHeight = std::max(shelfHeight, glyph->height);
    }
    const int used = y + shelfHeight + 1;
    return (used + 3) / 4 * 4;
}

std::string Float(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.4ff", static_cast<double>(value));
    return text;
}

int Bake(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    std::ifstream input(options.fontPath, std::ios::binary);
    if (!input) {
        std::fprintf(stderr, "bake-font: cannot open font file %s\n", options.fontPath.c_str());
        return 1;
    }
    const std::vector<unsigned char> fontData((std::istreambuf_iterator<char>(input)),
                                              std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, fontData.data(), stbtt_GetFontOffsetForIndex(fontData.data(), 0))) {
        std::fprintf(stderr, "bake-font: %s is not a TrueType font\n", options.fontPath.c_str());
        return 1;
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, options.size);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    int capX0 = 0, capY0 = 0, capX1 = 0, capY1 = 0;
    stbtt_GetCodepointBox(&font, 'H', &capX0, &capY0, &capX1, &capY1);

    std::vector<std::uint32_t> codepoints;
    for (std::uint32_t c = 32; c < 127; ++c) {
        codepoints.push_back(c);
    }
    for (std::uint32_t c : EXTRA_CODEPOINTS) {
        codepoints.push_back(c);
    }
    std::vector<Glyph> glyphs;
    const float distanceScale = 128.0f / static_cast<float>(options.padding);
    for (std::uint32_t codepoint : codepoints) {
        const int cp = static_cast<int>(codepoint);
        if (stbtt_FindGlyphIndex(&font, cp) == 0) {
            if (codepoint < 127) {
                std::fprintf(stderr, "bake-font: %s has no glyph for '%c'\n", options.fontPath.c_str(), cp);
                return 1;
            }
            std::printf("bake-font: %s has no glyph U+%04X, skipped\n", options.fontPath.c_str(), cp);
            continue;
        }
        Glyph glyph;
        glyph.codepoint = codepoint;
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&font, cp, &advance, &bearing);
        glyph.advance = static_cast<float>(advance) * scale;
        unsigned char* sdf =
            stbtt_GetCodepointSDF(&font, scale, cp, options.padding, 128, distanceScale, &glyph.width,
                                  &glyph.height, &glyph.offsetX, &glyph.offsetY);
        if (sdf != nullptr) {
            glyph.pixels.assign(sdf, sdf + glyph.width * glyph.height);
            stbtt_FreeSDF(sdf, nullptr);
        } else {
            glyph.width = 0;
            glyph.height = 0;
        }
        glyphs.push_back(std::move(glyph));
    }
    const int atlasHeight = PackGlyphs(glyphs);
    std::vector<unsigned char> atlas(static_cast<std::size_t>(ATLAS_WIDTH * atlasHeight), 0);
    for (const Glyph& glyph : glyphs) {
        for (int row = 0; row < glyph.height; ++row) {
            std::memcpy(&atlas[static_cast<std::size_t>((glyph.atlasY + row) * ATLAS_WIDTH + glyph.atlasX)],
                        &glyph.pixels[static_cast<std::size_t>(row * glyph.width)],
                        static_cast<std::size_t>(glyph.width));
        }
    }

    std::string out;
    out += "// Generated by bake-font from " + options.fontPath + "; do not edit.\n";
    out += "#include \"engine/render/BakedFont.h\"\n\nnamespace furnish {\n\nnamespace {\n\n";
    out += "const std::uint8_t ATLAS[] = {";
    for (std::size_t i = 0; i < atlas.size(); ++i) {
        out += (i % 32 == 0) ? "\n    " : "";
        out += std::to_string(atlas[i]) + ",";
    }
    out += "\n};\n\nconst BakedGlyph GLYPHS[] = {\n";
    for (const Glyph& glyph : glyphs) {
        out += "    {" + std::to_string(glyph.codepoint) + "u, " + std::to_string(glyph.atlasX) + ", " +
               std::to_string(glyph.atlasY) + ", " + std::to_string(glyph.width) + ", " +
               std::to_string(glyph.height) + ", " + Float(static_cast<float>(glyph.offsetX)) + ", " +
               Float(static_cast<float>(-glyph.offsetY)) + ", " + Float(glyph.advance) + "},\n";
    }
    out += "};\n\n";
    std::string kerning;
    int kerningCount = 0;
    for (const Glyph& first : glyphs) {
        for (const Glyph& second : glyphs) {
            const int adjust = stbtt_GetCodepointKernAdvance(&font, static_cast<int>(first.codepoint),
                                                             static_cast<int>(second.codepoint));
            if (adjust != 0) {
                kerning += "    {" + std::to_string(first.codepoint) + "u, " +
                           std::to_string(second.codepoint) + "u, " +
                           Float(static_cast<float>(adjust) * scale) + "},\n";
                ++kerningCount;
            }
        }
    }
    // An empty array is not valid C++, so a font without kerning gets one harmless pair.
    if (kerningCount == 0) {
        kerning = "    {0u, 0u, 0.0f},\n";
    }
    out += "const BakedKerning KERNING[] = {\n" + kerning + "};\n\n} // namespace\n\n";
    out += "const BakedFont& DefaultFont() {\n    static const BakedFont font{\"" + options.name + "\", " +
           std::to_string(ATLAS_WIDTH) + ", " + std::to_string(atlasHeight) + ", ATLAS, " +
           Float(options.size) + ", " + Float(static_cast<float>(ascent) * scale) + ", " +
           Float(static_cast<float>(descent) * scale) + ", " + Float(static_cast<float>(lineGap) * scale) +
           ", " + Float(static_cast<float>(capY1) * scale) + ", " +
           Float(static_cast<float>(options.padding)) +
           ", GLYPHS, KERNING};\n    return font;\n}\n\n} // namespace furnish\n";

    std::ofstream output(options.outputPath, std::ios::binary);
    output << out;
    if (!output) {
        std::fprintf(stderr, "bake-font: cannot write %s\n", options.outputPath.c_str());
        return 1;
    }
    std::printf("bake-font: %zu glyphs, %d kerning pairs, atlas %dx%d\n", glyphs.size(), kerningCount,
                ATLAS_WIDTH, atlasHeight);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The only exception left is running out of memory on a huge font file; it ends the tool with
    // one line like every other failure.
    try {
        return Bake(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bake-font: %s\n", error.what());
        return 1;
    }
}
