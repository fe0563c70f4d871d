/*
 * Builds a GL context and a renderer in steps, stopping at the first failure and keeping its
 * message, then draws render lists and returns their pixels. IsReady() looks only at the renderer,
 * so a test checks it after construction and again after SmoothEdges(), before it calls Render().
 */
#include "RenderTestContext.h"

#include "engine/render/BuiltinPictures.h"

#include <glm/gtc/matrix_transform.hpp>

namespace furnish {

RenderTestContext::RenderTestContext(int width, int height, RendererSettings settings, int samples) {
    BuiltinPictures::AddTo(pictures);
    auto context = OffscreenContext::Create(width, height, samples);
    if (!context.IsOk()) {
        _error = context.Error();
        return;
    }
    _context = std::move(context.Value());
    auto renderer = Renderer::Create(meshes, pictures, settings);
    if (!renderer.IsOk()) {
        _error = renderer.Error();
        return;
    }
    _renderer = std::move(renderer.Value());
}

RenderTestContext::~RenderTestContext() {
    // The context is null when its creation failed, and then there is no renderer either.
    // Otherwise another test context may be current by now.
    if (_context != nullptr) {
        _context->MakeCurrent();
    }
    _smoothing.reset();
    _renderer.reset();
}

void RenderTestContext::SmoothEdges() {
    _context->MakeCurrent();
    auto smoothing = EdgeSmoothing::Create();
    if (!smoothing.IsOk()) {
        _error = smoothing.Error();
        // Dropping the renderer turns IsReady() false, so this failure shows through the same
        // check as one in the constructor.
        _renderer.reset();
        return;
    }
    _smoothing = std::move(smoothing.Value());
}

Image RenderTestContext::Render(const RenderList& list) {
    _context->MakeCurrent();
    const RenderTarget target = _context->Target();
    if (_smoothing) {
        _renderer->Render(list, globals, _smoothing->SceneTarget(target.width, target.height));
        // Must follow the Render() call, because the statistics describe the frame just drawn.
        _smoothing->Present(_renderer->LastFrameStats().changedParts, target);
    } else {
        _renderer->Render(list, globals, target);
    }
    return _context->ReadPixels();
}

RenderList RenderTestContext::RoomScene() const {
    RenderList list;
    list.camera.position = Vec3(0.0f, 4.2f, -4.6f);
    list.camera.rotation = QuatFromEulerDegrees(Vec3(40.0f, 0.0f, 0.0f));
    list.camera.fieldOfViewDegrees = 45.0f;
    list.light.direction = glm::normalize(Vec3(0.6f, -1.0f, 0.4f));
    MeshDraw floor = Mesh("Plane", Vec3(0.0f), Vec3(6.0f, 1.0f, 6.0f), Color{0.88f, 0.78f, 0.66f, 1.0f});
    floor.castsShadow = false;
    list.meshes.push_back(floor);
    return list;
}

MeshDraw RenderTestContext::Mesh(const char* name, Vec3 position, Vec3 size, Color color,
                                 float yawDegrees) const {
    MeshDraw draw;
    draw.mesh = meshes.Find(name);
    // Applies right to left: scale, yaw, move. Size therefore follows the mesh's own axes: (2, 1,
    // 1) at 90 degrees is long along Z.
    draw.world = glm::translate(Mat4(1.0f), position) *
                 glm::rotate(Mat4(1.0f), glm::radians(yawDegrees), Vec3(0.0f, 1.0f, 0.0f)) *
                 glm::scale(Mat4(1.0f), size);
    draw.material.baseColor = color;
    return draw;
}

} // namespace furnish
