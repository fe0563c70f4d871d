/*
 * Hands out one shared PrefsInt for each setting. The four fixed ones are built together at the
 * first call of any accessor; a room's unlock value joins them when that room is first asked for.
 */
#include "game/persistence/PlayerOptions.h"

#include <limits>
#include <map>
#include <memory>
#include <string>

namespace furnish {

namespace {
struct Options {
    PrefsInt soundOn{PlayerOptions::SOUND_ON_KEY, 1, 0, 1};
    PrefsInt musicOn{PlayerOptions::MUSIC_ON_KEY, 1, 0, 1};
    PrefsInt vibrationOn{PlayerOptions::VIBRATION_ON_KEY, 1, 0, 1};
    PrefsInt onboardingDone{PlayerOptions::ONBOARDING_DONE_KEY, 0, 0, 1};
    std::map<std::string, std::unique_ptr<PrefsInt>> designUnlocks;
};

std::unique_ptr<Options>& Storage() {
    static std::unique_ptr<Options> options;
    return options;
}

Options& Built() {
    if (!Storage()) {
        Storage() = std::make_unique<Options>();
    }
    return *Storage();
}
} // namespace

PrefsInt& PlayerOptions::SoundOn() {
    return Built().soundOn;
}

PrefsInt& PlayerOptions::MusicOn() {
    return Built().musicOn;
}

PrefsInt& PlayerOptions::VibrationOn() {
    return Built().vibrationOn;
}

PrefsInt& PlayerOptions::OnboardingDone() {
    return Built().onboardingDone;
}

PrefsInt& PlayerOptions::DesignUnlocks(const std::string& room) {
    // operator[] adds an empty pointer for a new room, filled just below; later calls with that
    // room get the same object.
    std::unique_ptr<PrefsInt>& unlocks = Built().designUnlocks[room];
    if (!unlocks) {
        unlocks = std::make_unique<PrefsInt>("design_unlocks_" + room, 0, 0,
                                             std::numeric_limits<std::int32_t>::max());
    }
    return *unlocks;
}

// References handed out earlier dangle after this, so callers must fetch them anew.
void PlayerOptions::DiscardForTesting() {
    Storage().reset();
}

} // namespace furnish
