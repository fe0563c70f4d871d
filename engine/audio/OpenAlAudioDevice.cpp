/*
 * Implements the audio device on OpenAL, turning the small voice and buffer numbers its callers
 * hold into OpenAL sources and buffers. Open must succeed first, since it makes the context
 * current that every later call relies on. Created objects are appended to two lists and never
 * removed until destruction, so a number handed out stays valid for the device's whole life.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fmt/format.h>

namespace furnish {

// The position in each list is the number callers use. Nothing here releases itself: Open cleans
// up its own failures, and the device's destructor does the rest.
struct OpenAlAudioDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> buffers;
    std::vector<ALuint> sources;
};

Result<std::unique_ptr<OpenAlAudioDevice>> OpenAlAudioDevice::Open() {
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device) {
        return Failure{"OpenAL found no sound output"};
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (!handles->context || alcMakeContextCurrent(handles->context) != ALC_TRUE) {
        // The error is read while the device is still open, as closing it would take the error
        // along.
        const ALCenum error = alcGetError(handles->device);
        if (handles->context) {
            alcDestroyContext(handles->context);
        }
        alcCloseDevice(handles->device);
        return Failure{fmt::format("OpenAL could not start a context (error 0x{:x})", error)};
    }
    // Every voice plays at the listener: no distance model, so gains are exact.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, 1.0f);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(std::move(handles)));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Handles> handles) : _handles(std::move(handles)) {}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a
    // source. The context is then made non-current before it is destroyed, and the device is
    // closed last.
    for (ALuint source : _handles->sources) {
        alSourceStop(source);
    }
    if (!_handles->sources.empty()) {
        alDeleteSources(static_cast<ALsizei>(_handles->sources.size()), _handles->sources.data());
    }
    if (!_handles->buffers.empty()) {
        alDeleteBuffers(static_cast<ALsizei>(_handles->buffers.size()), _handles->buffers.data());
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_handles->context);
    alcCloseDevice(_handles->device);
}

int OpenAlAudioDevice::CreateBuffer(const SoundClip& clip) {
    // Drops any error left by earlier calls, so the check below reports only on generating and
    // filling this buffer.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(clip.samples[0])), clip.sampleRate);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        Log::Warning("OpenAL refused the sound '{}' (error 0x{:x}); it stays silent", clip.name, error);
        alDeleteBuffers(1, &buffer);
        return -1;
    }
    _handles->buffers.push_back(buffer);
    return static_cast<int>(_handles->buffers.size() - 1);
}

int OpenAlAudioDevice::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return -1;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    _handles->sources.push_back(source);
    return static_cast<int>(_handles->sources.size() - 1);
}

void OpenAlAudioDevice::Play(int voice, int buffer, float gain, bool loop) {
    // Numbers outside the lists are ignored, including the -1 of a failed creation, so such a
    // sound is simply not heard.
    if (voice < 0 || static_cast<std::size_t>(voice) >= _handles->sources.size() || buffer < 0 ||
        static_cast<std::size_t>(buffer) >= _handles->buffers.size()) {
        return;
    }
    const ALuint source = _handles->sources[static_cast<std::size_t>(voice)];
    // The source must be stopped first: OpenAL rejects a change of buffer on one that is playing.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(_handles->buffers[static_cast<std::size_t>(buffer)]));
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
}

void OpenAlAudioDevice::Stop(int voice) {
    if (voice >= 0 && static_cast<std::size_t>(voice) < _handles->sources.size()) {
        alSourceStop(_handles->sources[static_cast<std::size_t>(voice)]);
    }
}

} // namespace furnish
