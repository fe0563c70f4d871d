#pragma once

// Items placed against a wall: every footprint cell must touch a wall where the
// item stands now, and the floor cells below must hold no other wall item. An
// item led against a wall turns to hang on it, its back to the wall, whichever
// way it faced before.

#include "game/interiors/InteriorObjectController.h"

namespace furnish {

template <typename T>
class ComponentType;

class InteriorObjectWallController : public InteriorObjectController {
public:
    // Whether every footprint cell touches a wall where the item stands now.
    bool IsOnWall() const;

    // Content fields: those of the base class.
    static void Describe(ComponentType<InteriorObjectWallController>& type);

protected:
    // Valid when the footprint is on the wall and no target cell lists another wall item.
    bool UpdatePositionInternal() const override;
    // Still on the wall after the snap.
    bool HoldsWhereItStands() const override;
    // Led against the +X or +Z wall, the item turns its back to that wall (in a corner, to the
    // one the finger presses further into); elsewhere it keeps its facing.
    void TurnTowardWallAt(Vec3 floorPoint, const RoomObjectController& room) override;
    // The wall footprint "DimensionsCell_Object_Wall", whose cells sense wall contact.
    TemplateRef GetDimensionsCell() override;
    // Held, the model stands a little out from the wall, in front of the items hanging there.
    Vec3 HeldModelOffset() const override;
};

} // namespace furnish
