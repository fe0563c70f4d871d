#pragma once

// Where sounds are heard: buffers hold clips, voices play a buffer at a gain,
// once or looping. The game has one device a run: OpenAL (native and web) or
// silent (headless runs, and a machine without a sound device). Only what
// both OpenAL Soft and emscripten's OpenAL offer is used.

#include "engine/audio/SoundClip.h"

#include <string_view>

namespace furnish {

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    // "openal" or "silent", for the log.
    virtual std::string_view Name() const = 0;
    // Uploads a clip; returns its buffer number, or -1 when the device cannot take it.
    virtual int CreateBuffer(const SoundClip& clip) = 0;
    // Makes a voice; returns its number, or -1.
    virtual int CreateVoice() = 0;
    // Plays the buffer on the voice from its start, replacing whatever the voice played.
    virtual void Play(int voice, int buffer, float gain, bool loop) = 0;
    virtual void Stop(int voice) = 0;
};

} // namespace furnish
