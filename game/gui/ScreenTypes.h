#pragma once

// The kinds of full-screen panel the screen manager shows.

#include <cstdint>

namespace furnish {

enum class ScreenTypes : std::int32_t {
    None = 0,   // no screen
    Main = 1,   // the tap-to-start screen shown before each level
    Game = 2,   // the in-level screen with Ready, Restart and the camera toggle
    Result = 3, // the level-complete screen with the reward and Continue
};

// The value's name as content and traces write it ("Main"); "None" for values outside the list.
const char* ScreenTypesName(ScreenTypes screenType);

} // namespace furnish
