#pragma once

// One button of the room design picker: it shows a variant's icon and, when
// pressed, announces the name of that icon on the bus.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace furnish {

class Button;
class SceneObject;
class UiImage;
template <typename T>
class ComponentType;

class GUIDesignItem : public Component {
public:
    // The image that shows the variant's icon.
    UiImage* Icon() const { return _icon.Get(); }
    // Shows the picture as the icon image's override picture.
    void Initialize(const std::string& picture);
    // Shows the outline while selected, hides it otherwise.
    void SetSelected(bool isSelected);
    // Listener of the button: publishes the name of the picture the icon shows.
    void SelectHandler();

    // Content fields: "_icon", "_button", "_selectedOutline".
    static void Describe(ComponentType<GUIDesignItem>& type);

protected:
    // Attaches the button's listener.
    void OnBecameActive() override;
    // Detaches it.
    void OnBecameInactive() override;

private:
    Ref<UiImage> _icon;
    Ref<Button> _button;
    Ref<SceneObject> _selectedOutline;
};

} // namespace furnish
