#include "game/gameplay/GameFeedback.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Trace.h"
#include "engine/platform/Vibration.h"
#include "game/persistence/PlayerOptions.h"

namespace furnish {

namespace {
// Long enough to be felt as a tick, short enough not to feel like an alert.
constexpr int PLACEMENT_VIBRATION_MS = 18;
} // namespace

void PlayGameSound(std::string_view name) {
    if (AudioMixer* mixer = AudioMixer::Current()) {
        mixer->PlayEffect(name);
    }
}

void VibrateForPlacement() {
    if (PlayerOptions::VibrationOn().Value() == 0) {
        return;
    }
    TraceLine("vibration")
        .Field("milliseconds", PLACEMENT_VIBRATION_MS)
        .Field("available", Vibration::Available());
    Vibration::Pulse(PLACEMENT_VIBRATION_MS);
}

} // namespace furnish
