/*
 * Enters the item type names, the controller classes and two further components in the caller's
 * registry, so that each can be looked up by a string.
 */
#include "game/interiors/InteriorsComponents.h"

#include "engine/animation/AnimationBindingRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "game/interiors/FloorGroupBoundaries.h"
#include "game/interiors/InteriorObjectFloorCarpetController.h"
#include "game/interiors/InteriorObjectGeneralController.h"
#include "game/interiors/InteriorObjectType.h"
#include "game/interiors/InteriorObjectWallController.h"
#include "game/interiors/ShaderTest.h"

namespace furnish {

void RegisterInteriorsComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<InteriorObjectType>("InteriorObjectType",
                                              {{"OnlyFloor", InteriorObjectType::OnlyFloor},
                                               {"General", InteriorObjectType::General},
                                               {"Wall", InteriorObjectType::Wall}});
    // This base class and the floor controller below are defined through the headers of the
    // classes derived from them, so dropping those includes breaks these lines too.
    registry.Register<InteriorObjectController>("InteriorObjectController");
    registry.Register<InteriorObjectGeneralController>("InteriorObjectGeneralController");
    registry.Register<InteriorObjectFloorController>("InteriorObjectFloorController");
    registry.Register<InteriorObjectFloorCarpetController>("InteriorObjectFloorCarpetController");
    registry.Register<InteriorObjectWallController>("InteriorObjectWallController");
    registry.Register<ShaderTest>("ShaderTest");
    registry.Register<FloorGroupBoundaries>("FloorGroupBoundaries");
    // A static call that does not use the registry passed in, so ShaderTest needs it besides its
    // component registration above; the two strings are written separately.
    AnimationBindingRegistry::Register<ShaderTest>("ShaderTest");
}

} // namespace furnish
