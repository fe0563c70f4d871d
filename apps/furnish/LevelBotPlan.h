#pragma once

// What the level bot needs to know of the game scene's content: how many
// levels to play and the buttons its screens link to, read from the scene
// file as the content wires them.

#include "engine/core/Result.h"

#include <string>

namespace furnish {

struct LevelBotPlan {
    int levels = 1;                 // levels to play, starting with the stored one
    std::string startButtonPath;    // "Scene:path" of the main screen's start button
    std::string readyButtonPath;    // the game screen's Ready button
    std::string continueButtonPath; // the result screen's Continue button
    bool stopWhenFurnished = false; // end once the last level's items are placed, before tapping Ready

    // The plan for a scene of the current content: `levels` levels, or every level of the scene's
    // list once when it is 0. Fails, naming the scene, when the list is empty or a button is missing.
    static Result<LevelBotPlan> ForScene(const std::string& scene, int levels);
};

} // namespace furnish
