/*
 * Paints a design's icon from its material colours and packs it as a marked PNG. ReadColors
 * supplies the colour table that Generate looks the design's materials up in. Generate then has
 * Paint average many point samples from Draw into pixels, lets stb encode them into a string, and
 * inserts a text chunk holding the marker. Nothing is kept between calls; the colours and the
 * marker are all that shape the bytes.
 */
#include "apps/furnish-content/DesignIconGenerator.h"

#include "game/app/MaterialColor.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

// The writer stays private to this file, like the engine's own copy of stb.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace furnish {

namespace {
using Rgb = DesignIconGenerator::Rgb;

// Shape of the drawing, in pixels of the 128 x 128 icon: the room's corner
// stands at CORNER_X; the floor seam is highest there and falls towards the
// sides, which reads as looking into the corner from inside the room.
constexpr float CORNER_RADIUS = 22.0f;
// Measured inwards from the outline.
constexpr float RIM_WIDTH = 2.5f;
constexpr float CORNER_X = 64.0f;
// y grows downwards, so a larger value lies lower in the picture.
constexpr float SEAM_Y = 78.0f;
// Pixels the seam drops per pixel sideways: at x = 0 it lies at 78 + 64 * 0.32 = 98.48.
constexpr float SEAM_SLOPE = 0.32f;
// Measured upwards from the seam; the wainscot band starts where the trim ends.
constexpr float TRIM_HEIGHT = 5.0f;
constexpr float WAINSCOT_HEIGHT = 24.0f;
constexpr int SAMPLES = 4; // per axis and pixel, for smooth edges

// The PNG signature and the image header chunk, after which the text chunk goes.
constexpr std::size_t PNG_HEADER_END = 8 + 4 + 4 + 13 + 4;

// Without a wainscot the wall colour reaches down to the trim.
struct Palette {
    Rgb floor;
    Rgb walls;
    Rgb trim;
    std::optional<Rgb> wainscot;
};

// One point of the drawing. The default, with alpha 0, stands for a point outside the outline and
// adds nothing to its pixel.
struct Sample {
    Rgb color;
    float alpha = 0.0f;
};

// The result may exceed 1, since walls are scaled by up to 1.03; Byte clamps it at the end.
Rgb Scaled(const Rgb& color, float factor) {
    return {color[0] * factor, color[1] * factor, color[2] * factor};
}

// Drops the alpha channel, so a see-through material is still painted opaque.
std::optional<Rgb> ParseColor(const rapidjson::Value& value) {
    const std::optional<Color> color = ParseMaterialColor(value);
    if (!color) {
        return std::nullopt;
    }
    return Rgb{color->r, color->g, color->b};
}

// Signed distance from the icon's rounded outline, negative inside.
float OutlineDistance(float x, float y) {
    // With half = 64 the corner circles are centred 42 pixels from the middle on both axes. The
    // icon's middle gives -42 - 22 = -64; the point (0, 0) gives hypot(22, 22) - 22, about 9.1,
    // and so falls outside the rounding.
    const float half = DesignIconGenerator::SIZE * 0.5f;
    const float qx = std::abs(x - half) - (half - CORNER_RADIUS);
    const float qy = std::abs(y - half) - (half - CORNER_RADIUS);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - CORNER_RADIUS;
}

// Bands are tested from the bottom up, so each test can take for granted that the point lies above
// the earlier bands. At x = 64 the floor starts at y = 78, the trim covers 73 to 78, a wainscot 49
// to 73, and the walls take the rest.
Sample Draw(const Palette& palette, float x, float y) {
    const float distance = OutlineDistance(x, y);
    if (distance > 0.0f) {
        return {};
    }
    const float seam = SEAM_Y + std::abs(x - CORNER_X) * SEAM_SLOPE;
    // The left wall faces away from the light a little, so the corner shows.
    const float side = x < CORNER_X ? 0.9f : 1.0f;
    Rgb color;
    if (y >= seam) {
        // Darkens the floor from full colour at the seam to 0.86 at the bottom edge. The seam
        // never drops below 98.48, so the divisor stays well above zero.
        color = Scaled(palette.floor, 1.0f - 0.14f * (y - seam) / (DesignIconGenerator::SIZE - seam));
    } else if (y >= seam - TRIM_HEIGHT) {
        color = Scaled(palette.trim, side);
    } else if (palette.wainscot && y >= seam - TRIM_HEIGHT - WAINSCOT_HEIGHT) {
        color = Scaled(*palette.wainscot, side);
    } else {
        // Fades from 1.03 at the top towards 0.97 at the seam. The darker line below, 1.5 pixels
        // wide, marks the corner on the bare wall and not on the trim or wainscot.
        color = Scaled(palette.walls, side * (1.03f - 0.06f * y / seam));
        if (std::abs(x - CORNER_X) < 0.75f) {
            color = Scaled(color, 0.88f);
        }
    }
    // A slightly darker rim keeps pale designs apart from the pale button behind them.
    if (distance > -RIM_WIDTH) {
        color = Scaled(color, 0.82f);
    }
    return {color, 1.0f};
}

// The clamp is needed before narrowing: 1.03 would round to 263 and wrap round to 7, turning a
// bright wall almost black.
std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Returns rows from top to bottom with four bytes per pixel, red, green, blue and alpha, as the
// PNG writer is told to expect.
std::vector<std::uint8_t> Paint(const Palette& palette) {
    constexpr int size = DesignIconGenerator::SIZE;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Colours add up weighted by coverage, so partly covered edge pixels keep their hue.
            Rgb sum{};
            float coverage = 0.0f;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Samples sit in the middle of their sub-cells, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel.
                    const Sample sample =
                        Draw(palette, column + (sx + 0.5f) / SAMPLES, row + (sy + 0.5f) / SAMPLES);
                    for (std::size_t channel = 0; channel < 3; ++channel) {
                        sum[channel] += sample.color[channel] * sample.alpha;
                    }
                    coverage += sample.alpha;
                }
            }
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // Dividing by the coverage gives the mean of the covered samples alone; a pixel
                // with none is set to 0 to avoid dividing by zero.
                pixel[channel] = coverage > 0.0f ? Byte(sum[channel] / coverage) : 0;
            }
            // A pixel with 4 of its 16 samples inside gets alpha 0.25, stored as 64.
            pixel[3] = Byte(coverage / (SAMPLES * SAMPLES));
        }
    }
    return pixels;
}

