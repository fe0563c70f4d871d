#pragma once

// The game's busiest view as the renderer sees it: the living room's floor,
// walls and trim, about twenty-five items of a few primitives each, the
// cardboard box at the front and the game screen's buttons, seen from the
// game camera at phone resolution. Placement cells and colliders are not in
// it, because the game does not draw them. Part sizes and colours are those of
// the content's item templates, so the pixels the benchmark pays for are the
// ones a player sees.

#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderList.h"

#include <cstddef>
#include <vector>

namespace furnish {

struct RoomPart;

// What the room is doing in a frame.
enum class RoomActivity {
    AtRest,       // nothing moves: the shadow casters stay as they were
    DraggingItem, // the sofa is lifted and follows the finger, its footprint below it
    DraggingRug,  // a rug is dragged and the other items stand faded
};

// Which draws take part in shadows.
enum class ShadowRoles {
    Everything,        // every draw casts and receives, the render list's defaults
    ItemsOntoTheFloor, // items cast, the floor and the rugs on it receive, the room's shell does neither
};

class FurnishedRoomScene {
public:
    // Builds the room's draws; the library must hold the built-in meshes and outlive the scene.
    FurnishedRoomScene(const MeshLibrary& meshes, RoomActivity activity, ShadowRoles roles);

    // Fills the list with the room at a moment of the activity (seconds since it began).
    void Fill(RenderList& list, float seconds) const;
    // Mesh draws a frame holds.
    std::size_t DrawCount() const { return _draws.size(); }

private:
    void AddItem(const RoomPart* parts, std::size_t count, Vec3 position, float yawDegrees);
    void AddInterface(RenderList& list) const;

    const MeshLibrary& _meshes;
    RoomActivity _activity;
    std::vector<MeshDraw> _draws;
    std::size_t _liftedFirst = 0; // draws of the item that follows the finger
    std::size_t _liftedCount = 0;
    Vec3 _liftedRest{0.0f};
};

} // namespace furnish
