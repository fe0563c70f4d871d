#pragma once

// The depth texture the sun's shadow pass draws into, and the light's view of
// the scene fitted around the shadow casters. A second depth texture holds the
// casters that keep still; while one item is dragged, a frame copies it and
// draws only the moving casters over the copy.

#include "engine/core/Math.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/PixelRect.h"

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
    // Whether the last Fit still holds the whole box, so the map can keep its view.
    bool Covers(const AxisBox& casters) const;
    // Whether the last Fit, for this light, holds the box without wasting much of the map on
    // what lies outside it; then a new static layer can keep the view, and what was drawn
    // with the old one (the view cache) stays right wherever no caster changed.
    bool StillFits(Vec3 lightDirection, const AxisBox& casters) const;
    // The map's texels a world box can cover under the last Fit, with a texel to spare.
    PixelRect TexelsOf(const AxisBox& box) const;
    // Binds the framebuffer of the static layer (the casters that keep still), sets the
    // viewport and clears depth: all of it, or only inside a rectangle of texels, to which
    // the pass is then held (the scissor test stays on until EndStaticPass).
    void BeginStaticPass(const PixelRect* texels = nullptr) const;
    // Ends a static pass held to a rectangle.
    void EndStaticPass() const;
    // Copies the static layer into the map (all of it, or only inside a rectangle of texels,
    // where the map differs from it) and binds the map's framebuffer, so the casters that move
    // can be drawn over it.
    void BeginMovingPass(const PixelRect* texels = nullptr) const;
    // World to light clip space, from the last Fit.
    const Mat4& LightViewProjection() const { return _lightViewProjection; }
    // The depth texture.
    GLuint Texture() const { return _texture; }
    // The depth texture of the static layer alone, sampled like the map.
    GLuint StaticTexture() const { return _staticTexture; }
    // Side length in texels.
    int Size() const { return _size; }
    // World size of one texel, from the last Fit.
    float TexelWorldSize() const { return _texelWorldSize; }

private:
    int _size;
    GLuint _texture = 0;
    GLuint _framebuffer = 0;
    GLuint _staticTexture = 0;
    GLuint _staticFramebuffer = 0;
    Mat4 _lightViewProjection{1.0f};
    Mat4 _lightView{1.0f};     // world to light view, from the last Fit
    Vec3 _fittedMinimum{0.0f}; // the casters' box in light view, from the last Fit
    Vec3 _fittedMaximum{0.0f};
    float _texelWorldSize = 0.01f;
    Vec3 _fittedDirection{0.0f}; // the light of the last Fit; zero before the first
};

} // namespace furnish
