/*
 * Enters the advertising components in the registry under names that carry the "Advertising."
 * prefix.
 */
#include "game/advertising/AdvertisingComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/advertising/AdOverlay.h"
#include "game/advertising/AdRequestButton.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/advertising/ApplovinMediator.h"
#include "game/advertising/IronSourceMediator.h"
#include "game/advertising/MopubMediator.h"

namespace furnish {

void RegisterAdvertisingComponents(ComponentRegistry& registry) {
    registry.Register<Advertising::AdvertisingManager>("Advertising.AdvertisingManager");
    // AdvertisingManager picks a mediator by comparing its MediatorTypeName with the configured
    // type, among the mediators on its own object. Registering one here makes it available but
    // does not select it.
    registry.Register<Advertising::IronSourceMediator>("Advertising.IronSourceMediator");
    registry.Register<Advertising::MopubMediator>("Advertising.MopubMediator");
    registry.Register<Advertising::ApplovinMediator>("Advertising.ApplovinMediator");
    registry.Register<Advertising::AdOverlay>("Advertising.AdOverlay");
    registry.Register<Advertising::AdRequestButton>("Advertising.AdRequestButton");
}

} // namespace furnish
