#include "engine/render/ViewCachePlanner.h"

#include "engine/core/Log.h"
#include "engine/render/RenderGeometry.h"
#include "engine/render/SameBits.h"
#include "engine/render/ShaderLibrary.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace furnish {

namespace {

// After this many frames in which nothing changed, casters the shadow map singled out as
// moving (an item that was dragged and dropped) are folded back into its static layer, and
// the draws left out of the view cache are drawn into it.
constexpr int SETTLE_FRAMES = 10;
// Frames a draw's stillness is counted up to.
constexpr int MAX_STILL_AGE = 1 << 20;
// The pixels of the rectangle round the faded draws that may join the cache in one frame.
constexpr float FADED_JOIN_PIXELS = 60000.0f;

bool SameSprite(const SpriteDraw& a, const SpriteDraw& b) {
    return SameBits(a.world, b.world) && SameBits(a.size, b.size) && SameBits(a.color, b.color) &&
           a.pattern == b.pattern && a.orientation == b.orientation &&
           SameBits(a.hiddenOpacity, b.hiddenOpacity);
}

// Widens a patch by a rectangle of device coordinates and keeps the rectangle among its parts.
void AddToPatch(Vec4& patch, PixelRegion& parts, const RenderTarget& target, const Vec4& device) {
    patch = Union(patch, device);
    if (device.x <= device.z && device.y <= device.w) {
        parts.Add(PixelRectOf(glm::clamp(device, -1.0f, 1.0f), target));
    }
}

} // namespace

void ViewCachePlanner::BeginFrame(const RenderList& list, const RenderTarget& target, const FrameView& view,
                                  const GlobalShaderValues& globals, const CachedPrograms& programs,
                                  const FrameDraws& draws, std::uint32_t staticLayer) {
    _key.viewProjection = view.viewProjection;
    _key.cameraPosition = view.cameraPosition;
    _key.light = list.light;
    _key.ambient = list.ambientColor;
    _key.ground = list.groundAmbientColor;
    _key.clear = list.clearColor;
    _key.target = target;
    _key.staticLayer = staticLayer;
    _keyGlobals.clear();
    programs.solid.AppendGlobals(globals, _keyGlobals);
    programs.solidReceiver.AppendGlobals(globals, _keyGlobals);
    // The faded programs' values (a fade in progress) matter only to faded draws in the cache.
    _fadeGlobals.clear();
    programs.faded.AppendGlobals(globals, _fadeGlobals);
    programs.fadedReceiver.AppendGlobals(globals, _fadeGlobals);
    const bool fadeKept = _fadeGlobals == _last.fadeGlobals;
    _fadeStillFrames = fadeKept ? _fadeStillFrames + 1 : 0;
    bool still = draws.snapshot.Count() == _last.snapshot.Count() &&
                 list.ui.Elements().size() == _last.ui.Elements().size() && fadeKept &&
                 SameKey(_key, _keyGlobals, _last.key, _last.keyGlobals);
    for (std::size_t i = 0; still && i < list.ui.Elements().size(); ++i) {
        still = list.ui.SameElement(i, _last.ui);
    }
    _stillAges.resize(draws.snapshot.Count(), 0);
    _agesBeforeChange.resize(draws.snapshot.Count(), 0);
    for (std::size_t i = 0; i < draws.snapshot.Count(); ++i) {
        const bool same = draws.snapshot.Same(i, _last.snapshot);
        if (!same) {
            _agesBeforeChange[i] = _stillAges[i];
        }
        _stillAges[i] = same ? std::min(_stillAges[i] + 1, MAX_STILL_AGE) : 0;
        still = still && same;
    }
    _stillFrames = still ? _stillFrames + 1 : 0;
}

bool ViewCachePlanner::Settling() const {
    return _stillFrames == SETTLE_FRAMES;
}

bool ViewCachePlanner::SameKey(const ViewKey& a, const std::vector<float>& aValues, const ViewKey& b,
                               const std::vector<float>& bValues) {
    return SameBits(a.viewProjection, b.viewProjection) && SameBits(a.cameraPosition, b.cameraPosition) &&
           SameBits(a.light.direction, b.light.direction) && SameBits(a.light.color, b.light.color) &&
           SameBits(a.light.intensity, b.light.intensity) && a.light.castsShadows == b.light.castsShadows &&
           SameBits(a.light.shadowStrength, b.light.shadowStrength) && SameBits(a.ambient, b.ambient) &&
           SameBits(a.ground, b.ground) && SameBits(a.clear, b.clear) &&
           a.target.framebuffer == b.target.framebuffer && a.target.width == b.target.width &&
           a.target.height == b.target.height && a.staticLayer == b.staticLayer && aValues == bValues;
}

bool ViewCachePlanner::CacheHolds(const FrameDraws& draws) const {
    if (!_valid || draws.snapshot.Count() != _drawnFrom.snapshot.Count() ||
        !SameKey(_key, _keyGlobals, _drawnFrom.key, _drawnFrom.keyGlobals) ||
        (_drawnFrom.hasTranslucent && _fadeGlobals != _drawnFrom.fadeGlobals)) {
        return false;
    }
    for (std::size_t i = 0; i < _inCache.size(); ++i) {
        if (_inCache[i] && !draws.snapshot.Same(i, _drawnFrom.snapshot)) {
            return false;
        }
    }
    return true;
}

