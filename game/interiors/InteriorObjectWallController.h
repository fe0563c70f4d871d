#pragma once

// Items placed against a wall: every footprint cell must touch a wall, and the
// floor cells below must hold no other wall item. Nothing turns them; their
// facing comes from the level data.

#include "game/interiors/InteriorObjectController.h"

namespace furnish {

template <typename T>
class ComponentType;

class InteriorObjectWallController : public InteriorObjectController {
public:
    // Content fields: those of the base class.
    static void Describe(ComponentType<InteriorObjectWallController>& type);

protected:
    // Valid when the footprint is on the wall and no target cell lists another wall item.
    void UpdatePositionInternal(bool& isValid) override;
    // The wall footprint "DimensionsCell_Object_Wall", whose cells sense wall contact.
    TemplateRef GetDimensionsCell() override;
};

} // namespace furnish
