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
#include "engine/render/InstanceBuffer.h"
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

// How shadow edges are filtered.
enum class ShadowFilter {
    Soft, // four filtered lookups: soft edges, the cosy look
    Hard, // one filtered lookup: crisper edges, much cheaper on software GL
};

// Choices fixed when the renderer starts.
struct RendererSettings {
    ShadowFilter shadowFilter = ShadowFilter::Soft; // edge filtering of shadows
    int shadowMapSize = 1024;                       // texels on a side
    float shadowSoftness = 1.5f;                    // spacing of the shadow filter taps, in texels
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
        GLint viewProjection, lightViewProjection, lightDirection, shadowNormalOffset;
        GLint lightColor, ambientSky, ambientGround, cameraPosition;
        GLint shadowMap, shadowStrength, shadowStep;
    };
    struct FrameState {
        Mat4 view{1.0f};
        Mat4 viewProjection{1.0f};
        Vec3 cameraPosition{0.0f};
        bool hasShadows = false;
    };
    // An opaque draw, ordered so draws of one mesh and winding sit together, casters first.
    struct OpaqueKey {
        std::uint32_t mesh;
        bool mirrored;
        bool receivesOnly;
        std::uint32_t index;
    };
    // A translucent draw, ordered back to front.
    struct SortedDraw {
        float depth;
        std::uint32_t index;
        std::uint32_t instance;
    };
    // Consecutive instances of one mesh drawn with one call.
    struct InstanceRun {
        MeshHandle mesh;
        bool mirrored;
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t casters; // the first `casters` of the run cast shadows
    };

    Renderer(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings);
    static LitUniforms LitUniformsOf(const GlProgram& program);
    RenderStatus CompilePrograms();
    RenderStatus CompileShadowedVariant(const ShaderDefinition& definition, std::size_t which);
    void CreateTextures();
    void ClassifyDraws(const RenderList& list, const FrameState& frame, AxisBox& casterBounds);
    void BuildInstances(const RenderList& list);
    void DrawShadowPass(const RenderList& list);
    void PrepareLitProgram(std::size_t which, const RenderList& list, const GlobalShaderValues& globals,
                           const FrameState& frame);
    void DrawInstances(MeshHandle mesh, std::uint32_t first, std::uint32_t count);
    void DrawSprites(const RenderList& list, const FrameState& frame);
    void DrawTranslucent(const RenderList& list, const GlobalShaderValues& globals, const FrameState& frame);
    void DrawUi(const RenderList& list, const RenderTarget& target);
    void SetFrontFace(const Mat4& view, bool mirrored);
    void UploadPicturesIfChanged();

    const MeshLibrary& _meshes;
    const PictureAtlas& _pictures;
    RendererSettings _settings;
    GpuMeshCache _gpuMeshes;
    std::vector<GlProgram> _programs; // indexed like the shader table; lit ones without shadows
    GlProgram _shadowedLit[2];        // opaque and translucent lit shaders with shadow lookups
    LitUniforms _lit[2][2]{};         // [opaque, translucent][without, with shadows]
    GLuint _shadowProgram = 0;
    GLuint _spriteProgram = 0;
    GLuint _uiProgram = 0;
    GLuint _textProgram = 0;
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
    InstanceBuffer _instances;
    std::vector<OpaqueKey> _opaque;
    std::vector<SortedDraw> _translucent;
    std::vector<InstanceRun> _runs;
    GLenum _frontFace = GL_CCW;
    bool _warnedMissingMesh = false;
    RenderStats _stats;
};

} // namespace furnish