const ViewCachePlan& ViewCachePlanner::Plan(const RenderList& list, const RenderTarget& target,
                                            const FrameView& view, const FrameDraws& draws,
                                            const ShadowPlanner& shadows, RenderStats& stats) {
    _plan = ViewCachePlan{};
    _key.staticLayer = shadows.StaticLayerGeneration();
    _cachedOpaque.clear();
    _redrawOpaque.clear();
    _cachedTranslucent.clear();
    // After a while at rest, what is drawn over the copy each frame is drawn into it instead.
    // So are faded draws held out while a fade ran, once it has ended.
    bool fadedReady = false; // a faded draw left out has now kept still, and so has the fade
    for (std::size_t k = 0; _fadeHeldBack && !fadedReady && k < draws.translucent.size(); ++k) {
        fadedReady = std::min(_fadeStillFrames, _stillAges[draws.translucent[k].index]) == SETTLE_FRAMES;
    }
    const bool absorb = _valid && ((_stillFrames == SETTLE_FRAMES && (view.settle || _liveCount > 0)) ||
                                   fadedReady || _fadedDeferred);
    _liveCount = 0;
    if (!_enabled || _unsupported) {
        return _plan;
    }
    // By list position, the casters the shadow map draws apart because they move: their
    // shadows must not be baked into the cache.
    _movingDraws.assign(list.meshes.size(), false);
    if (view.hasShadows) {
        const std::vector<std::uint32_t>& casterDraws = shadows.CasterDraws();
        const std::vector<bool>& moving = shadows.MovingCasters();
        for (std::size_t caster = 0; caster < casterDraws.size(); ++caster) {
            _movingDraws[casterDraws[caster]] = caster < moving.size() && moving[caster];
        }
    }
    if (CacheHolds(draws) && !absorb) {
        SplitDraws(list, target, view, draws, false);
        if (_spritesHold && TranslucentHolds() && UiHolds(list.ui)) {
            UseCache(stats);
            return _plan;
        }
    }
    // The cache keeps what it holds until it is drawn again, so a later frame can patch it.
    const bool hadCache = _valid;
    // A view that changes as a whole (the camera moving) is drawn directly: a cache drawn
    // every frame would only add its copy. A static layer drawn again this frame is no such
    // change; the cache is drawn with the new one.
    ViewKey previous = _last.key;
    previous.staticLayer = _key.staticLayer;
    if (!SameKey(_key, _keyGlobals, previous, _last.keyGlobals)) {
        return _plan;
    }
    // The cache takes the solid draws that kept still since the last frame and do not
    // cast a moving shadow; with most of them moving, there is little to save.
    _oldInCache.swap(_inCache);
    _inCache.assign(list.meshes.size(), false);
    std::size_t still = 0;
    // So does one that has just changed its look where it had long kept still (faded items
    // turning solid when a carpet is let go): drawn over the copy, it would cost a patch of its
    // own in the next frame.
    for (const DrawKey& key : draws.opaque) {
        const bool restyled = _stillAges[key.index] == 0 && _agesBeforeChange[key.index] >= SETTLE_FRAMES &&
                              draws.snapshot.SamePlace(key.index, _last.snapshot);
        _inCache[key.index] =
            (draws.snapshot.Same(key.index, _last.snapshot) || restyled) && !_movingDraws[key.index];
        still += _inCache[key.index] ? 1 : 0;
    }
    // While a fade runs, faded draws change every frame without changing in the list. Draws
    // that have just turned faded wait too: a fade usually starts a frame or two after them,
    // and would take them out of the cache again at once.
    const bool fadeKept = _fadeGlobals == _last.fadeGlobals;
    _fadeHeldBack = false;
    for (const DrawKey& key : draws.translucent) {
        _inCache[key.index] = fadeKept && _stillAges[key.index] >= SETTLE_FRAMES && !_movingDraws[key.index];
        _fadeHeldBack = _fadeHeldBack || !_inCache[key.index];
    }
    // A cache that can be patched costs only where it changes, however much moved.
    if (still == 0 || (still * 2 < draws.opaque.size() && !hadCache)) {
        _inCache.swap(_oldInCache);
        return _plan;
    }
    _valid = false;
    if (!_cache.Prepare(target)) {
        Log::Info("the render target cannot take a copy of the view cache; frames are drawn whole");
        _unsupported = true;
        return _plan;
    }
    _oldSpriteBaked = _spriteBaked;
    SplitDraws(list, target, view, draws, true);
    _oldUiBaked.swap(_uiBaked);
    PlanUi(list.ui);
    _plan.patchCache = hadCache && PlanCachePatch(list, target, view, draws, shadows);
    KeepCacheState(list, view, draws, shadows);
    _valid = true;
    _plan.drawCache = true;
    stats.viewCacheDrawn = true;
    UseCache(stats);
    return _plan;
}

void ViewCachePlanner::KeepCacheState(const RenderList& list, const FrameView& view, const FrameDraws& draws,
                                      const ShadowPlanner& shadows) {
    _drawnFrom.key = _key;
    _drawnFrom.keyGlobals = _keyGlobals;
    _drawnFrom.fadeGlobals = _fadeGlobals;
    _drawnFrom.hasTranslucent = !_cachedTranslucent.empty();
    _drawnFrom.snapshot = draws.snapshot;
    _drawnFrom.ui = list.ui;
    _drawnFrom.sprites = list.sprites;
    _drawnFrom.screens = draws.screenRects;
    _drawnFrom.bounds = draws.bounds;
    _drawnFrom.movingCasters = shadows.MovingCasters();
    _drawnFrom.hasShadows = view.hasShadows;
    _drawnFrom.casterDraws = shadows.CasterDraws();
    _drawnFrom.lightViewProjection = shadows.Map().LightViewProjection();
}