// The checksum PNG requires for its chunks, worked out bit by bit; `from` lets the caller leave
// out leading bytes.
std::uint32_t Crc32(const std::string& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t index = from; index < bytes.size(); ++index) {
        // Going through an unsigned byte keeps a negative char from spreading its sign into the
        // upper bits.
        crc ^= static_cast<std::uint8_t>(bytes[index]);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is applied just in the first case.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores integers with the highest byte first: 0x1234 becomes 00 00 12 34.
void AppendBigEndian(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

// A "Comment" text chunk; PNG readers skip it, the generator finds its marker in it.
std::string TextChunk(std::string_view text) {
    std::string body = "tEXt";
    body += "Comment";
    // The zero byte separates the keyword from the text.
    body.push_back('\0');
    body += text;
    std::string chunk;
    // The length counts the data without the four type bytes: for the text "abc" the body has 15
    // bytes and the length is 11.
    AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size() - 4));
    chunk += body;
    // The checksum covers type and data but not the length, hence the start at byte 4.
    AppendBigEndian(chunk, Crc32(chunk, 4));
    return chunk;
}

// Callback for the PNG writer; `context` must point to the std::string that collects the bytes.
void AppendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}
} // namespace

Result<std::map<std::string, Rgb>> DesignIconGenerator::ReadColors(const AuthoringReader& materials) {
    const rapidjson::Value& root = materials.Root();
    std::map<std::string, Rgb> colors;
    for (auto member = root.MemberBegin(); member != root.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        // A material without a colour is no fault here; Generate reports it if a design uses it.
        if (!member->value.IsObject() || !member->value.HasMember("color")) {
            continue;
        }
        std::optional<Rgb> color = ParseColor(member->value["color"]);
        if (!color) {
            return materials.Fault(fmt::format("material '{}': color", name),
                                   "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        }
        colors[name] = *color;
    }
    return colors;
}

Result<std::string> DesignIconGenerator::Generate(const RoomDesignDescription& design,
                                                  const std::map<std::string, Rgb>& colors,
                                                  std::string_view site, std::string_view marker) {
    auto lookUp = [&](const char* member, const std::string& material) -> Result<Rgb> {
        const auto found = colors.find(material);
        if (found == colors.end()) {
            return Failure{fmt::format("{}: {}: the icon needs the colour of material '{}', which "
                                       "materials.json does not give",
                                       site, member, material)};
        }
        return found->second;
    };
    Result<Rgb> floor = lookUp("floor", design.floor);
    Result<Rgb> walls = lookUp("walls", design.walls);
    Result<Rgb> trim = lookUp("trim", design.trim);
    // All three are looked up first; if several are missing, the first in this order is reported.
    for (const Result<Rgb>* color : {&floor, &walls, &trim}) {
        if (!*color) {
            return Failure{color->Error()};
        }
    }
    Palette palette{floor.Value(), walls.Value(), trim.Value(), std::nullopt};
    // An empty name means the design has no wainscot, so it is not looked up.
    if (!design.wainscot.empty()) {
        Result<Rgb> wainscot = lookUp("wainscot", design.wainscot);
        if (!wainscot) {
            return Failure{wainscot.Error()};
        }
        palette.wainscot = wainscot.Value();
    }

    const std::vector<std::uint8_t> pixels = Paint(palette);
    std::string png;
    // The writer returns 0 on failure. The size check protects the insertion below, which would
    // throw if the position lay past the end.
    if (stbi_write_png_to_func(AppendToString, &png, SIZE, SIZE, 4, pixels.data(), SIZE * 4) == 0 ||
        png.size() < PNG_HEADER_END) {
        return Failure{fmt::format("{}: cannot encode the icon '{}'", site, design.icon)};
    }
    // The header chunk has to stay first in a PNG. Chunks carry their own length and checksum, so
    // those after the insertion need no change.
    png.insert(PNG_HEADER_END, TextChunk(marker));
    return png;
}

} // namespace furnish
