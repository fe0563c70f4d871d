#pragma once

// The player's own choices from the settings screen: sound effects, music and
// vibration, each on (1) or off (0), on until the player turns it off; and
// whether the first level's guidance is over. Kept apart from the game's table
// of saves, whose rows and keys are fixed.

#include "game/persistence/PrefsInt.h"

#include <string>

namespace furnish {

class PlayerOptions {
public:
    static constexpr const char* SOUND_ON_KEY = "sound_on_key";
    static PrefsInt& SoundOn();
    static constexpr const char* MUSIC_ON_KEY = "music_on_key";
    static PrefsInt& MusicOn();
    static constexpr const char* VIBRATION_ON_KEY = "vibration_on_key";
    static PrefsInt& VibrationOn();
    // 1 once the first level has been completed: its guidance is never shown again.
    static constexpr const char* ONBOARDING_DONE_KEY = "onboarding_done_key";
    static PrefsInt& OnboardingDone();
    // The room designs the player has bought for a room, one bit a design ("design_unlocks_" and
    // the room's template name); the first design of every room is free and needs no bit.
    static PrefsInt& DesignUnlocks(const std::string& room);

    // TEST ONLY: forgets the values read, so the next use reads the store again.
    static void DiscardForTesting();
};

} // namespace furnish