bool ViewCachePlanner::PlanCachePatch(const RenderList& list, const RenderTarget& target,
                                      const FrameView& view, const FrameDraws& draws,
                                      const ShadowPlanner& shadows) {
    const std::vector<std::uint8_t>& oldUiBaked = _oldUiBaked;
    const std::vector<bool>& oldInCache = _oldInCache;
    // The cache's pixels outside the patch must be those a whole redraw would give: the view,
    // the lights, the target and the programs' values as they were, the draws and interface
    // elements in the same places of the list, and the static shadows seen the same way.
    ViewKey cached = _drawnFrom.key;
    cached.staticLayer = _key.staticLayer;
    if (!SameKey(_key, _keyGlobals, cached, _drawnFrom.keyGlobals) ||
        draws.snapshot.Count() != _drawnFrom.snapshot.Count() || oldInCache.size() != _inCache.size() ||
        list.ui.Elements().size() != _drawnFrom.ui.Elements().size() ||
        oldUiBaked.size() != _uiBaked.size() || view.hasShadows != _drawnFrom.hasShadows) {
        return false;
    }
    const bool newLayer = view.hasShadows && _key.staticLayer != _drawnFrom.key.staticLayer;
    if (newLayer && !SameBits(shadows.Map().LightViewProjection(), _drawnFrom.lightViewProjection)) {
        return false;
    }
    // The faded programs' values reach every faded draw the cache held.
    const bool fadeChanged = _fadeGlobals != _drawnFrom.fadeGlobals;
    Vec4 patch = NO_RECTANGLE;
    // Draws that left the cache or changed in it are wiped where they were; those that joined
    // it or changed are drawn where they are.
    for (std::size_t i = 0; i < _inCache.size(); ++i) {
        const bool faded =
            ShaderLibrary::Get(_drawnFrom.snapshot.Shader(i)).kind == ShaderKind::LitTranslucent;
        const bool changed = !draws.snapshot.Same(i, _drawnFrom.snapshot) || (fadeChanged && faded);
        if (oldInCache[i] && (!_inCache[i] || changed)) {
            AddToPatch(patch, _plan.patchParts, target, _drawnFrom.screens[i]);
        }
        if (_inCache[i] && (!oldInCache[i] || changed)) {
            AddToPatch(patch, _plan.patchParts, target, draws.screenRects[i]);
        }
    }
    // A static layer drawn again changes the shadows of the draws that joined it, left it or
    // changed in it, where they were and where they are.
    if (newLayer) {
        _wasStatic.assign(_inCache.size(), false);
        _isStatic.assign(_inCache.size(), false);
        for (std::size_t k = 0; k < _drawnFrom.casterDraws.size() && k < _drawnFrom.movingCasters.size();
             ++k) {
            _wasStatic[_drawnFrom.casterDraws[k]] = !_drawnFrom.movingCasters[k];
        }
        for (std::size_t k = 0; k < shadows.CasterDraws().size() && k < shadows.MovingCasters().size(); ++k) {
            _isStatic[shadows.CasterDraws()[k]] = !shadows.MovingCasters()[k];
        }
        const float floor = shadows.ReceiverFloor();
        for (std::size_t i = 0; i < _inCache.size(); ++i) {
            if (_wasStatic[i] == _isStatic[i] &&
                (!_wasStatic[i] || draws.snapshot.Same(i, _drawnFrom.snapshot))) {
                continue;
            }
            if (_wasStatic[i]) {
                AddToPatch(patch, _plan.patchParts, target, ShadowRect(_drawnFrom.bounds[i], floor, view));
            }
            if (_isStatic[i]) {
                AddToPatch(patch, _plan.patchParts, target, ShadowRect(draws.bounds[i], floor, view));
            }
        }
    }
    // Sprites likewise; the list's sprites come and go (a footprint, the floor areas' lines).
    // One that only joins the cache is drawn over it where it lies (PlanSpritesJoining).
    const std::size_t sprites = std::max(list.sprites.size(), _drawnFrom.sprites.size());
    _spritesJoining.assign(list.sprites.size(), 0);
    for (std::size_t i = 0; i < sprites; ++i) {
        const bool wasBaked =
            i < _oldSpriteBaked.size() && i < _drawnFrom.sprites.size() && _oldSpriteBaked[i] != 0;
        const bool isBaked = i < _spriteBaked.size() && _spriteBaked[i] != 0;
        const bool changed = i >= list.sprites.size() || i >= _drawnFrom.sprites.size() ||
                             !SameSprite(list.sprites[i], _drawnFrom.sprites[i]);
        if (isBaked && !wasBaked) {
            _spritesJoining[i] = 1;
            continue;
        }
        // A line's parts hug it, far closer than its bounding box.
        const auto patchSprite = [&](const SpriteDraw& sprite) {
            patch = Union(patch, SpriteRect(sprite, view));
            AddSpriteParts(sprite, target, view, _plan.patchParts);
        };
        if (wasBaked && (!isBaked || changed)) {
            patchSprite(_drawnFrom.sprites[i]);
        }
        if (isBaked && changed) {
            patchSprite(list.sprites[i]);
        }
    }
    // Interface elements likewise, by their pixel bounds.
    const auto toDevice = [&](const Vec4& pixels) {
        const Vec2 size(static_cast<float>(target.width), static_cast<float>(target.height));
        return Vec4(Vec2(pixels.x, pixels.y) / size * 2.0f - 1.0f,
                    Vec2(pixels.z, pixels.w) / size * 2.0f - 1.0f);
    };
    const std::vector<UiElement>& elements = list.ui.Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const bool changed = !list.ui.SameElement(i, _drawnFrom.ui);
        if (oldUiBaked[i] != 0 && (_uiBaked[i] == 0 || changed)) {
            AddToPatch(patch, _plan.patchParts, target,
                       toDevice(UiLayer::BoundsOf(_drawnFrom.ui.Elements()[i])));
        }
        if (_uiBaked[i] != 0 && (oldUiBaked[i] == 0 || changed)) {
            AddToPatch(patch, _plan.patchParts, target, toDevice(UiLayer::BoundsOf(elements[i])));
        }
    }
    const Vec4 joining = PlanSpritesJoining(list, target, view, patch);
    _plan.cachePatch = patch.x > patch.z ? PixelRect{} : PixelRectOf(glm::clamp(patch, -1.0f, 1.0f), target);
    _plan.spritesJoined =
        joining.x > joining.z ? PixelRect{} : PixelRectOf(glm::clamp(joining, -1.0f, 1.0f), target);
    // Parts far apart (a rug's two ends, a picture across the room) leave most of their bounding
    // box unchanged; the stencil keeps the patch's shading to the parts for the price of a few clears.
    const std::int64_t boxArea = std::int64_t{_plan.cachePatch.width} * _plan.cachePatch.height;
    _plan.patchMasked = _cache.HasStencil() && _plan.patchParts.Rects().size() > 1 &&
                        _plan.patchParts.Area() * 4 < boxArea * 3;
    return true;
}

