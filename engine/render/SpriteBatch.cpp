/*
 * Build expands each chosen sprite into two triangles in world space on the CPU and uploads them
 * together; Draw then issues them in a single call. Flat quads go through the sprite's whole
 * matrix, while billboards take only position and scale from it and are spanned by the camera's
 * axes. The vertex list is cleared and refilled by each Build, so Draw shows only the latest one.
 */
#include "engine/render/SpriteBatch.h"

#include <array>

namespace furnish {

namespace {
// Must equal the sum of the attribute sizes given to _buffer, 3 + 2 + 2 + 4 + 1 + 1, in the order
// AddCorner writes them.
constexpr int FLOATS_PER_VERTEX = 13;
// The two triangles of a quad, as corner indices (-,-) (+,-) (+,+) (-,+).
constexpr std::array<int, 6> QUAD_CORNERS{0, 1, 2, 0, 2, 3};
constexpr std::array<Vec2, 4> CORNER_SIGNS{Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
} // namespace

SpriteBatch::SpriteBatch() : _buffer({3, 2, 2, 4, 1, 1}) {}

void SpriteBatch::AddCorner(Vec3 position, Vec2 local, Vec2 halfSize, const Color& color, float pattern,
                            float hiddenOpacity) {
    _vertices.insert(_vertices.end(),
                     {position.x, position.y, position.z, local.x, local.y, halfSize.x, halfSize.y, color.r,
                      color.g, color.b, color.a, pattern, hiddenOpacity});
}

void SpriteBatch::Build(std::span<const SpriteDraw> sprites, Vec3 cameraRight, Vec3 cameraUp,
                        const std::vector<std::uint8_t>* mask) {
    _vertices.clear();
    _showsHiddenParts = false;
    for (std::size_t which = 0; which < sprites.size(); ++which) {
        // Sprites beyond the end of a short mask are skipped too.
        if (mask != nullptr && (which >= mask->size() || (*mask)[which] == 0)) {
            continue;
        }
        const SpriteDraw& sprite = sprites[which];
        _showsHiddenParts = _showsHiddenParts || sprite.hiddenOpacity > 0.0f;
        const Vec2 halfSize = sprite.size * 0.5f;
        const auto pattern = static_cast<float>(sprite.pattern);
        std::array<Vec3, 4> corners;
        if (sprite.orientation == SpriteOrientation::Billboard) {
            const Vec3 center(sprite.world[3]);
            // Column lengths give the scale without the rotation, which a billboard ignores.
            const float scaleX = glm::length(Vec3(sprite.world[0]));
            const float scaleY = glm::length(Vec3(sprite.world[1]));
            for (std::size_t i = 0; i < 4; ++i) {
                corners[i] = center + cameraRight * (CORNER_SIGNS[i].x * halfSize.x * scaleX) +
                             cameraUp * (CORNER_SIGNS[i].y * halfSize.y * scaleY);
            }
        } else {
            for (std::size_t i = 0; i < 4; ++i) {
                corners[i] = Vec3(sprite.world * Vec4(CORNER_SIGNS[i] * halfSize, 0.0f, 1.0f));
            }
        }
        for (int corner : QUAD_CORNERS) {
            const auto index = static_cast<std::size_t>(corner);
            // The local position stays unscaled for both orientations, in the same units as
            // halfSize.
            AddCorner(corners[index], CORNER_SIGNS[index] * halfSize, halfSize, sprite.color, pattern,
                      sprite.hiddenOpacity);
        }
    }
    // Two sprites give 156 floats, hence 12 vertices; none gives 0, and Draw returns early.
    _vertexCount = static_cast<int>(_vertices.size() / FLOATS_PER_VERTEX);
    _buffer.Upload(_vertices.data(), _vertices.size());
}

void SpriteBatch::Draw() const {
    if (_vertexCount == 0) {
        return;
    }
    _buffer.Bind();
    glDrawArrays(GL_TRIANGLES, 0, _vertexCount);
}

} // namespace furnish
