#pragma once

// The device through OpenAL: OpenAL Soft on the desktop, emscripten's OpenAL
// (Web Audio) in the browser. Voices are sources at the listener with
// distance attenuation off, so a voice's gain is exactly what it plays at.

#include "engine/audio/AudioDevice.h"
#include "engine/core/Result.h"

#include <memory>
#include <vector>

namespace furnish {

class OpenAlAudioDevice final : public IAudioDevice {
public:
    // Opens the default output; fails (with OpenAL's reason) when there is none.
    static Result<std::unique_ptr<OpenAlAudioDevice>> Open();
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    std::string_view Name() const override { return "openal"; }
    int CreateBuffer(const SoundClip& clip) override;
    int CreateVoice() override;
    void Play(int voice, int buffer, float gain, bool loop) override;
    void Stop(int voice) override;

private:
    struct Handles;
    explicit OpenAlAudioDevice(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> _handles;
};

} // namespace furnish
