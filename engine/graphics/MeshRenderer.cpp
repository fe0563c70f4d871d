#include "engine/graphics/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/graphics/MeshShapes.h"
#include "engine/scene/SceneObject.h"

namespace furnish {

namespace {
// The built-in mesh of that name, or the bare name with empty bounds when there is none.
Mesh Resolve(std::string_view meshName, bool& found) {
    const Mesh* shape = MeshShapes::Find(meshName);
    found = shape != nullptr;
    return shape ? *shape : Mesh{std::string(meshName), AxisBox{}};
}
} // namespace

MeshRenderer::MeshRenderer(std::string_view meshName) : MeshRenderer() {
    // Not on an object yet, so the message cannot name one.
    bool found = false;
    _mesh = Resolve(meshName, found);
    if (!found) {
        Log::Error("mesh renderer: unknown mesh '{}' draws nothing", meshName);
    }
}

void MeshRenderer::SetMesh(std::string_view meshName) {
    bool found = false;
    SetMesh(Resolve(meshName, found));
    if (!found) {
        Log::Error("mesh renderer on '{}': unknown mesh '{}' draws nothing", Owner().Path(), meshName);
    }
}

void MeshRenderer::SetMesh(Mesh mesh) {
    _mesh = std::move(mesh);
    InvalidateBounds();
}

} // namespace furnish
