/*
 * Finds the game camera through the GameCamera component in the current engine's scenes, and gives
 * null when there is no engine or no such component.
 */
#include "game/gameplay/GameCamera.h"

#include "engine/content/ComponentType.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"

namespace furnish {

furnish::Camera* GameCamera::FindCamera() {
    if (!Engine::HasCurrent()) {
        return nullptr;
    }
    const GameCamera* gameCamera = Engine::Current().Scenes().FindComponent<GameCamera>();
    return gameCamera ? gameCamera->Camera() : nullptr;
}

void GameCamera::Describe(ComponentType<GameCamera>& type) {
    type.Field("_camera", &GameCamera::_camera);
}

} // namespace furnish
