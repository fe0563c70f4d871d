/*
 * Lets content set the variant's icon by registering it under the field name "_icon".
 */
#include "game/room/RoomDesignObject.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void RoomDesignObject::Describe(ComponentType<RoomDesignObject>& type) {
    type.Field("_icon", &RoomDesignObject::_icon);
}

} // namespace furnish
