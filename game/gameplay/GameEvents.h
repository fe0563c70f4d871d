#pragma once

// The game's event bus: what happened, announced to whoever listens. Each
// event runs its handlers synchronously in subscription order; an event
// without handlers does nothing.

#include "engine/core/Event.h"
#include "engine/core/Math.h"

#include <string>

namespace furnish {

class GameEvents {
public:
    // The start sequence recorded the user's test group on the first start of an installation.
    static inline Event<std::string> OnGroupRecieved;
    // A design button was pressed; carries the name of its icon.
    static inline Event<std::string> OnDesignSelected;
    // The player pressed Ready.
    static inline Event<> OnLevelComplete;
    // The player pressed Restart.
    static inline Event<> OnLevelRestarted;
    // The remote-configuration fetch delivered the test group.
    static inline Event<std::string> OnConfigGroupRecieved;
    // The player continued from the result screen, after the stored level number was raised.
    static inline Event<> OnNextLevel;
    // The player pressed the main screen's start button.
    static inline Event<> OnLevelStarted;
    // The first placement of the level's last item.
    static inline Event<> OnAllInteriorsPlaced;
    // A tap on a box or a press or drag of an item; a screen position in pixels with z = 0.
    static inline Event<Vec3> OnHandUpdate;

    // Drops every handler (tests start from a clean bus).
    static void ClearAllForTesting();
    // Writes a "bus" trace line for every event but the frequent OnHandUpdate, ahead of the
    // handlers attached later; an automation run installs it before the game scene loads.
    static void InstallTrace();
};

} // namespace furnish