Vec4 ViewCachePlanner::PlanSpritesJoining(const RenderList& list, const RenderTarget& target,
                                          const FrameView& view, Vec4& patch) {
    // A sprite that joins the cache lands on what the cache holds, as in a whole redraw, except
    // where something drawn after sprites lies under it: a cached faded draw, a baked interface
    // element that shows or a sprite later in the list that the cache already holds. Those places join the
    // patch, which is drawn after the sprites and redraws inside itself whatever it covers.
    const std::vector<UiElement>& elements = list.ui.Elements();
    const Vec2 size(static_cast<float>(target.width), static_cast<float>(target.height));
    const auto patchOverlap = [&](const Vec4& a, const Vec4& b) {
        if (Overlap(a, b)) {
            AddToPatch(patch, _plan.patchParts, target,
                       Vec4(glm::max(Vec2(a), Vec2(b)), glm::min(Vec2(a.z, a.w), Vec2(b.z, b.w))));
        }
    };
    Vec4 joining = NO_RECTANGLE;
    for (std::size_t i = 0; i < _spritesJoining.size(); ++i) {
        if (_spritesJoining[i] == 0) {
            continue;
        }
        const Vec4 rect = SpriteRect(list.sprites[i], view);
        joining = Union(joining, rect);
        AddSpriteParts(list.sprites[i], target, view, _plan.joinedParts);
        for (const DrawKey& faded : _cachedTranslucent) {
            patchOverlap(rect, faded.screen);
        }
        for (std::size_t j = i + 1; j < list.sprites.size(); ++j) {
            if (j < _oldSpriteBaked.size() && _oldSpriteBaked[j] != 0 && _spriteBaked[j] != 0) {
                patchOverlap(rect, SpriteRect(list.sprites[j], view));
            }
        }
        for (std::size_t e = 0; e < elements.size(); ++e) {
            if (_uiBaked[e] != 0 && !UiLayer::Invisible(elements[e])) {
                const Vec4 pixels = UiLayer::BoundsOf(elements[e]);
                patchOverlap(rect, Vec4(Vec2(pixels.x, pixels.y) / size * 2.0f - 1.0f,
                                        Vec2(pixels.z, pixels.w) / size * 2.0f - 1.0f));
            }
        }
    }
    return joining;
}

void ViewCachePlanner::AddSpriteParts(const SpriteDraw& sprite, const RenderTarget& target,
                                      const FrameView& view, PixelRegion& parts) {
    // A long thin sprite (a line along the floor) crossing the screen covers a sliver of its
    // bounding box; in pieces along its length the parts stay close to it.
    const bool alongX = sprite.size.x >= sprite.size.y;
    const float length = alongX ? sprite.size.x : sprite.size.y;
    const float across = std::max(alongX ? sprite.size.y : sprite.size.x, 1e-6f);
    if (sprite.orientation == SpriteOrientation::Billboard || length < 4.0f * across) {
        parts.Add(PixelRectOf(glm::clamp(SpriteRect(sprite, view), -1.0f, 1.0f), target));
        return;
    }
    constexpr int PIECES = 8;
    const Vec3 axis = Vec3(sprite.world[alongX ? 0 : 1]) * (length / PIECES);
    const Vec3 side = Vec3(sprite.world[alongX ? 1 : 0]) * across;
    const Vec3 extents = 0.5f * (glm::abs(axis) + glm::abs(side));
    const Vec3 first = Vec3(sprite.world[3]) - axis * (0.5f * (PIECES - 1));
    for (int piece = 0; piece < PIECES; ++piece) {
        const Vec4 device = DrawOrder::ScreenRectangle(
            view.viewProjection, AxisBox{first + axis * static_cast<float>(piece), extents});
        parts.Add(PixelRectOf(glm::clamp(device, -1.0f, 1.0f), target));
    }
}

