#pragma once

// Draws a mesh, found by name, with its material slots. Its world bounds are
// the mesh's local box carried through the object's world matrix.

#include "engine/graphics/Mesh.h"
#include "engine/graphics/RendererComponent.h"

#include <string_view>

namespace furnish {

class MeshRenderer final : public RendererComponent {
public:
    // A renderer without a mesh; it draws nothing until given one.
    MeshRenderer() : RendererComponent(RendererKind::Mesh) {}
    // Starts with a built-in mesh; an unknown name is logged and kept with empty bounds.
    explicit MeshRenderer(std::string_view meshName);
    // Content fields: the base's, then "mesh" (a built-in mesh name), "castShadows" and
    // "receiveShadows" (both true unless set).
    static void Describe(ComponentType<MeshRenderer>& type);

    // The mesh drawn; an empty name draws nothing.
    const Mesh& GetMesh() const { return _mesh; }
    // Draws the built-in mesh of that name; call it once the renderer sits on an object. An
    // unknown name is logged with the object's path and kept (so the GL side can name it too)
    // with empty bounds.
    void SetMesh(std::string_view meshName);
    // Draws a mesh the caller describes (content meshes).
    void SetMesh(Mesh mesh);

    // The mesh's own box.
    AxisBox LocalBounds() const override { return _mesh.bounds; }

    // Whether the mesh throws a shadow.
    bool CastShadows() const { return _castShadows; }
    // Sets whether the mesh throws a shadow.
    void SetCastShadows(bool casts) { _castShadows = casts; }
    // Whether shadows fall on the mesh.
    bool ReceiveShadows() const { return _receiveShadows; }
    // Sets whether shadows fall on the mesh.
    void SetReceiveShadows(bool receives) { _receiveShadows = receives; }

private:
    Mesh _mesh; // name and local bounds; empty draws nothing
    bool _castShadows = true;
    bool _receiveShadows = true;
};

} // namespace furnish
