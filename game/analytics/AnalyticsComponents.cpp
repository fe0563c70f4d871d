/*
 * Makes the two analytics components known to the component registry, so they can be looked up by
 * the names given here.
 */
#include "game/analytics/AnalyticsComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/analytics/AmplitudeController.h"
#include "game/analytics/GameAnalyticsController.h"

namespace furnish {

void RegisterAnalyticsComponents(ComponentRegistry& registry) {
    registry.Register<AmplitudeController>("AmplitudeController");
    registry.Register<GameAnalyticsController>("GameAnalyticsController");
}

} // namespace furnish
