#pragma once

// Decides each frame how the view cache (ViewCache) is used: whether the frame starts
// from its copy, whether the cache is drawn again first (whole, or only inside the patch
// where its pixels change), and which draws, sprites and interface elements go into it
// and which are drawn over the copy. It keeps the record of what the cache was drawn from
// and of the last frame, which is what tells a still view from a changed one; the
// renderer draws what it decides.

#include "engine/render/DrawOrder.h"
#include "engine/render/DrawSnapshot.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlobalShaderValues.h"
#include "engine/render/PixelRegion.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderStats.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShadowPlanner.h"
#include "engine/render/UiLayer.h"
#include "engine/render/ViewCache.h"

#include <cstdint>
#include <vector>

namespace furnish {

// How a frame uses the view cache.
struct ViewCachePlan {
    bool useCache = false;   // the frame starts from the view cache
    bool drawCache = false;  // the view cache is drawn again first
    bool patchCache = false; // ... only inside cachePatch, where its pixels changed
    PixelRect cachePatch;
    PixelRect spritesJoined;  // ... and where sprites that joined it are drawn over it
    PixelRegion patchParts;   // the parts of the patch, where its pixels can change
    PixelRegion joinedParts;  // ... and of the sprites that joined
    bool patchMasked = false; // the patch is drawn only in its parts, through the stencil
    Vec4 shadowRegion{0.0f};  // where moving casters' shadows can fall, device coordinates
    PixelRect liveRect; // where the frame draws over the copy (with the depth test, so its depth is copied)
    PixelRegion liveParts; // ... draw by draw
    // Where the frame draws over a copy into a target that holds the last frame: around what
    // changed since it (live draws, sprites and elements that changed, came or went, moving
    // shadows, the patch); what is drawn over the copy and unchanged lies as it was outside.
    // Only with limitLive; otherwise the frame draws over the whole copy.
    PixelRect liveScissor;
    bool limitLive = false;
    Vec4 meshRect{0.0f}; // where solid draws, sprites and moving shadows land over it, device coordinates
};

// The lit programs whose global values the cached pixels depend on.
struct CachedPrograms {
    const GlProgram& solid;
    const GlProgram& solidReceiver;
    const GlProgram& faded;
    const GlProgram& fadedReceiver;
};

class ViewCachePlanner {
public:
    // With `enabled` false the cache is never used.
    explicit ViewCachePlanner(bool enabled) : _enabled(enabled) {}

    // Starts a frame: notes what its pixels depend on besides its draws, and whether it
    // kept still since the last frame.
    void BeginFrame(const RenderList& list, const RenderTarget& target, const FrameView& view,
                    const GlobalShaderValues& globals, const CachedPrograms& programs,
                    const FrameDraws& draws, std::uint32_t staticLayer);
    // True in the frame the scene has kept still long enough for what moved (the casters
    // the shadow map keeps apart, the draws kept out of the cache) to be folded in.
    bool Settling() const;
    // Decides the frame's use of the cache, after the shadow map's plan.
    const ViewCachePlan& Plan(const RenderList& list, const RenderTarget& target, const FrameView& view,
                              const FrameDraws& draws, const ShadowPlanner& shadows, RenderStats& stats);
    // Binds the cache's framebuffer for drawing into it.
    void BeginDrawing() const { _cache.BeginDrawing(); }
    // When the plan uses the cache, copies it into the target: into one that still holds the
    // last frame, only where that frame or this one draws over the copy. Where the GL refuses,
    // the frame and those after it are drawn whole.
    void CopyInto(const RenderList& list, const RenderTarget& target, const FrameView& view,
                  const FrameDraws& draws, RenderStats& stats);
    // Keeps what the frame was drawn from for the next one; takes the snapshot's entries.
    void EndFrame(const RenderList& list, DrawSnapshot& snapshot);

