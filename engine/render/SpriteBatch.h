#pragma once

// Turns the frame's sprite draws into one stream of quads for the sprite
// shader: flat quads in their local XY plane, billboards facing the camera.

#include "engine/render/GlProgram.h"
#include "engine/render/RenderList.h"
#include "engine/render/StreamBuffer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace furnish {

class SpriteBatch {
public:
    SpriteBatch();

    // Builds and uploads the quads; cameraRight and cameraUp orient billboards. With a mask,
    // only the sprites whose entry is non-zero.
    void Build(std::span<const SpriteDraw> sprites, Vec3 cameraRight, Vec3 cameraUp,
               const std::vector<std::uint8_t>* mask = nullptr);
    // Draws what Build uploaded with the sprite program, which must be in use.
    void Draw() const;
    // Number of vertices of the last Build.
    int VertexCount() const { return _vertexCount; }
    // Whether a sprite of the last Build shows where the scene hides it.
    bool ShowsHiddenParts() const { return _showsHiddenParts; }

private:
    void AddCorner(Vec3 position, Vec2 local, Vec2 halfSize, const Color& color, float pattern,
                   float hiddenOpacity);
    std::vector<float> _vertices;
    StreamBuffer _buffer;
    int _vertexCount = 0;
    bool _showsHiddenParts = false;
};

} // namespace furnish
