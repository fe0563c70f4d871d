/*
 * Makes the interface components and the screen type enum known to the component registry in a
 * single call. The names given here are the ones the registry knows the classes by, so renaming a
 * class in code does not require changing its string, while changing the string affects whatever
 * refers to it.
 */
#include "game/gui/GuiComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/gui/AllRoomsDoneBanner.h"
#include "game/gui/ConfirmDialog.h"
#include "game/gui/DesignLock.h"
#include "game/gui/FeedbackEffects.h"
#include "game/gui/GUIDesignController.h"
#include "game/gui/GUIDesignItem.h"
#include "game/gui/GUIManager.h"
#include "game/gui/GUIMoneyLabel.h"
#include "game/gui/GUIScreen.h"
#include "game/gui/GameScreen.h"
#include "game/gui/LandscapeLayout.h"
#include "game/gui/LevelProgressLabel.h"
#include "game/gui/MainScreen.h"
#include "game/gui/Onboarding.h"
#include "game/gui/ResultScreen.h"
#include "game/gui/ScreenMargin.h"
#include "game/gui/SettingsScreen.h"

namespace furnish {

// A new ScreenTypes value needs its own entry in the list below, and a new component its own
// Register line. The enum entries take their text from ScreenTypesName, the same function the
// screen manager uses for its log and trace lines, so both spell a type alike.
void RegisterGuiComponents(ComponentRegistry& registry) {
    // The enum comes first: the screens' "_screenType" field is described with it.
    registry.RegisterEnum<ScreenTypes>("ScreenTypes",
                                       {
                                           {ScreenTypesName(ScreenTypes::None), ScreenTypes::None},
                                           {ScreenTypesName(ScreenTypes::Main), ScreenTypes::Main},
                                           {ScreenTypesName(ScreenTypes::Game), ScreenTypes::Game},
                                           {ScreenTypesName(ScreenTypes::Result), ScreenTypes::Result},
                                       });
    // The base goes before MainScreen and GameScreen, whose Describe functions refer to it through
    // Base.
    registry.Register<GUIScreen>("GUIScreen");
    registry.Register<GUIManager>("GUIManager");
    registry.Register<MainScreen>("MainScreen");
    registry.Register<GameScreen>("GameScreen");
    registry.Register<GUIDesignController>("GUIDesignController");
    registry.Register<GUIDesignItem>("GUIDesignItem");
    registry.Register<ResultScreen>("ResultScreen");
    registry.Register<GUIMoneyLabel>("GUIMoneyLabel");
    registry.Register<LevelProgressLabel>("LevelProgressLabel");
    registry.Register<ConfirmDialog>("ConfirmDialog");
    registry.Register<AllRoomsDoneBanner>("AllRoomsDoneBanner");
    registry.Register<SettingsScreen>("SettingsScreen");
    registry.Register<SettingsOpener>("SettingsOpener");
    registry.Register<FeedbackEffects>("FeedbackEffects");
    registry.Register<Onboarding>("Onboarding");
    registry.Register<DesignLock>("DesignLock");
    registry.Register<ScreenMargin>("ScreenMargin");
    registry.Register<LandscapeLayout>("LandscapeLayout");
    // Declared together with LandscapeLayout, and declares no content fields of its own: it works
    // on the LandscapeLayout components found below its object.
    registry.Register<OrientationLayout>("OrientationLayout");
}

} // namespace furnish