    // The frame's solid draws that the cache is drawn with, those drawn over the copy, and
    // the cached receivers drawn again where a moving caster's shadow can fall.
    const std::vector<DrawKey>& CachedOpaque() const { return _cachedOpaque; }
    const std::vector<DrawKey>& LiveOpaque() const { return _liveOpaque; }
    const std::vector<DrawKey>& RedrawOpaque() const { return _redrawOpaque; }
    // The frame's faded draws, likewise.
    const std::vector<DrawKey>& CachedTranslucent() const { return _cachedTranslucent; }
    const std::vector<DrawKey>& LiveTranslucent() const { return _liveTranslucent; }
    // By sprite and by interface element: drawn into the cache, and drawn over the copy.
    const std::vector<std::uint8_t>& SpritesBaked() const { return _spriteBaked; }
    const std::vector<std::uint8_t>& SpritesLive() const { return _spriteLive; }
    // By sprite: joins the cache this frame drawn over it, outside the patch's redraw.
    const std::vector<std::uint8_t>& SpritesJoining() const { return _spritesJoining; }
    const std::vector<std::uint8_t>& UiBaked() const { return _uiBaked; }
    const std::vector<std::uint8_t>& UiLive() const { return _uiLive; }

private:
    // What the cache's pixels depend on besides its draws.
    struct ViewKey {
        Mat4 viewProjection{1.0f};
        Vec3 cameraPosition{0.0f};
        DirectionalLight light;
        Color ambient, ground, clear;
        RenderTarget target;
        std::uint32_t staticLayer = 0; // generation of the shadow map's static layer
    };
    // What the cache was drawn from.
    struct DrawnFrom {
        ViewKey key;
        std::vector<float> keyGlobals;
        std::vector<float> fadeGlobals;
        bool hasTranslucent = false; // faded draws were drawn into the cache
        DrawSnapshot snapshot;
        UiLayer ui;
        std::vector<SpriteDraw> sprites;
        std::vector<Vec4> screens;              // by list position: screen rectangle
        std::vector<AxisBox> bounds;            // by list position: world bounds
        std::vector<bool> movingCasters;        // by caster: left out of the static layer it was lit by
        std::vector<std::uint32_t> casterDraws; // by caster: its list position
        bool hasShadows = false;
        Mat4 lightViewProjection{1.0f};
    };

    // The last frame: what it was drawn from, and how.
    struct LastFrame {
        ViewKey key;
        std::vector<float> keyGlobals;
        std::vector<float> fadeGlobals;
        DrawSnapshot snapshot;
        UiLayer ui;
        std::vector<SpriteDraw> sprites;
        RenderTarget target;
        bool fromCache = false;              // it was the cache's copy with drawnOver drawn over it
        PixelRect drawnOver;                 // where it drew over the cache's copy
        PixelRegion drawnOverParts;          // ... as parts
        std::vector<std::uint8_t> liveDraws; // by list position: drawn over the copy
        std::vector<Vec4> screens;           // by list position: screen rectangle
        std::vector<std::uint8_t> spriteLive, uiLive;
        Vec4 shadowRegion{0.0f};
        bool redrewReceivers = false; // cached receivers were drawn again under moving shadows
    };

