#pragma once

// Draws a RenderList into a framebuffer of the current GL ES 3.0 context. It
// does not care how that context was made (a window, an offscreen EGL
// context, a browser canvas). Passes, in order: the sun's shadow map (only
// when a caster or the light changed since it was last drawn), opaque meshes
// near to far, sprites, translucent meshes back to front, and the UI layer.
// Sprites come before translucent meshes so a footprint under a faded item
// stays visible through it. Buffers are kept between frames, so a warmed-up
// frame does not allocate.

#include "engine/core/Result.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/DrawSnapshot.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShadowCasterSet.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/UiBatch.h"
#include "engine/render/ViewCache.h"

#include <memory>
#include <vector>

namespace furnish {

// How shadow edges are filtered.
enum class ShadowFilter {
    Soft,   // four filtered lookups: softer edges, four times the lookups
    Paired, // two filtered lookups a filter spacing apart: fewer dots in thin shadows; the default
    Hard,   // one filtered lookup (2x2 comparisons blended): thin shadows break into dots
};

// Choices fixed when the renderer starts.
struct RendererSettings {
    ShadowFilter shadowFilter = ShadowFilter::Paired; // edge filtering of shadows
    int shadowMapSize = 512;                          // texels on a side
    float shadowSoftness = 1.5f;                      // spacing of the soft filter's taps, in texels
    bool cacheStillView = true; // copy the meshes that kept still from an earlier frame (ViewCache)
    // The interface lowers the target's alpha where it covers the scene (alpha is 1 minus its
    // coverage), so a pass after the frame can tell it apart (EdgeSmoothing leaves it as drawn).
    bool interfaceInAlpha = false;
};

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int translucentDraws = 0;
    bool shadowMapDrawn = false; // false when the map of an earlier frame still held
    int shadowCastersDrawn = 0;  // casters drawn into the map (the moving ones only, when the rest held)
    int cachedDraws = 0;         // solid draws copied from the view cache instead of drawn
    int cachedUiElements = 0;    // interface elements copied from the view cache instead of drawn
    int cachedSprites = 0;       // sprites copied from the view cache instead of drawn
    bool viewCacheDrawn = false; // the view cache was drawn again this frame
    // The pixels that can differ from the last frame drawn into the same target: the whole
    // target, unless the frame came from the view cache into a target that keeps its pixels.
    PixelRect changed;
};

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
    struct FrameState {
        Mat4 view{1.0f};
        Mat4 viewProjection{1.0f};
        Vec3 cameraPosition{0.0f};
        float pixelsPerUnit = 1.0f; // pixels that one world unit spans at view distance one
        bool orthographic = false;
        bool hasShadows = false;
        bool drawShadowMap = false;
        bool drawStaticLayer = false; // the casters that keep still are drawn again too
        bool settle = false;          // the scene kept still long enough to fold the moving casters in
        bool useCache = false;        // the frame starts from the view cache
        bool drawCache = false;       // the view cache is drawn again first
        bool patchCache = false;      // ... only inside cachePatch, where its pixels changed
        PixelRect cachePatch;
        Vec4 shadowRegion{0.0f}; // where moving casters' shadows can fall, device coordinates
        PixelRect
            liveRect; // where the frame draws over the copy (with the depth test, so its depth is copied)
        Vec4 meshRect{0.0f}; // where solid draws, sprites and moving shadows land over it, device coordinates
    };
    // What the view cache's pixels depend on besides its draws.
    struct ViewKey {
        Mat4 viewProjection{1.0f};
        Vec3 cameraPosition{0.0f};
        DirectionalLight light;
        Color ambient, ground, clear;
        RenderTarget target;
        std::uint32_t staticLayer = 0; // generation of the shadow map's static layer
    };
    // A shadow caster, grouped by layer and then by mesh (the version for its size in the
    // map) and winding.
    struct CasterKey {
        float size;  // largest side of its world bounds
        bool moving; // drawn over the static layer each time instead of into it
        std::uint32_t mesh;
        bool mirrored;
        std::uint32_t index;
        std::uint32_t caster; // position in the frame's ShadowCasterSet
    };
    // Consecutive instances of one mesh drawn with one call.
    struct InstanceRun {
        MeshHandle mesh;
        bool mirrored;
        bool receives;
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t band; // of its keys
    };

    Renderer(const MeshLibrary& meshes, const PictureAtlas& pictures, RendererSettings settings);
    static LitUniforms LitUniformsOf(const GlProgram& program);
    Result<void> CompilePrograms();
    Result<void> CompileReceiverVariant(const ShaderDefinition& definition, std::size_t which);
    void CreateTextures();
    void ClassifyDraws(const RenderList& list, const FrameState& frame, AxisBox& casterBounds);
    void BuildInstances(const RenderList& list, bool withCasters, bool drawStaticLayer, bool drawCache);
    // Appends the instances of the keys and the runs of consecutive keys that share a call.
    void AddRuns(const RenderList& list, const std::vector<DrawKey>& keys, std::vector<InstanceRun>& runs);
    void PlanShadowMap(const RenderList& list, const AxisBox& casterBounds, FrameState& frame);
    void DrawShadowPass(const FrameState& frame);
    void PrepareLitPrograms(const RenderList& list, const GlobalShaderValues& globals,
                            const FrameState& frame);
    void UseLitProgram(std::size_t which, bool receives, const FrameState& frame);
    MeshHandle DetailOnScreen(MeshHandle mesh, const AxisBox& bounds, const FrameState& frame) const;
    void DrawInstances(MeshHandle mesh, std::uint32_t first, std::uint32_t count);
    void MakeViewKey(const RenderList& list, const RenderTarget& target, const FrameState& frame,
                     const GlobalShaderValues& globals, ViewKey& key, std::vector<float>& values);
    static bool SameKey(const ViewKey& a, const std::vector<float>& aValues, const ViewKey& b,
                        const std::vector<float>& bValues);
    bool CacheHolds() const;
    void PlanViewCache(const RenderList& list, const RenderTarget& target, FrameState& frame);
    void SplitDraws(const RenderList& list, const RenderTarget& target, FrameState& frame, bool planning);
    void PlanTranslucent(const FrameState& frame);
    bool TranslucentHolds(const FrameState& frame) const;
    Vec4 MeshRect(const RenderList& list, const FrameState& frame) const;
    bool UiHolds(const UiLayer& ui, const FrameState& frame) const;
    void PlanUi(const UiLayer& ui, FrameState& frame);
    void UseCache(FrameState& frame);
    void PlanShadowRegion(FrameState& frame);
    // Where a caster's shadow can fall on the receivers: its box swept along the light down to
    // the lowest one, in device coordinates.
    Vec4 ShadowRect(const AxisBox& caster, float floor, const FrameState& frame) const;
    // Whether the cache can be drawn again only where its pixels change (the draws, interface
    // elements and static shadows that joined it, left it or changed since it was drawn);
    // if so, the frame's patch is that rectangle. Needs the frame's split of the draws.
    bool PlanCachePatch(const RenderList& list, const RenderTarget& target, FrameState& frame,
                        const std::vector<std::uint8_t>& oldUiBaked, const std::vector<bool>& oldInCache);
    // Remembers what the cache was drawn from.
    void KeepCacheState(const RenderList& list, const FrameState& frame);
    void DrawViewCache(const RenderList& list, const RenderTarget& target, const FrameState& frame);
    // Where the frame draws over the copy of the view cache: the live draws and interface elements.
    PixelRect DrawnOver(const RenderList& list, const RenderTarget& target, const FrameState& frame) const;
    // Copies the view cache into the target: into one that still holds the last frame, only
    // where that frame or this one draws over the copy. False when the GL refused.
    bool CopyViewCache(const RenderList& list, const RenderTarget& target, const FrameState& frame);
    void DrawRuns(const std::vector<InstanceRun>& runs, const FrameState& frame);
    // Draws the sprites, or with a mask only those whose entry is non-zero.
    void DrawSprites(const RenderList& list, const FrameState& frame, const std::vector<std::uint8_t>* mask);
    // Where a sprite lands on screen, in device coordinates.
    static Vec4 SpriteRect(const SpriteDraw& sprite, const FrameState& frame);
    // Whether a sprite can be drawn into the cache with this frame's live draws over it.
    bool SpriteBakeable(const SpriteDraw& sprite, const Vec4& rect, const FrameState& frame) const;
    // Splits the sprites into the cached ones and those drawn over the copy: a sprite still
    // since the last frame is cached when it is bakeable and no earlier live sprite reaches
    // it. False when planning is off and the split should change: a cached sprite changed or
    // is reached, or a live one kept still and could join the cache.
    bool SplitSprites(const RenderList& list, const FrameState& frame, bool planning);
    void DrawTranslucent(const std::vector<InstanceRun>& runs, const FrameState& frame);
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
    std::unique_ptr<ShadowMap> _shadowMap;
    std::unique_ptr<SpriteBatch> _sprites;
    std::unique_ptr<UiBatch> _ui;
    GLuint _fontTexture = 0;
    GLuint _pictureTexture = 0;
    std::uint32_t _pictureRevision = UINT32_MAX;
    InstanceBuffer _instances;
    std::vector<DrawKey> _opaque;
    std::vector<CasterKey> _casterKeys;
    std::vector<DrawKey> _translucent;
    std::vector<InstanceRun> _runs;
    std::vector<InstanceRun> _translucentRuns;
    std::vector<InstanceRun> _casterRuns;
    ShadowCasterSet _casters;         // this frame's
    ShadowCasterSet _previousCasters; // the last frame's
    ShadowCasterSet _drawnCasters;    // what the shadow map shows
    ShadowCasterSet _staticCasters;   // the casters when the static layer was drawn
    std::vector<bool> _movingCasters; // by position: left out of the static layer
    bool _shadowMapValid = false;
    std::uint32_t _staticLayerGeneration = 0;
    std::vector<AxisBox> _bounds; // world bounds of each list draw, this frame
    AxisBox _receiverBounds;      // around this frame's shadow receivers
    bool _hasReceivers = false;
    std::vector<bool> _movingDraws; // by list position: a caster the shadow map treats as moving
    DrawSnapshot _snapshot;         // this frame's draws
    DrawSnapshot _previousSnapshot; // the last frame's
    ViewKey _key, _previousKey;     // this frame's and the last frame's
    std::vector<float> _keyGlobals, _previousKeyGlobals;
    int _stillFrames = 0; // frames in a row in which nothing changed
    ViewCache _viewCache;
    bool _viewCacheUnsupported = false;
    bool _viewCacheValid = false;
    ViewKey _cacheKey; // what the cache was drawn from
    std::vector<float> _cacheKeyGlobals;
    std::vector<float> _fadeGlobals, _previousFadeGlobals, _cacheFadeGlobals; // the faded programs' values
    int _fadeStillFrames = 0;          // frames in a row in which those kept their values
    bool _cacheHasTranslucent = false; // faded draws were drawn into the cache
    bool _fadeHeldBack = false;        // faded draws were left out of it because a fade ran
    DrawSnapshot _cacheSnapshot;
    std::vector<bool> _inCache;              // by list position: drawn into the cache
    std::vector<bool> _oldInCache;           // ... before the cache was drawn again
    std::vector<std::uint8_t> _oldUiBaked;   // _uiBaked before the cache was drawn again
    std::vector<Vec4> _screenRects;          // by list position: this frame's screen rectangle
    std::vector<Vec4> _cacheScreens;         // ... and the one it had when the cache was drawn
    std::vector<AxisBox> _cacheBounds;       // by list position: world bounds when the cache was drawn
    std::vector<bool> _cacheMovingCasters;   // by caster: left out of the static layer the cache was lit by
    std::vector<bool> _wasStatic, _isStatic; // by list position: in that static layer, in this one
    Mat4 _cacheLightViewProjection{1.0f};
    bool _cacheHasShadows = false;
    std::vector<std::uint32_t> _casterDraws, _cacheCasterDraws; // by caster: its list position
    std::vector<DrawKey> _cachedOpaque;
    std::vector<DrawKey> _redrawOpaque; // cached receivers inside the moving casters' shadow region
    std::vector<DrawKey> _liveOpaque;   // solid draws drawn over the copy
    std::vector<DrawKey> _cachedTranslucent;
    std::vector<DrawKey> _liveTranslucent;
    std::vector<std::uint32_t> _byDepth; // faded draws, farthest first
    std::vector<InstanceRun> _cachedTranslucentRuns;
    UiLayer _cacheUi;                                        // the interface the cache was drawn with
    UiLayer _previousUi;                                     // the last frame's
    std::vector<std::uint8_t> _uiBaked;                      // by element: drawn into the cache
    std::vector<std::uint8_t> _spriteBaked, _oldSpriteBaked; // by sprite: drawn into the cache
    std::vector<std::uint8_t> _spriteLive;                   // by sprite: drawn over the copy
    std::vector<SpriteDraw> _previousSprites;                // the last frame's
    std::vector<SpriteDraw> _cacheSprites;                   // those the cache was drawn with
    bool _spritesHold = true;                                // the cached sprites held this frame
    std::vector<std::uint8_t> _uiLive;                       // by element: drawn over the copy this frame
    std::size_t _liveCount = 0;  // draws and elements drawn over the copy this frame
    PixelRect _drawnOver;        // where the last frame drew over the view cache's copy
    bool _lastFromCache = false; // the last frame was the cache's copy with _drawnOver drawn over it
    RenderTarget _lastTarget;    // where the last frame was drawn
    std::vector<InstanceRun> _cachedRuns;
    std::vector<InstanceRun> _redrawRuns;
    GLenum _frontFace = GL_CCW;
    bool _warnedMissingMesh = false;
    RenderStats _stats;
};

} // namespace furnish
