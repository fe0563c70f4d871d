/*
 * Maps screen kinds to string literals through a switch; None and unlisted values share the return
 * after it.
 */
#include "game/gui/ScreenTypes.h"

namespace furnish {

const char* ScreenTypesName(ScreenTypes screenType) {
    switch (screenType) {
    case ScreenTypes::Main:
        return "Main";
    case ScreenTypes::Game:
        return "Game";
    case ScreenTypes::Result:
        return "Result";
    case ScreenTypes::None:
        break;
    }
    return "None";
}

} // namespace furnish
