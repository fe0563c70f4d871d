#pragma once

// Items that may stand on the floor or on other items' top surfaces, as long as
// the whole footprint lies on one group and shares cells only with wall items
// and carpets.

#include "game/interiors/InteriorObjectController.h"

namespace furnish {

template <typename T>
class ComponentType;

class InteriorObjectGeneralController : public InteriorObjectController {
public:
    // Content fields: those of the base class.
    static void Describe(ComponentType<InteriorObjectGeneralController>& type);

protected:
    // Valid when every footprint cell has a target cell of one group, free or held by a wall item or carpet.
    bool UpdatePositionInternal() const override;
};

} // namespace furnish
