#include "game/gameplay/GameCamera.h"

#include "engine/content/ComponentType.h"
#include "engine/graphics/Camera.h"

namespace furnish {

void GameCamera::Describe(ComponentType<GameCamera>& type) {
    type.Field("_camera", &GameCamera::_camera);
}

} // namespace furnish
