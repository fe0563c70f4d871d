#pragma once

// The footprint of a wall item, whose cells sense wall contact.

#include "game/room/DimensionsCell.h"

namespace furnish {

class DimensionsCellWall : public DimensionsCell {
public:
    // Declares the base, whose fields this footprint shares.
    static void Describe(ComponentType<DimensionsCellWall>& type);

    // True when every footprint cell touches a wall, also when there are none.
    bool IsOnWall() const;
};

} // namespace furnish
