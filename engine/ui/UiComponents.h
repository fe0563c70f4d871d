#pragma once

// Registers the UI components and their enums with the content loader.

namespace furnish {

class ComponentRegistry;

// Registers the enums "CanvasScaleMode" and "TextAlignment" and the components "Canvas",
// "RectTransform", "UiImage", "Text", "Button", "Toggle" and "UiRaycaster".
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace furnish