void ViewCachePlanner::UseCache(RenderStats& stats) {
    _plan.useCache = true;
    _uiLive.resize(_uiBaked.size());
    for (std::size_t i = 0; i < _uiBaked.size(); ++i) {
        _uiLive[i] = _uiBaked[i] == 0 ? 1 : 0;
        _liveCount += _uiLive[i];
        stats.cachedUiElements += _uiBaked[i];
    }
    _liveCount += _liveOpaque.size() + _liveTranslucent.size();
    _spriteLive.resize(_spriteBaked.size());
    for (std::size_t i = 0; i < _spriteBaked.size(); ++i) {
        _spriteLive[i] = _spriteBaked[i] == 0 ? 1 : 0;
        _liveCount += _spriteLive[i];
        stats.cachedSprites += _spriteBaked[i];
    }
    stats.cachedDraws = static_cast<int>(_cachedOpaque.size() + _cachedTranslucent.size());
}

void ViewCachePlanner::SplitDraws(const RenderList& list, const RenderTarget& target, const FrameView& view,
                                  const FrameDraws& draws, bool planning) {
    // Draws split into the cached ones and those drawn over the copy; both keep their order.
    // The renderer draws the latter in place of the frame's lists only once the cache is known
    // to be used.
    _cachedOpaque.clear();
    _liveOpaque.clear();
    _redrawOpaque.clear();
    for (const DrawKey& key : draws.opaque) {
        (_inCache[key.index] ? _cachedOpaque : _liveOpaque).push_back(key);
    }
    PlanShadowRegion(view, draws);
    _spritesHold = SplitSprites(list, view, draws, planning);
    _plan.meshRect = MeshRect(list, view);
    if (planning) {
        PlanTranslucent(draws);
    }
    _cachedTranslucent.clear();
    _liveTranslucent.clear();
    Vec4 live = _plan.meshRect;
    for (const DrawKey& key : draws.translucent) {
        if (_inCache[key.index]) {
            _cachedTranslucent.push_back(key);
        } else {
            _liveTranslucent.push_back(key);
            live = Union(live, key.screen);
        }
    }
    // Everything drawn over the copy uses the depth test, so the depth is copied where it lands.
    _plan.liveRect = live.x > live.z ? PixelRect{} : PixelRectOf(glm::clamp(live, -1.0f, 1.0f), target);
    // The same, draw by draw: the faded items a carpet passes under stand apart.
    _plan.liveParts.Clear();
    const auto addPart = [&](const Vec4& device) {
        if (device.x <= device.z && device.y <= device.w) {
            _plan.liveParts.Add(PixelRectOf(glm::clamp(device, -1.0f, 1.0f), target));
        }
    };
    for (const DrawKey& key : _liveOpaque) {
        addPart(key.screen);
    }
    if (!_redrawOpaque.empty()) {
        addPart(_plan.shadowRegion);
    }
    for (std::size_t i = 0; i < list.sprites.size(); ++i) {
        if (i >= _spriteBaked.size() || _spriteBaked[i] == 0) {
            AddSpriteParts(list.sprites[i], target, view, _plan.liveParts);
        }
    }
    for (const DrawKey& key : _liveTranslucent) {
        addPart(key.screen);
    }
}

void ViewCachePlanner::PlanTranslucent(const FrameDraws& draws) {
    _fadedDeferred = false;
    Vec4 joined = NO_RECTANGLE; // around the faded draws that join the cache
    const Vec2 screen(static_cast<float>(_key.target.width), static_cast<float>(_key.target.height));
    // A faded draw can go into the cache when what is drawn over the copy keeps clear of it:
    // no solid draw, sprite or moving shadow reaches it (they belong under it), and no faded
    // draw farther away overlaps it (that one belongs under it too). Farthest first, so every
    // farther draw is decided when a nearer one is.
    _byDepth.clear();
    for (std::uint32_t i = 0; i < draws.translucent.size(); ++i) {
        _byDepth.push_back(i);
    }
    std::sort(_byDepth.begin(), _byDepth.end(), [&draws](std::uint32_t a, std::uint32_t b) {
        return std::tie(draws.translucent[b].depth, a) < std::tie(draws.translucent[a].depth, b);
    });
    for (std::size_t n = 0; n < _byDepth.size(); ++n) {
        const DrawKey& draw = draws.translucent[_byDepth[n]];
        if (!_inCache[draw.index]) {
            continue;
        }
        bool live = Overlap(draw.screen, _plan.meshRect);
        for (std::size_t m = 0; !live && m < n; ++m) {
            const DrawKey& farther = draws.translucent[_byDepth[m]];
            live = !_inCache[farther.index] && Overlap(draw.screen, farther.screen);
        }
        // Faded draws joining the cache (every faded item, once a carpet's fade has ended) join
        // a part of the screen at a time: one frame patching the cache under all of them would
        // stall. The others wait for a later frame, drawn over the copy as before.
        const bool joining = !live && (draw.index >= _oldInCache.size() || !_oldInCache[draw.index]);
        if (joining) {
            const Vec4 box = glm::clamp(Union(joined, draw.screen), -1.0f, 1.0f);
            if ((box.z - box.x) * (box.w - box.y) * 0.25f * screen.x * screen.y > FADED_JOIN_PIXELS &&
                joined.x <= joined.z) {
                live = true;
                _fadedDeferred = true;
            } else {
                joined = Union(joined, draw.screen);
            }
        }
        _inCache[draw.index] = !live;
    }
}

