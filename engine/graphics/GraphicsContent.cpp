/*
 * Connects the graphics components and assets to the names used in content. Each Describe binds
 * field names to private members, which content then writes without passing through the setters;
 * that is why Camera checks its values again in OnInitialise. The two Register functions make the
 * component types known by name and supply the lookups that turn an asset name into a handle.
 */
#include "engine/graphics/GraphicsContent.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ComponentType.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MaterialAsset.h"
#include "engine/graphics/MaterialLibrary.h"
#include "engine/graphics/MeshAsset.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/MeshShapes.h"
#include "engine/graphics/SpriteRenderer.h"

namespace furnish {

void RendererComponent::Describe(ComponentType<RendererComponent>& type) {
    type.Field("materials", &RendererComponent::_materials);
}

void MeshRenderer::Describe(ComponentType<MeshRenderer>& type) {
    // Base brings in the fields RendererComponent describes, so "materials" need not be repeated
    // here.
    type.Base<RendererComponent>()
        .Field("mesh", &MeshRenderer::_mesh)
        .Field("castShadows", &MeshRenderer::_castShadows)
        .Field("receiveShadows", &MeshRenderer::_receiveShadows);
}

void SpriteRenderer::Describe(ComponentType<SpriteRenderer>& type) {
    type.Base<RendererComponent>()
        .Field("color", &SpriteRenderer::_color)
        .Field("size", &SpriteRenderer::_size)
        .Field("sprite", &SpriteRenderer::_spriteName);
}

void Camera::Describe(ComponentType<Camera>& type) {
    type.Field("projection", &Camera::_projection)
        .Field("fieldOfView", &Camera::_fieldOfView)
        .Field("orthographicSize", &Camera::_orthographicSize)
        .Field("nearClipPlane", &Camera::_nearClipPlane)
        .Field("farClipPlane", &Camera::_farClipPlane)
        .Field("isMain", &Camera::_isMain);
}

void RegisterGraphicsComponents(ComponentRegistry& registry) {
    // These are the texts for Camera's "projection" field; a new enumerator needs its own entry
    // here.
    registry.RegisterEnum<CameraProjection>(
        "CameraProjection",
        {{"Perspective", CameraProjection::Perspective}, {"Orthographic", CameraProjection::Orthographic}});
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<Camera>("Camera");
}

void RegisterGraphicsAssets(AssetDatabase& assets) {
    // The database reports an unknown name with the file and field, so these lookups stay quiet.
    assets.RegisterKind<MeshAsset>([](std::string_view name) -> std::optional<Mesh> {
        // Find returns null for an unknown name, which becomes nullopt; a hit is copied into the
        // result.
        const Mesh* mesh = MeshShapes::Find(name);
        return mesh ? std::optional<Mesh>(*mesh) : std::nullopt;
    });
    assets.RegisterKind<MaterialAsset>([](std::string_view name) -> std::optional<MaterialPtr> {
        // Contains is asked first because Find logs an error on a miss. The handle returned shares
        // the library's material and is not a clone.
        return MaterialLibrary::Contains(name) ? std::optional<MaterialPtr>(MaterialLibrary::Find(name))
                                               : std::nullopt;
    });
}

} // namespace furnish