    static bool SameKey(const ViewKey& a, const std::vector<float>& aValues, const ViewKey& b,
                        const std::vector<float>& bValues);
    bool CacheHolds(const FrameDraws& draws) const;
    void SplitDraws(const RenderList& list, const RenderTarget& target, const FrameView& view,
                    const FrameDraws& draws, bool planning);
    void PlanTranslucent(const FrameDraws& draws);
    bool TranslucentHolds() const;
    Vec4 MeshRect(const RenderList& list, const FrameView& view) const;
    bool UiHolds(const UiLayer& ui) const;
    void PlanUi(const UiLayer& ui);
    void UseCache(RenderStats& stats);
    void PlanShadowRegion(const FrameView& view, const FrameDraws& draws);
    // Where a caster's shadow can fall on the receivers: its box swept along the light down to
    // the lowest one, in device coordinates.
    Vec4 ShadowRect(const AxisBox& caster, float floor, const FrameView& view) const;
    // Whether the cache can be drawn again only where its pixels change (the draws, interface
    // elements and static shadows that joined it, left it or changed since it was drawn);
    // if so, the plan's patch is that rectangle. Needs the frame's split of the draws.
    bool PlanCachePatch(const RenderList& list, const RenderTarget& target, const FrameView& view,
                        const FrameDraws& draws, const ShadowPlanner& shadows);
    // Plans the sprites that join the cache to be drawn over it, adding to the patch where
    // something must stay over them. Returns where they lie, in device coordinates.
    Vec4 PlanSpritesJoining(const RenderList& list, const RenderTarget& target, const FrameView& view,
                            Vec4& patch);
    // Adds where a sprite lies to a region, a long thin one in pieces along its length.
    static void AddSpriteParts(const SpriteDraw& sprite, const RenderTarget& target, const FrameView& view,
                               PixelRegion& parts);
    // Remembers what the cache was drawn from.
    void KeepCacheState(const RenderList& list, const FrameView& view, const FrameDraws& draws,
                        const ShadowPlanner& shadows);
    // Where the frame draws over the copy of the view cache: the live draws and interface elements,
    // as one rectangle, and as parts.
    PixelRect DrawnOver(const RenderList& list, const RenderTarget& target, PixelRegion& parts) const;
    // The copy CopyInto makes; false when the GL refused.
    bool Copy(const RenderList& list, const RenderTarget& target, const FrameView& view,
              const FrameDraws& draws, RenderStats& stats);
    // What can differ from the last frame in a target that holds it (see liveScissor).
    void ChangedSinceLast(const RenderList& list, const RenderTarget& target, const FrameView& view,
                          const FrameDraws& draws, PixelRegion& changed);
    // Where a sprite lands on screen, in device coordinates.
    static Vec4 SpriteRect(const SpriteDraw& sprite, const FrameView& view);
    // Whether a sprite can be drawn into the cache with this frame's live draws over it.
    bool SpriteBakeable(const SpriteDraw& sprite, const Vec4& rect, const FrameView& view,
                        const FrameDraws& draws) const;
    // Splits the sprites into the cached ones and those drawn over the copy: a sprite still
    // since the last frame is cached when it is bakeable and no earlier live sprite reaches
    // it. False when planning is off and the split should change: a cached sprite changed or
    // is reached, or a live one kept still and could join the cache.
    bool SplitSprites(const RenderList& list, const FrameView& view, const FrameDraws& draws, bool planning);

    const bool _enabled;
    ViewCache _cache;
    bool _unsupported = false;
    bool _valid = false;
    ViewCachePlan _plan;
    DrawnFrom _drawnFrom;
    // This frame's key and the values of its programs.
    ViewKey _key;
    std::vector<float> _keyGlobals;
    std::vector<float> _fadeGlobals; // the faded programs' values
    LastFrame _last;
    int _stillFrames = 0;           // frames in a row in which nothing changed
    int _fadeStillFrames = 0;       // frames in a row in which the faded programs kept their values
    bool _fadeHeldBack = false;     // faded draws were left out of the cache: a fade ran, or they were new
    std::vector<bool> _movingDraws; // by list position: a caster the shadow map treats as moving
    std::vector<bool> _inCache;     // by list position: drawn into the cache
    std::vector<bool> _oldInCache;  // ... before the cache was drawn again
    std::vector<bool> _wasStatic, _isStatic; // by list position: in the cache's static layer, in this one
    std::vector<DrawKey> _cachedOpaque;
    std::vector<DrawKey> _redrawOpaque; // cached receivers inside the moving casters' shadow region
    std::vector<DrawKey> _liveOpaque;   // solid draws drawn over the copy
    std::vector<DrawKey> _cachedTranslucent;
    std::vector<DrawKey> _liveTranslucent;
    std::vector<std::uint32_t> _byDepth;                     // faded draws, farthest first
    std::vector<std::uint8_t> _uiBaked, _oldUiBaked;         // by element: drawn into the cache, before
    std::vector<std::uint8_t> _uiLive;                       // by element: drawn over the copy
    std::vector<std::uint8_t> _spriteBaked, _oldSpriteBaked; // by sprite: drawn into the cache, before
    std::vector<std::uint8_t> _spriteLive;                   // by sprite: drawn over the copy
    std::vector<std::uint8_t> _spritesJoining; // by sprite: drawn over the cache, not in its patch
    std::vector<int> _stillAges;               // by list position: frames in a row the draw kept still
    std::vector<int> _agesBeforeChange;        // ... up to its last change
    std::vector<std::uint8_t> _liveDraws;      // by list position: drawn over the copy this frame
    bool _fadedDeferred = false;               // faded draws ready for the cache wait for the next frame
    bool _spritesHold = true;                  // the cached sprites held this frame
    std::size_t _liveCount = 0;                // draws and elements drawn over the copy this frame
};

} // namespace furnish