bool ViewCachePlanner::TranslucentHolds() const {
    for (const DrawKey& cached : _cachedTranslucent) {
        if (Overlap(cached.screen, _plan.meshRect)) {
            return false;
        }
        for (const DrawKey& live : _liveTranslucent) {
            if (live.depth >= cached.depth && Overlap(cached.screen, live.screen)) {
                return false;
            }
        }
    }
    return true;
}

bool ViewCachePlanner::UiHolds(const UiLayer& ui) const {
    // The interface elements baked into the cache must be as they were, and nothing drawn
    // over the copy (meshes or live elements) may reach them, since it would land on top.
    const std::vector<UiElement>& elements = ui.Elements();
    if (elements.size() != _uiBaked.size()) {
        return false;
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (_uiBaked[i] == 0) {
            continue;
        }
        const Vec4 bounds = UiLayer::BoundsOf(elements[i]);
        if (!ui.SameElement(i, _drawnFrom.ui) || OverlapsPixels(bounds, _plan.liveRect)) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (_uiBaked[j] == 0 && Overlap(bounds, UiLayer::BoundsOf(elements[j]))) {
                return false;
            }
        }
    }
    return true;
}

void ViewCachePlanner::PlanUi(const UiLayer& ui) {
    // Elements still since the last frame go into the cache unless something drawn over the
    // copy reaches them, or an earlier element that stays live does (it must stay under them).
    const std::vector<UiElement>& elements = ui.Elements();
    _uiBaked.assign(elements.size(), 0);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Vec4 bounds = UiLayer::BoundsOf(elements[i]);
        bool live = !ui.SameElement(i, _last.ui) || OverlapsPixels(bounds, _plan.liveRect);
        for (std::size_t j = 0; !live && j < i; ++j) {
            live = _uiBaked[j] == 0 && Overlap(bounds, UiLayer::BoundsOf(elements[j]));
        }
        _uiBaked[i] = live ? 0 : 1;
    }
}

void ViewCachePlanner::PlanShadowRegion(const FrameView& view, const FrameDraws& draws) {
    // The moving casters' shadows on cached receivers: the casters' box swept along the
    // light down to the lowest cached receiver.
    AxisBox movers;
    bool none = true;
    float floor = 1e30f;
    for (std::size_t i = 0; i < _movingDraws.size(); ++i) {
        if (_movingDraws[i]) {
            Merge(movers, draws.bounds[i], none);
        }
    }
    for (const DrawKey& key : _cachedOpaque) {
        if (key.receives) {
            floor = std::min(floor, draws.bounds[key.index].Min().y);
        }
    }
    if (none || floor == 1e30f || !view.hasShadows) {
        return;
    }
    const Vec4 region = ShadowRect(movers, floor, view);
    _plan.shadowRegion = region;
    for (const DrawKey& key : _cachedOpaque) {
        if (key.receives && Overlap(key.screen, region)) {
            _redrawOpaque.push_back(key);
        }
    }
}

Vec4 ViewCachePlanner::ShadowRect(const AxisBox& caster, float floor, const FrameView& view) const {
    const Vec3 direction = glm::normalize(_key.light.direction);
    if (direction.y > -0.05f) {
        return Vec4(-1.0f, -1.0f, 1.0f, 1.0f); // a grazing light throws shadows across the room
    }
    Vec4 region = NO_RECTANGLE;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                        (corner & 4) ? 1.0f : -1.0f);
        const Vec3 point = caster.center + caster.extents * sign;
        const Vec3 landed = point + direction * (std::max(0.0f, point.y - floor) / -direction.y);
        const AxisBox both = AxisBox::FromMinMax(glm::min(point, landed), glm::max(point, landed));
        region = Union(region, DrawOrder::ScreenRectangle(view.viewProjection, both));
    }
    return region;
}

Vec4 ViewCachePlanner::MeshRect(const RenderList& list, const FrameView& view) const {
    // Where solid draws, sprites and moving shadows land over the copy.
    Vec4 drawn = NO_RECTANGLE;
    for (const DrawKey& key : _liveOpaque) {
        drawn = Union(drawn, key.screen);
    }
    if (!_redrawOpaque.empty()) {
        drawn = Union(drawn, _plan.shadowRegion);
    }
    for (std::size_t i = 0; i < list.sprites.size(); ++i) {
        if (i >= _spriteBaked.size() || _spriteBaked[i] == 0) {
            drawn = Union(drawn, SpriteRect(list.sprites[i], view));
        }
    }
    return drawn;
}

Vec4 ViewCachePlanner::SpriteRect(const SpriteDraw& sprite, const FrameView& view) {
    const float reach = 0.5f * std::max(sprite.size.x, sprite.size.y);
    const Vec3 center(sprite.world[3]);
    const Vec3 extents = sprite.orientation == SpriteOrientation::Billboard
                             ? Vec3(reach)
                             : glm::abs(Vec3(sprite.world[0])) * (0.5f * sprite.size.x) +
                                   glm::abs(Vec3(sprite.world[1])) * (0.5f * sprite.size.y);
    return DrawOrder::ScreenRectangle(view.viewProjection, AxisBox{center, extents});
}

