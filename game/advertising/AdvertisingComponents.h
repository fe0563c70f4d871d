#pragma once

namespace furnish {

class ComponentRegistry;

// Registers the ad manager, the three mediators and the ad overlay; the mediators under their type
// names ("Advertising.IronSourceMediator" ...), by which the manager picks one.
void RegisterAdvertisingComponents(ComponentRegistry& registry);

} // namespace furnish
