#pragma once

// The depth texture the sun's shadow pass draws into, and the light's view of
// the scene fitted around the shadow casters.

#include "engine/core/Math.h"
#include "engine/render/GlHeaders.h"

namespace furnish {

class ShadowMap {
public:
    // Creates a square depth texture with comparison sampling (hardware PCF).
    explicit ShadowMap(int size);
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    // Fits an orthographic light view around the world box of the casters.
    void Fit(Vec3 lightDirection, const AxisBox& casters);
    // Binds the map's framebuffer, sets the viewport and clears depth.
    void BeginPass() const;
    // World to light clip space, from the last Fit.
    const Mat4& LightViewProjection() const { return _lightViewProjection; }
    // The depth texture.
    GLuint Texture() const { return _texture; }
    // Side length in texels.
    int Size() const { return _size; }
    // World size of one texel, from the last Fit.
    float TexelWorldSize() const { return _texelWorldSize; }

private:
    int _size;
    GLuint _texture = 0;
    GLuint _framebuffer = 0;
    Mat4 _lightViewProjection{1.0f};
    float _texelWorldSize = 0.01f;
};

} // namespace furnish
