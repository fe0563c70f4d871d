#include "engine/audio/SilentAudioDevice.h"

namespace furnish {

int SilentAudioDevice::CreateBuffer(const SoundClip& /*clip*/) {
    return _buffers++;
}

int SilentAudioDevice::CreateVoice() {
    return _voices++;
}

void SilentAudioDevice::Play(int /*voice*/, int /*buffer*/, float /*gain*/, bool /*loop*/) {}

void SilentAudioDevice::Stop(int /*voice*/) {}

} // namespace furnish