bool ViewCachePlanner::SpriteBakeable(const SpriteDraw& sprite, const Vec4& rect, const FrameView& view,
                                      const FrameDraws& draws) const {
    // Baked into the cache, a sprite lies under whatever is drawn over the copy. That is right
    // for a live solid draw wholly above it (a lifted item over the floor's lines, seen from
    // above); one that could be behind it, or a sprite that shows through what hides it,
    // stays live.
    if (sprite.hiddenOpacity > 0.0f) {
        return false;
    }
    const float top = sprite.world[3].y + glm::abs(sprite.world[0].y) * (0.5f * sprite.size.x) +
                      glm::abs(sprite.world[1].y) * (0.5f * sprite.size.y);
    for (const DrawKey& key : _liveOpaque) {
        const float bottom = draws.bounds[key.index].Min().y;
        if (Overlap(rect, key.screen) && (bottom < top || view.cameraPosition.y <= bottom)) {
            return false;
        }
    }
    return true;
}

bool ViewCachePlanner::SplitSprites(const RenderList& list, const FrameView& view, const FrameDraws& draws,
                                    bool planning) {
    const std::vector<SpriteDraw>& sprites = list.sprites;
    if (planning) {
        _spriteBaked.assign(sprites.size(), 0);
    } else if (_spriteBaked.size() != sprites.size()) {
        // Kept as the cache was drawn: its patch reads them to wipe the sprites that left the
        // list (the floor areas' lines at a release).
        return false;
    }
    bool holds = true;
    Vec4 liveSprites = NO_RECTANGLE; // an earlier live sprite belongs under a later one
    // Sprites that came with this frame (the floor areas' lines come with a lift, in the frame
    // that takes the lifted item out of the cache) are cached at once: they stay while the item
    // is held, and a patch of their own in the next frame would cost as much again.
    const bool arrived = sprites.size() != _last.sprites.size();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const Vec4 rect = SpriteRect(sprites[i], view);
        const bool still = i < _last.sprites.size() && SameSprite(sprites[i], _last.sprites[i]);
        const bool live = !SpriteBakeable(sprites[i], rect, view, draws) || Overlap(rect, liveSprites);
        if (planning) {
            _spriteBaked[i] = live || !(still || arrived) ? 0 : 1;
        } else if (_spriteBaked[i] != 0 && (live || i >= _drawnFrom.sprites.size() ||
                                            !SameSprite(sprites[i], _drawnFrom.sprites[i]))) {
            holds = false;
        } else if (_spriteBaked[i] == 0 && still && !live) {
            // A live sprite that keeps still (the floor areas' lines while an item is held) is
            // worth a patch of the cache.
            holds = false;
        }
        if (_spriteBaked[i] == 0) {
            liveSprites = Union(liveSprites, rect);
        }
    }
    return holds;
}

PixelRect ViewCachePlanner::DrawnOver(const RenderList& list, const RenderTarget& target,
                                      PixelRegion& parts) const {
    PixelRect drawn = _plan.liveRect;
    parts = _plan.liveParts;
    const std::vector<UiElement>& elements = list.ui.Elements();
    for (std::size_t i = 0; i < elements.size() && i < _uiLive.size(); ++i) {
        if (_uiLive[i] == 0) {
            continue;
        }
        const Vec4 bounds = UiLayer::BoundsOf(elements[i]);
        const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
        const int bottom = std::max(0, static_cast<int>(std::floor(bounds.y)));
        const int right = std::min(target.width, static_cast<int>(std::ceil(bounds.z)));
        const int top = std::min(target.height, static_cast<int>(std::ceil(bounds.w)));
        drawn = PixelRect::Bounding(drawn, PixelRect{left, bottom, right - left, top - bottom});
        parts.Add(PixelRect{left, bottom, right - left, top - bottom});
    }
    return drawn;
}

