/*
 * Ties each consent class to a registry name spelled like the class; the names are plain strings,
 * so renaming a class does not change them.
 */
#include "game/consent/ConsentComponents.h"

#include "game/consent/AppTrackingTransparencyExample.h"
#include "game/consent/GDPRController.h"
#include "game/consent/GDPRScreen.h"

namespace furnish {

void RegisterConsentComponents(ComponentRegistry& registry) {
    registry.Register<GDPRScreen>("GDPRScreen");
    registry.Register<GDPRController>("GDPRController");
    registry.Register<AppTrackingTransparencyExample>("AppTrackingTransparencyExample");
}

} // namespace furnish
