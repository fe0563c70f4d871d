/*
 * Draws the built-in icons on the CPU and adds them to an atlas under fixed names. Each icon is a
 * function from a point of the unit square, y upwards, to a colour whose alpha is 0 or 1. The
 * painter averages several such points per pixel, which turns the hard shapes into smooth edges.
 */
#include "engine/render/BuiltinPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace furnish {

namespace {

// Distance from p to the segment a-b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping the projection keeps the nearest point on the segment, which gives strokes round
    // ends. The two ends must differ, or this divides by zero.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Paints an icon from a function that gives the colour (with coverage in alpha)
// at a point of the unit square, averaging 4x4 samples per pixel.
Image Paint(int size, const std::function<Vec4(Vec2)>& shade) {
    Image image = Image::Filled(size, size, 0);
    constexpr int SAMPLES = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Vec4 sum(0.0f);
            for (int sy = 0; sy < SAMPLES; ++sy) {
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel. Image rows run downwards,
                    // so y is flipped: row 0 gets points near y = 1.
                    const Vec2 p((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SAMPLES) /
                                     static_cast<float>(size),
                                 1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SAMPLES) /
                                            static_cast<float>(size));
                    const Vec4 color = shade(p);
                    // Weighting by alpha keeps the colour of transparent samples out of the
                    // average.
                    sum += Vec4(Vec3(color) * color.a, color.a);
                }
            }
            sum /= static_cast<float>(SAMPLES * SAMPLES);
            // Undoes the weighting, since the image stores straight alpha. With 4 of 16 samples
            // white, the sum is 0.25 throughout, giving colour 255 and alpha 64; an empty pixel
            // skips the division.
            const Vec3 straight = sum.a > 0.0f ? Vec3(sum) / sum.a : Vec3(0.0f);
            std::uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) {
                pixel[c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(straight[c], 0.0f, 1.0f) * 255.0f));
            }
            pixel[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return image;
}

Vec4 Inside(bool inside, Vec3 color) {
    return {color, inside ? 1.0f : 0.0f};
}

} // namespace

void BuiltinPictures::AddTo(PictureAtlas& atlas, int size) {
    const Vec2 center(0.5f);
    atlas.Add("Circle",
              Paint(size, [&](Vec2 p) { return Inside(glm::length(p - center) < 0.46f, Vec3(1.0f)); }));
    atlas.Add("Check", Paint(size, [](Vec2 p) {
                  // The smaller distance joins both strokes into one shape, meeting at (0.42,
                  // 0.28).
                  const float d = std::min(SegmentDistance(p, {0.18f, 0.52f}, {0.42f, 0.28f}),
                                           SegmentDistance(p, {0.42f, 0.28f}, {0.84f, 0.74f}));
                  return Inside(d < 0.09f, Vec3(1.0f));
              }));
    atlas.Add("Cross", Paint(size, [](Vec2 p) {
                  const float d = std::min(SegmentDistance(p, {0.22f, 0.22f}, {0.78f, 0.78f}),
                                           SegmentDistance(p, {0.22f, 0.78f}, {0.78f, 0.22f}));
                  return Inside(d < 0.085f, Vec3(1.0f));
              }));
    // A gear: eight rounded teeth round a ring with a hole.
    atlas.Add("Gear", Paint(size, [&](Vec2 p) {
                  const Vec2 d = p - center;
                  const float r = glm::length(d);
                  const float angle = std::atan2(d.y, d.x);
                  // The cosine peaks eight times a turn; scaling by 2.2 and clamping flattens tips
                  // and gaps. The result runs from 0 to 1, moving the outer radius between 0.33
                  // and 0.45.
                  const float tooth = std::clamp(std::cos(angle * 8.0f) * 2.2f, -1.0f, 1.0f) * 0.5f + 0.5f;
                  return Inside(r > 0.13f && r < 0.33f + 0.12f * tooth, Vec3(1.0f));
              }));
    // A four-pointed sparkle with hollow sides, brightest at the middle.
    atlas.Add("Sparkle", Paint(size, [&](Vec2 p) {
                  const Vec2 d = glm::abs(p - center) / 0.48f;
                  // The square roots pull the sides inwards: on the diagonal the edge lies at
                  // (0.25, 0.25), where a straight-sided diamond would reach (0.5, 0.5).
                  const float star = std::sqrt(d.x) + std::sqrt(d.y);
                  return Vec4(Vec3(1.0f), star < 1.0f ? 1.0f : 0.0f);
              }));
    // A gold coin: a darker rim, a lighter face and a raised inner ring.
    atlas.Add("Coin", Paint(size, [&](Vec2 p) {
                  const float r = glm::length(p - center);
                  if (r > 0.46f) {
                      return Vec4(0.0f);
                  }
                  const Vec3 rim(0.80f, 0.52f, 0.12f);
                  const Vec3 face(0.99f, 0.80f, 0.25f);
                  const Vec3 ring(0.93f, 0.66f, 0.16f);
                  // The rim spans radius 0.38 to 0.46; the face fills what rim and ring leave.
                  if (r > 0.38f) {
                      return Vec4(rim, 1.0f);
                  }
                  if (r > 0.26f && r < 0.30f) {
                      return Vec4(ring, 1.0f);
                  }
                  // A soft highlight towards the upper left.
                  const float shine =
                      std::clamp(1.0f - glm::length(p - Vec2(0.38f, 0.64f)) * 3.0f, 0.0f, 1.0f);
                  // The highlight fades out a third of the square from its centre and mixes in at
                  // most 60 percent; at distance 0.1 it is 0.7 * 0.6 = 0.42.
                  return Vec4(glm::mix(face, Vec3(1.0f, 0.95f, 0.75f), shine * 0.6f), 1.0f);
              }));
}

} // namespace furnish
