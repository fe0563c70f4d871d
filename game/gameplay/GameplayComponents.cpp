/*
 * Ties the level-flow component classes to the names by which content asks for them. The one
 * function fills the registry it is given and adds a single class to the animation binding
 * registry.
 */
#include "game/gameplay/GameplayComponents.h"

#include "engine/animation/AnimationBindingRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "game/gameplay/AnimationEventsReciever.h"
#include "game/gameplay/BoxObjectController.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/CameraFraming.h"
#include "game/gameplay/GameAudio.h"
#include "game/gameplay/GameCamera.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/HandForCreative.h"
#include "game/gameplay/LevelsController.h"

namespace furnish {

// The strings are lookup keys and keep the spelling of the class names, "Reciever" included;
// renaming one means changing the content that uses it too.
void RegisterGameplayComponents(ComponentRegistry& registry) {
    registry.Register<GameplayController>("GameplayController");
    registry.Register<LevelsController>("LevelsController");
    registry.Register<BoxesController>("BoxesController");
    registry.Register<BoxObjectController>("BoxObjectController");
    registry.Register<AnimationEventsReciever>("AnimationEventsReciever");
    registry.Register<CameraController>("CameraController");
    registry.Register<CameraFraming>("CameraFraming");
    registry.Register<GameCamera>("GameCamera");
    registry.Register<HandForCreative>("HandForCreative");
    registry.Register<GameAudio>("GameAudio");
    // This class needs a second entry, in a registry reached through a static call and so not tied
    // to the registry passed in.
    AnimationBindingRegistry::Register<AnimationEventsReciever>("AnimationEventsReciever");
}

} // namespace furnish
