#pragma once

// The base of every full-screen panel: a component with its screen type. The
// screen manager activates and deactivates the screen's object; the game's
// screens do their work when their object becomes active or inactive.

#include "engine/scene/Component.h"
#include "game/gui/IData.h"
#include "game/gui/ScreenTypes.h"

namespace furnish {

template <typename T>
class ComponentType;

class GUIScreen : public Component {
public:
    // The type this screen serves, set by content.
    ScreenTypes ScreenType() const { return _screenType; }
    // Called right after the manager activated the screen's object; the base does nothing.
    virtual void Show(IData* data);
    // Called once for every screen when the manager becomes active, before the screen is
    // deactivated; the base does nothing.
    virtual void PreInit();

    // Content field: "_screenType".
    static void Describe(ComponentType<GUIScreen>& type);

private:
    ScreenTypes _screenType = ScreenTypes::None;
};

} // namespace furnish
