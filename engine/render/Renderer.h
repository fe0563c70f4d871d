#pragma once

// Draws a RenderList into a framebuffer of the current GL ES 3.0 context. It
// does not care how that context was made (a window, an offscreen EGL
// context, a browser canvas). Passes, in order: the sun's shadow map, opaque
// meshes, sprites, translucent meshes back to front, and the UI layer.
// Sprites come before translucent meshes so a footprint under a faded item
// stays visible through it. Buffers are kept between frames, so a warmed-up
// frame does not allocate.

#include "engine/render/GlProgram.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderResult.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/UiBatch.h"

#include <memory>
#include <vector>

namespace furnish {

// Choices fixed when the renderer starts.
struct RendererSettings {
    int shadowMapSize = 2048;    // texels on a side
    float shadowSoftness = 1.5f; // spacing of the shadow filter taps, in texels
};

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int translucentDraws = 0;
};

class Renderer {
public:
    // Compiles every shader and creates the shared resources; needs a current context.
    // The libraries must outlive the renderer.
    static RenderResult<std::unique_ptr<Renderer>>
    Create(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings = {});
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    // Frees the GL objects; the context must still be current.
    ~Renderer();

    // Draws one frame of the list into the target, reading the global shader values.
    void Render(const RenderList& list, const GlobalShaderValues& globals, const RenderTarget& target);
    // What the last Render cost.
    const RenderStats& LastFrameStats() const { return _stats; }

private:
    struct LitUniforms {
        GLint model, normalMatrix, viewProjection, lightViewProjection, lightDirection, shadowNormalOffset;
        GLint baseColor, drawAlpha, lightColor, ambientSky, ambientGround, cameraPosition;
        GLint shadowMap, shadowStrength, shadowStep;
    };
    struct FrameState {
        Mat4 view{1.0f};
        Mat4 viewProjection{1.0f};
        Vec3 cameraPosition{0.0f};
        bool hasShadows = false;
    };
    struct SortedDraw {
        float depth;
        std::uint32_t index;
    };

    Renderer(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings);
    RenderStatus CompilePrograms();
    void CreateTextures();
    void ClassifyDraws(const RenderList& list, const FrameState& frame, AxisBox& casterBounds);
    void DrawShadowPass(const RenderList& list);
    void PrepareLitProgram(std::size_t which, const RenderList& list, const GlobalShaderValues& globals,
                           const FrameState& frame);
    void DrawMesh(std::size_t which, const MeshDraw& draw, const FrameState& frame);
    void DrawSprites(const RenderList& list, const FrameState& frame);
    void DrawTranslucent(const RenderList& list, const GlobalShaderValues& globals, const FrameState& frame);
    void DrawUi(const RenderList& list, const RenderTarget& target);
    void SetFrontFace(const Mat4& view, const Mat4& model);
    void UploadPicturesIfChanged();

    const MeshLibrary& _meshes;
    const PictureAtlas& _pictures;
    RendererSettings _settings;
    GpuMeshCache _gpuMeshes;
    std::vector<GlProgram> _programs; // indexed like the shader table
    LitUniforms _lit[2]{};            // opaque, translucent
    GLuint _shadowProgram = 0;
    GLuint _spriteProgram = 0;
    GLuint _uiProgram = 0;
    GLuint _textProgram = 0;
    GLint _shadowModel = -1;
    GLint _shadowViewProjection = -1;
    GLint _spriteViewProjection = -1;
    GLint _uiScreenSize = -1;
    GLint _textScreenSize = -1;
    std::unique_ptr<ShadowMap> _shadowMap;
    std::unique_ptr<SpriteBatch> _sprites;
    std::unique_ptr<UiBatch> _ui;
    GLuint _fontTexture = 0;
    GLuint _pictureTexture = 0;
    std::uint32_t _pictureRevision = UINT32_MAX;
    std::vector<std::uint32_t> _opaque;
    std::vector<SortedDraw> _translucent;
    GLenum _frontFace = GL_CCW;
    bool _warnedMissingMesh = false;
    RenderStats _stats;
};

} // namespace furnish
