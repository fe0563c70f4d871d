#pragma once

// Carpets: they lie on the room's floor cells only, may slide under standing
// items and wall items, but never onto another carpet. Lifting one turns the
// other items translucent, and a carpet can be lifted while items stand on it.

#include "game/interiors/InteriorObjectFloorController.h"

namespace furnish {

template <typename T>
class ComponentType;

class InteriorObjectFloorCarpetController : public InteriorObjectFloorController {
public:
    // Content fields: those of the base class.
    static void Describe(ComponentType<InteriorObjectFloorCarpetController>& type);

protected:
    // The floor rule, except that any occupant but another carpet is accepted.
    bool UpdatePositionInternal() const override;
};

} // namespace furnish
