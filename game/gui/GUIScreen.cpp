/*
 * Gives screens empty default hooks and lets content set the screen type.
 */
#include "game/gui/GUIScreen.h"

#include "engine/content/ComponentType.h"

namespace furnish {

void GUIScreen::Show(IData* /*data*/) {}

void GUIScreen::PreInit() {}

void GUIScreen::Describe(ComponentType<GUIScreen>& type) {
    type.Field("_screenType", &GUIScreen::_screenType);
}

} // namespace furnish
