#pragma once

namespace furnish {

class ComponentRegistry;

// Registers the analytics controller and the product-analytics sink under their class names.
void RegisterAnalyticsComponents(ComponentRegistry& registry);

} // namespace furnish