void ViewCachePlanner::ChangedSinceLast(const RenderList& list, const RenderTarget& target,
                                        const FrameView& view, const FrameDraws& draws,
                                        PixelRegion& changed) {
    const auto add = [&](const Vec4& device) {
        if (device.x <= device.z && device.y <= device.w) {
            changed.Add(PixelRectOf(glm::clamp(device, -1.0f, 1.0f), target));
        }
    };
    // Draws over the copy that came, went or changed, where they were and where they are; a
    // fade changes every faded one.
    const bool fadeKept = _fadeGlobals == _last.fadeGlobals;
    const std::size_t count = std::max(_liveDraws.size(), _last.liveDraws.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool isLive = i < _liveDraws.size() && _liveDraws[i] != 0;
        const bool wasLive = i < _last.liveDraws.size() && _last.liveDraws[i] != 0;
        if (!isLive && !wasLive) {
            continue;
        }
        const bool faded =
            i < list.meshes.size() &&
            ShaderLibrary::Get(list.meshes[i].material.shader).kind == ShaderKind::LitTranslucent;
        const bool same = isLive && wasLive && draws.snapshot.Same(i, _last.snapshot) && (fadeKept || !faded);
        if (!same && isLive) {
            add(draws.screenRects[i]);
        }
        if (!same && wasLive && i < _last.screens.size()) {
            add(_last.screens[i]);
        }
    }
    // Moving shadows, where they can fall now and could before.
    if (!_redrawOpaque.empty()) {
        add(_plan.shadowRegion);
    }
    if (_last.redrewReceivers) {
        add(_last.shadowRegion);
    }
    // Sprites and interface elements over the copy, likewise.
    const std::size_t sprites = std::max(list.sprites.size(), _last.sprites.size());
    for (std::size_t i = 0; i < sprites; ++i) {
        const bool isLive = i < list.sprites.size() && i < _spriteLive.size() && _spriteLive[i] != 0;
        const bool wasLive =
            i < _last.sprites.size() && i < _last.spriteLive.size() && _last.spriteLive[i] != 0;
        const bool same = isLive && wasLive && SameSprite(list.sprites[i], _last.sprites[i]);
        // One drawn over the last frame that joins the cache as it was lands on the same
        // pixels, and those are in the patch's joined parts, which hug a line far closer than
        // its bounding box.
        const bool joinedAsItWas = wasLive && !isLive && _plan.patchCache && i < _spritesJoining.size() &&
                                   _spritesJoining[i] != 0 && SameSprite(list.sprites[i], _last.sprites[i]);
        if (!same && isLive) {
            AddSpriteParts(list.sprites[i], target, view, changed);
        }
        if (!same && wasLive && !joinedAsItWas) {
            AddSpriteParts(_last.sprites[i], target, view, changed);
        }
    }
    const Vec2 size(static_cast<float>(target.width), static_cast<float>(target.height));
    const auto addElement = [&](const UiElement& element) {
        const Vec4 pixels = UiLayer::BoundsOf(element);
        add(Vec4(Vec2(pixels.x, pixels.y) / size * 2.0f - 1.0f,
                 Vec2(pixels.z, pixels.w) / size * 2.0f - 1.0f));
    };
    const std::vector<UiElement>& elements = list.ui.Elements();
    const std::vector<UiElement>& lastElements = _last.ui.Elements();
    for (std::size_t i = 0; i < std::max(elements.size(), lastElements.size()); ++i) {
        const bool isLive = i < elements.size() && i < _uiLive.size() && _uiLive[i] != 0;
        const bool wasLive = i < lastElements.size() && i < _last.uiLive.size() && _last.uiLive[i] != 0;
        const bool same = isLive && wasLive && i < lastElements.size() && list.ui.SameElement(i, _last.ui);
        if (!same && isLive) {
            addElement(elements[i]);
        }
        if (!same && wasLive) {
            addElement(lastElements[i]);
        }
    }
    if (_plan.patchCache) {
        changed.Add(_plan.patchParts);
        changed.Add(_plan.joinedParts);
    }
}

bool ViewCachePlanner::Copy(const RenderList& list, const RenderTarget& target, const FrameView& view,
                            const FrameDraws& draws, RenderStats& stats) {
    PixelRegion drawnOverParts;
    const PixelRect drawnOver = DrawnOver(list, target, drawnOverParts);
    // A target that still holds the last frame, made of this very cache, differs from the
    // cache only where that frame drew over it.
    const bool holdsLast = target.keepsPixels && _last.fromCache && (!_plan.drawCache || _plan.patchCache) &&
                           _last.target.framebuffer == target.framebuffer &&
                           _last.target.width == target.width && _last.target.height == target.height;
    bool copied = false;
    if (holdsLast) {
        // Only around what changed since that frame is the copy taken and drawn over; outside
        // it the target keeps the last frame's pixels, the unchanged draws over the copy with them.
        stats.changedParts.Clear();
        ChangedSinceLast(list, target, view, draws, stats.changedParts);
        const PixelRect restore = stats.changedParts.Bounds();
        copied = restore.Empty() || _cache.CopyInto(target, restore, restore);
        stats.changed = restore;
        _plan.liveScissor = restore;
        _plan.limitLive = true;
    } else {
        copied = _cache.CopyInto(target, PixelRect{0, 0, target.width, target.height}, _plan.liveRect);
    }
    _last.drawnOver = drawnOver;
    _last.drawnOverParts = drawnOverParts;
    return copied;
}

void ViewCachePlanner::CopyInto(const RenderList& list, const RenderTarget& target, const FrameView& view,
                                const FrameDraws& draws, RenderStats& stats) {
    _liveDraws.assign(list.meshes.size(), 0);
    for (const DrawKey& key : _liveOpaque) {
        _liveDraws[key.index] = 1;
    }
    for (const DrawKey& key : _liveTranslucent) {
        _liveDraws[key.index] = 1;
    }
    if (_plan.useCache && !Copy(list, target, view, draws, stats)) {
        // Prepare tried a copy into this target, so this is not expected; the frames after
        // this one are drawn whole.
        Log::Warning(
            "the GL refused to copy the view cache into the target; frames are drawn whole from now on");
        _unsupported = true;
        _valid = false;
        _plan.useCache = false;
        _plan.limitLive = false;
    }
    _last.fromCache = _plan.useCache;
    _last.target = target;
    // What the frame drew over the copy, for the next one to tell what changed.
    if (_plan.useCache) {
        _last.liveDraws.assign(_liveDraws.begin(), _liveDraws.end());
    } else {
        _last.liveDraws.clear();
    }
    _last.screens.assign(draws.screenRects.begin(), draws.screenRects.end());
    _last.spriteLive.assign(_spriteLive.begin(), _spriteLive.end());
    _last.uiLive.assign(_uiLive.begin(), _uiLive.end());
    _last.shadowRegion = _plan.shadowRegion;
    _last.redrewReceivers = _plan.useCache && !_redrawOpaque.empty();
}

void ViewCachePlanner::EndFrame(const RenderList& list, DrawSnapshot& snapshot) {
    _last.snapshot.Swap(snapshot);
    std::swap(_last.key, _key);
    _last.keyGlobals.swap(_keyGlobals);
    _last.fadeGlobals.swap(_fadeGlobals);
    _last.ui = list.ui;
    _last.sprites = list.sprites;
}

} // namespace furnish
