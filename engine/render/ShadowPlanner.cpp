#include "engine/render/ShadowPlanner.h"

#include "engine/render/RenderGeometry.h"

#include <algorithm>
#include <tuple>

namespace furnish {

namespace {

constexpr std::size_t NO_CASTER = SIZE_MAX;

// By caster, the position of the caster of the same render-list draw in an earlier set, or
// NO_CASTER. Items that fade stop casting without moving, so casters are matched by their
// draw, not by their position among the casters. Both lists rise: casters are added in the
// order of the list.
void MatchDraws(const std::vector<std::uint32_t>& draws, const std::vector<std::uint32_t>& earlier,
                std::vector<std::size_t>& matched) {
    matched.assign(draws.size(), NO_CASTER);
    std::size_t k = 0;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        while (k < earlier.size() && earlier[k] < draws[i]) {
            ++k;
        }
        if (k < earlier.size() && earlier[k] == draws[i]) {
            matched[i] = k;
        }
    }
}

} // namespace

ShadowPlanner::ShadowPlanner(const MeshLibrary& meshes, int mapSize) : _meshes(meshes), _map(mapSize) {}

void ShadowPlanner::BeginFrame(const Vec3& lightDirection) {
    _keys.clear();
    _casters.Clear();
    _casters.SetLight(lightDirection);
    _casterDraws.clear();
    _casterBoxes.clear();
    _noCasters = true;
    _hasReceivers = false;
}

void ShadowPlanner::AddCaster(std::uint32_t index, const MeshDraw& draw, std::uint32_t revision,
                              const AxisBox& bounds, bool mirrored) {
    Merge(_casterBounds, bounds, _noCasters);
    _keys.push_back({LargestSide(bounds), false, draw.mesh.index, mirrored, index,
                     static_cast<std::uint32_t>(_casters.Count())});
    _casters.Add(draw.mesh.index, revision, draw.world);
    _casterDraws.push_back(index);
    _casterBoxes.push_back(bounds);
}

void ShadowPlanner::AddReceiver(const AxisBox& bounds) {
    bool none = !_hasReceivers;
    Merge(_receiverBounds, bounds, none);
    _hasReceivers = true;
}

bool ShadowPlanner::HasMovingCasters() const {
    return std::find(_moving.begin(), _moving.end(), true) != _moving.end();
}

ShadowPass ShadowPlanner::Plan(const Vec3& lightDirection, bool hasShadows, bool settle) {
    ShadowPass pass;
    // The map of an earlier frame still holds while no caster and not the light changed.
    pass.drawMap = hasShadows && (!(_mapValid && _casters.SameAs(_drawnCasters)) || settle);
    if (pass.drawMap) {
        const bool kept = _mapValid;
        PlanStaticLayer(lightDirection, settle, pass);
        // The map holds the static layer but where the moving casters were drawn over it, and
        // where the static layer changed since: only there is it copied again.
        PixelRect moving;
        for (std::size_t i = 0; i < _casters.Count(); ++i) {
            if (_moving[i]) {
                moving = PixelRect::Bounding(moving, _map.TexelsOf(_casterBoxes[i]));
            }
        }
        if (kept && (!pass.drawStaticLayer || pass.partialStaticLayer)) {
            pass.partialCopy = true;
            pass.copyTexels = PixelRect::Bounding(PixelRect::Bounding(moving, _movingTexels),
                                                  pass.partialStaticLayer ? pass.staticTexels : PixelRect{});
        }
        _movingTexels = moving;
    }
    return pass;
}

void ShadowPlanner::PlanStaticLayer(const Vec3& lightDirection, bool settle, ShadowPass& pass) {
    // The static layer still holds when every caster it shows is where it was and the
    // light's view still frames them all; then only the moving casters are drawn.
    bool layerHolds = _mapValid && _casters.SameLightAndCount(_staticCasters) && _map.Covers(_casterBounds);
    for (std::size_t i = 0; layerHolds && i < _casters.Count(); ++i) {
        layerHolds = _moving[i] || _casters.SameCaster(i, _staticCasters);
    }
    // A scene that kept still for a while folds its moving casters back into the layer.
    pass.drawStaticLayer = !layerHolds || settle;
    if (pass.drawStaticLayer) {
        ++_staticLayerGeneration;
        // Casters that moved since the last frame are likely to move on (an item being
        // dragged), so they stay out of the new static layer, even when they are all there
        // is (a rug dragged while the rest stand faded and cast nothing). Once the scene
        // keeps still for a while they are folded back in.
        _wasMoving.swap(_moving);
        // A caster that has just started casting (an item no longer faded) stands where it
        // stood, so it joins the layer.
        _moving.assign(_casters.Count(), false);
        if (!settle && _casters.SameLight(_previousCasters)) {
            MatchDraws(_casterDraws, _previousDraws, _matched);
            for (std::size_t i = 0; i < _casters.Count(); ++i) {
                _moving[i] =
                    _matched[i] != NO_CASTER && !_casters.SameCaster(i, _previousCasters, _matched[i]);
            }
        }
        // Framed around where shadows can land as well as what throws them, so a caster
        // dragged across the room stays inside the map and the static layer keeps.
        AxisBox framed = _casterBounds;
        bool empty = false;
        if (_hasReceivers) {
            Merge(framed, _receiverBounds, empty);
        }
        // Keeping the view when it still fits keeps the static shadows where they were, so the
        // view cache needs drawing again only where a caster changed (a carpet lifted takes
        // the faded items out of the casters, and puts them back when it is let go).
        if (!_mapValid || !_map.StillFits(lightDirection, framed)) {
            _map.Fit(lightDirection, framed);
        } else if (_casters.SameLight(_staticCasters) && _wasMoving.size() == _staticCasters.Count()) {
            PlanStaticTexels(pass);
        }
        _staticCasters = _casters;
        _staticBoxes = _casterBoxes;
        _staticDraws = _casterDraws;
    }
    for (CasterKey& key : _keys) {
        key.moving = _moving[key.caster];
    }
}

