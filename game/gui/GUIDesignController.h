#pragma once

// The room design picker: pairs the design variants of the current room with
// the active buttons below it, in hierarchy order, fills the buttons with the
// variants' icons and shows the variant whose icon was pressed. The first
// variant is selected every time the picker is shown; nothing is stored.

#include "engine/scene/Component.h"

#include <string>

namespace furnish {

template <typename T>
class ComponentType;

class GUIDesignController : public Component {
public:
    // Bus handler: shows every paired variant whose icon has this name and outlines its button,
    // hiding the other paired variants and outlines.
    void OnDesignSelected(std::string iconName);

    // No content fields.
    static void Describe(ComponentType<GUIDesignController>& type);

protected:
    // Fills the buttons with the variants' icons, subscribes and selects the first variant.
    void OnBecameActive() override;
    // Drops the bus subscription.
    void OnBecameInactive() override;
};

} // namespace furnish
