#pragma once

// One design variant of a room. The design picker shows exactly one variant
// at a time and tells them apart by the name of their icon.

#include "engine/scene/Component.h"
#include "game/room/Sprite.h"

namespace furnish {

template <typename T>
class ComponentType;

class RoomDesignObject : public Component {
public:
    // Content field: "_icon" (the icon picture's name).
    static void Describe(ComponentType<RoomDesignObject>& type);

    // The variant's icon; its name identifies the design.
    const Sprite& Icon() const { return _icon; }

private:
    Sprite _icon; // set in the template
};

} // namespace furnish
