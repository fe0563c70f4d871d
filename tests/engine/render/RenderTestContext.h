#pragma once

// A real GL ES context for render tests: a surfaceless EGL context of a given
// size, the mesh library, a picture atlas with the built-in icons and a
// renderer. Scenes are built with the helpers below so each test shows only
// what it varies.

#include "engine/render/EdgeSmoothing.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/Image.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace furnish {

class RenderTestContext {
public:
    // Creates everything, multisampled unless samples is 0; Error() explains what failed
    // when IsReady() is false.
    RenderTestContext(int width, int height, RendererSettings settings = {}, int samples = 4);
    // Frees the renderer while its own context is current.
    ~RenderTestContext();
    RenderTestContext(const RenderTestContext&) = delete;
    RenderTestContext& operator=(const RenderTestContext&) = delete;

    bool IsReady() const { return _renderer != nullptr; }
    const std::string& Error() const { return _error; }

    // From now on frames are drawn into an edge smoothing's framebuffer (which keeps its
    // pixels) and smoothed into the offscreen one, as the scene presenter draws them.
    void SmoothEdges();
    // Renders the list and reads the frame back, top row first.
    Image Render(const RenderList& list);

    MeshLibrary meshes;
    PictureAtlas pictures;
    GlobalShaderValues globals;
    Renderer& renderer() { return *_renderer; }
    // The offscreen framebuffer.
    RenderTarget Target() const { return _context->Target(); }

    // A list with the room's camera looking down at the origin and a warm floor.
    RenderList RoomScene() const;
    // A mesh draw of a named library mesh at a position with a size and colour.
    MeshDraw Mesh(const char* name, Vec3 position, Vec3 size, Color color, float yawDegrees = 0.0f) const;

private:
    std::unique_ptr<OffscreenContext> _context;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<EdgeSmoothing> _smoothing;
    std::string _error;
};

} // namespace furnish
