/*
 * Registers the component that runs the start sequence and the one it asks to load the game scene.
 */
#include "game/app/AppComponents.h"

#include "game/app/ApplicationManager.h"
#include "game/app/SceneManagerController.h"

namespace furnish {

void RegisterAppComponents(ComponentRegistry& registry) {
    registry.Register<ApplicationManager>("ApplicationManager");
    registry.Register<SceneManagerController>("SceneManagerController");
}

} // namespace furnish
