#pragma once

// Draws a RenderList into a framebuffer of the current GL ES 3.0 context. It
// does not care how that context was made (a window, an offscreen EGL
// context, a browser canvas). Passes, in order: the sun's shadow map (only
// when a caster or the light changed since it was last drawn), opaque meshes
// near to far, sprites, translucent meshes back to front, and the UI layer.
// Sprites come before translucent meshes so a footprint under a faded item
// stays visible through it. What the shadow pass draws is the ShadowPlanner's
// call and how the frame uses the view cache the ViewCachePlanner's; the
// renderer owns the programs, textures and batches and draws what they decide.
// Buffers are kept between frames, so a warmed-up frame does not allocate.

#include "engine/core/Result.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/InstanceRun.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/ShadowPlanner.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/UiBatch.h"
#include "engine/render/ViewCachePlanner.h"

#include <memory>
#include <vector>

namespace furnish {

class PartFill;

class Renderer {
public:
    // Compiles every shader and creates the shared resources; needs a current context.
    // The libraries must outlive the renderer.
    static Result<std::unique_ptr<Renderer>> Create(const MeshLibrary& meshes, const PictureAtlas& pictures,
                                                    RendererSettings settings = {});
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
    // The frame's instance runs, by pass.
    struct FrameRuns {
        std::vector<InstanceRun> opaque;
        std::vector<InstanceRun> translucent;
        std::vector<InstanceRun> cachedOpaque; // drawn into the view cache
        std::vector<InstanceRun> cachedTranslucent;
        std::vector<InstanceRun> redraw; // cached receivers drawn again under moving shadows
    };

    Renderer(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings);
    static LitUniforms LitUniformsOf(const GlProgram& program);
    Result<void> CompilePrograms();
    Result<void> CompileReceiverVariant(const ShaderDefinition& definition, std::size_t which);
    void CreateTextures();
    void ClassifyDraws(const RenderList& list, const FrameView& frame);
    void BuildInstances(const RenderList& list, const RenderTarget& target, const ShadowPass& shadow,
                        const ViewCachePlan& cache);
    // Appends the instances of the keys and the runs of consecutive keys that share a call.
    void AddRuns(const RenderList& list, const std::vector<DrawKey>& keys, std::vector<InstanceRun>& runs);
    void DrawShadowPass(const ShadowPass& shadow);
    void PrepareLitPrograms(const RenderList& list, const GlobalShaderValues& globals,
                            const FrameView& frame);
    void UseLitProgram(std::size_t which, bool receives, const FrameView& frame);
    MeshHandle DetailOnScreen(MeshHandle mesh, const AxisBox& bounds, const FrameView& frame) const;
    void DrawInstances(MeshHandle mesh, std::uint32_t first, std::uint32_t count);
    void DrawViewCache(const RenderList& list, const RenderTarget& target, const FrameView& frame,
                       const ViewCachePlan& cache);
    void DrawRuns(const std::vector<InstanceRun>& runs, const FrameView& frame);
    // Draws the sprites, or with a mask only those whose entry is non-zero.
    void DrawSprites(const RenderList& list, const FrameView& frame, const std::vector<std::uint8_t>* mask);
    void DrawTranslucent(const std::vector<InstanceRun>& runs, const FrameView& frame);
    // Draws the interface, or with a mask only the elements whose entry is non-zero.
    void DrawUi(const RenderList& list, const RenderTarget& target, const std::vector<std::uint8_t>* mask);
    void SetFrontFace(const Mat4& view, bool mirrored);
    void UploadPicturesIfChanged();

    const MeshLibrary& _meshes;
    const PictureAtlas& _pictures;
    RendererSettings _settings;
    GpuMeshCache _gpuMeshes;
    std::vector<GlProgram> _programs; // indexed like the shader table; lit ones without shadows
    GlProgram _receiverLit[2];        // opaque and translucent lit shaders with the shadow lookup
    LitUniforms _lit[2][2]{};         // [opaque, translucent][plain, shadow receiver]
    GLuint _litPrograms[2][2]{};      // the programs behind _lit
    GLuint _currentProgram = 0;
    GLuint _shadowProgram = 0;
    GLuint _spriteProgram = 0;
    GLuint _uiProgram = 0; // rounded shapes
    GlProgram _uiPictures; // atlas pictures
    GLuint _textProgram = 0;
    GLint _depthViewProjection = -1; // of the depth-only program
    GLint _spriteViewProjection = -1;
    GLint _spriteHiddenPass = -1;
    GLint _uiScreenSize = -1;
    GLint _uiPicturesScreenSize = -1;
    GLint _textScreenSize = -1;
    std::unique_ptr<SpriteBatch> _sprites;
    std::unique_ptr<UiBatch> _ui;
    std::unique_ptr<PartFill> _partFill; // the view cache's patch parts, cleared in one draw
    GLuint _fontTexture = 0;
    GLuint _pictureTexture = 0;
    std::uint32_t _pictureRevision = UINT32_MAX;
    InstanceBuffer _instances;
    FrameDraws _draws;
    FrameRuns _runs;
    std::vector<DrawKey> _patchKeys; // the cached draws that reach the frame's patch of the cache
    std::unique_ptr<ShadowPlanner> _shadows;
    ViewCachePlanner _viewCache;
    GLenum _frontFace = GL_CCW;
    bool _warnedMissingMesh = false;
    RenderStats _stats;
};

} // namespace furnish
