#pragma once

// Decides each frame what the sun's shadow map needs: nothing while no caster and not
// the light changed; only the moving casters (an item being dragged) while the static
// layer still holds; or the static layer too, fitted around where shadows can land. It
// owns the map and the record of what the map shows; the renderer draws the runs it lays
// out for the casters.

#include "engine/render/InstanceBuffer.h"
#include "engine/render/InstanceRun.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderList.h"
#include "engine/render/ShadowCasterSet.h"
#include "engine/render/ShadowMap.h"

#include <cstdint>
#include <vector>

namespace furnish {

// What the shadow pass of a frame draws.
struct ShadowPass {
    bool drawMap = false;            // the map is drawn (the moving casters at least)
    bool drawStaticLayer = false;    // the casters that keep still are drawn again too
    bool partialStaticLayer = false; // ... only inside staticTexels, where that layer changed
    PixelRect staticTexels;
    bool partialCopy = false; // the static layer is copied into the map only inside copyTexels
    PixelRect copyTexels;
};

class ShadowPlanner {
public:
    // The library must outlive the planner; needs a current context for the map.
    ShadowPlanner(const MeshLibrary& meshes, int mapSize);

    // Starts a frame's casters and receivers.
    void BeginFrame(const Vec3& lightDirection);
    // A draw that throws a shadow, at its position in the render list.
    void AddCaster(std::uint32_t index, const MeshDraw& draw, std::uint32_t revision, const AxisBox& bounds,
                   bool mirrored);
    // A draw that shadows fall on.
    void AddReceiver(const AxisBox& bounds);
    // Whether some casters are kept out of the static layer because they moved.
    bool HasMovingCasters() const;
    // Decides the frame's shadow pass; with `settle`, the moving casters join the static layer.
    ShadowPass Plan(const Vec3& lightDirection, bool hasShadows, bool settle);
    // Lays out the casters' instances for the pass (each in the version of its mesh that
    // suits its size in map texels): the static layer's runs first, then the moving ones.
    void AddCasterRuns(const RenderList& list, InstanceBuffer& instances, const ShadowPass& pass);
    // The map was drawn as planned.
    void MapDrawn();
    // Keeps the frame's casters to tell which move in the next.
    void EndFrame();

    ShadowMap& Map() { return _map; }
    const ShadowMap& Map() const { return _map; }
    // The runs AddCasterRuns laid out, in band order.
    const std::vector<InstanceRun>& CasterRuns() const { return _runs; }
    // Changes whenever the static layer is drawn again.
    std::uint32_t StaticLayerGeneration() const { return _staticLayerGeneration; }
    // By caster: its position in the render list.
    const std::vector<std::uint32_t>& CasterDraws() const { return _casterDraws; }
    // By caster: left out of the static layer (the last planned map's; may be shorter).
    const std::vector<bool>& MovingCasters() const { return _moving; }
    // The lowest point the frame's receivers reach, where shadows land; 0 without receivers.
    float ReceiverFloor() const { return _hasReceivers ? _receiverBounds.Min().y : 0.0f; }

private:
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

    void PlanStaticLayer(const Vec3& lightDirection, bool settle, ShadowPass& pass);
    // Holds a static layer drawn again with the light's view kept to the texels where it changes.
    void PlanStaticTexels(ShadowPass& pass);

    const MeshLibrary& _meshes;
    ShadowMap _map;
    std::vector<CasterKey> _keys;
    std::vector<InstanceRun> _runs;
    ShadowCasterSet _casters;               // this frame's
    ShadowCasterSet _previousCasters;       // the last frame's
    ShadowCasterSet _drawnCasters;          // what the shadow map shows
    ShadowCasterSet _staticCasters;         // the casters when the static layer was drawn
    std::vector<bool> _moving;              // by caster: left out of the static layer
    std::vector<bool> _wasMoving;           // ... of the static layer drawn before
    std::vector<AxisBox> _casterBoxes;      // by caster: this frame's world bounds
    std::vector<AxisBox> _staticBoxes;      // ... when the static layer was drawn
    std::vector<bool> _outsideStaticTexels; // by caster: clear of a partial static pass
    PixelRect _movingTexels;                // where the moving casters lie in the map last drawn
    std::vector<std::uint32_t> _casterDraws;
    std::vector<std::uint32_t> _previousDraws; // by caster of the last frame: its position in the list
    std::vector<std::uint32_t> _staticDraws;   // ... when the static layer was drawn
    std::vector<std::size_t> _matched;         // by caster: the same draw's caster in an earlier set
    std::vector<bool> _staticMatched;          // by caster of the static layer: still a caster
    bool _mapValid = false;
    std::uint32_t _staticLayerGeneration = 0;
    AxisBox _casterBounds;
    bool _noCasters = true;
    AxisBox _receiverBounds; // around this frame's shadow receivers
    bool _hasReceivers = false;
};

} // namespace furnish