void ShadowPlanner::PlanStaticTexels(ShadowPass& pass) {
    // With the light's view kept, the static layer changes only where a caster joined it, left
    // it or moved in it, where it was and where it is; elsewhere its depth stays right. A caster
    // joins or leaves it also by starting or stopping to cast (an item faded or no longer).
    MatchDraws(_casterDraws, _staticDraws, _matched);
    _staticMatched.assign(_staticCasters.Count(), false);
    PixelRect texels;
    for (std::size_t i = 0; i < _casters.Count(); ++i) {
        const std::size_t k = _matched[i];
        const bool was = k != NO_CASTER && !_wasMoving[k];
        const bool is = !_moving[i];
        const bool same = k != NO_CASTER && _casters.SameCaster(i, _staticCasters, k);
        if (k != NO_CASTER) {
            _staticMatched[k] = true;
        }
        if (was && (!is || !same)) {
            texels = PixelRect::Bounding(texels, _map.TexelsOf(_staticBoxes[k]));
        }
        if (is && (!was || !same)) {
            texels = PixelRect::Bounding(texels, _map.TexelsOf(_casterBoxes[i]));
        }
    }
    for (std::size_t k = 0; k < _staticCasters.Count(); ++k) {
        if (!_staticMatched[k] && !_wasMoving[k]) {
            texels = PixelRect::Bounding(texels, _map.TexelsOf(_staticBoxes[k]));
        }
    }
    pass.partialStaticLayer = true;
    pass.staticTexels = texels;
    // Only the static casters that reach those texels are drawn again.
    _outsideStaticTexels.assign(_casters.Count(), false);
    for (std::size_t i = 0; i < _casters.Count(); ++i) {
        const PixelRect reach = _map.TexelsOf(_casterBoxes[i]);
        _outsideStaticTexels[i] = texels.Empty() || reach.x >= texels.x + texels.width ||
                                  texels.x >= reach.x + reach.width || reach.y >= texels.y + texels.height ||
                                  texels.y >= reach.y + reach.height;
    }
}

void ShadowPlanner::AddCasterRuns(const RenderList& list, InstanceBuffer& instances, const ShadowPass& pass) {
    _runs.clear();
    // The casters get their own instances only in frames that draw the map (only the
    // moving ones when the static layer holds).
    if (!pass.drawMap) {
        return;
    }
    const float texelsPerUnit = 1.0f / _map.TexelWorldSize();
    for (CasterKey& key : _keys) {
        key.mesh = _meshes.DetailFor(MeshHandle{key.mesh}, key.size * texelsPerUnit).index;
    }
    std::sort(_keys.begin(), _keys.end(), [](const CasterKey& a, const CasterKey& b) {
        return std::tie(a.moving, a.mesh, a.mirrored, a.index) <
               std::tie(b.moving, b.mesh, b.mirrored, b.index);
    });
    for (const CasterKey& key : _keys) {
        if (!key.moving &&
            (!pass.drawStaticLayer || (pass.partialStaticLayer && _outsideStaticTexels[key.caster]))) {
            continue;
        }
        const MeshDraw& draw = list.meshes[key.index];
        const auto instance = static_cast<std::uint32_t>(instances.Add(draw.world, draw.material.baseColor));
        const std::uint32_t layer = key.moving ? 1 : 0;
        if (_runs.empty() || _runs.back().mesh.index != key.mesh || _runs.back().mirrored != key.mirrored ||
            _runs.back().band != layer) {
            _runs.push_back({MeshHandle{key.mesh}, key.mirrored, false, instance, 0, layer});
        }
        ++_runs.back().count;
    }
}

void ShadowPlanner::MapDrawn() {
    _drawnCasters = _casters;
    _mapValid = true;
}

void ShadowPlanner::EndFrame() {
    _previousCasters.Swap(_casters);
    _previousDraws = _casterDraws;
}

} // namespace furnish
