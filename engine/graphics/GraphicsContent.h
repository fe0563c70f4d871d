#pragma once

// What content needs from the graphics library: the component types
// ("MeshRenderer", "SpriteRenderer", "Camera") and the asset kinds their
// fields name (built-in meshes, the MaterialLibrary's materials).

namespace furnish {

class AssetDatabase;
class ComponentRegistry;

// Registers the enum "CameraProjection" and the graphics component types.
void RegisterGraphicsComponents(ComponentRegistry& registry);
// Lets content name built-in meshes and the materials of the MaterialLibrary. Materials are
// looked up when a file loads, so add them to the library before loading what uses them.
void RegisterGraphicsAssets(AssetDatabase& assets);

} // namespace furnish
