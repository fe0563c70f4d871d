#pragma once

// A footprint cell of a wall item. Its trigger volume senses wall colliders:
// any collider entering it sets the wall-contact flag, any collider leaving it
// clears the flag. Nothing counts the colliders inside, so the latest
// notification wins.

#include "engine/physics/TriggerListener.h"
#include "game/room/PlacementCell.h"

namespace furnish {

class PlacementCellWall : public PlacementCell, public TriggerListener {
public:
    // Declares the base, so references to a PlacementCell accept this kind.
    static void Describe(ComponentType<PlacementCellWall>& type);

    // Whether the latest trigger notification was an enter; false at creation.
    bool IsOnWall() const { return _isOnWall; }

    // A collider began to overlap the cell's trigger volume: the cell touches a wall.
    void OnTriggerEnter(const Ref<BoxCollider>& other) override;
    // A collider stopped overlapping it: the cell no longer touches a wall.
    void OnTriggerExit(const Ref<BoxCollider>& other) override;

private:
    bool _isOnWall = false;
};

} // namespace furnish
