#pragma once

// A device that plays nothing: headless runs hear nothing, yet the mixer does
// everything else (voices, gains, trace lines) exactly as with a real one.

#include "engine/audio/AudioDevice.h"

namespace furnish {

class SilentAudioDevice final : public IAudioDevice {
public:
    std::string_view Name() const override { return "silent"; }
    int CreateBuffer(const SoundClip& clip) override;
    int CreateVoice() override;
    void Play(int voice, int buffer, float gain, bool loop) override;
    void Stop(int voice) override;

private:
    int _buffers = 0;
    int _voices = 0;
};

} // namespace furnish
