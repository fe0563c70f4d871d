/*
 * Plays named clips through an audio device, with a small pool of voices for effects and one
 * separate voice for music. Clips come in through LoadRecipes or AddClip, which pair each one with
 * a device buffer and its measured peak; the play calls then look it up by name and hand buffer,
 * gain and loop flag to the device. The device is never asked whether an effect has finished: that
 * is worked out from the clip's length and the real-time clock. The wanted music, whether it is
 * playing and whether its channel is on are kept apart, so switching the channel on again can
 * resume the wanted piece.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynth.h"
#include "engine/content/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace furnish {

namespace {
AudioMixer*& Installed() {
    static AudioMixer* mixer = nullptr;
    return mixer;
}
} // namespace

// The device must not be null. A voice the device refuses is kept with number -1, and an end time
// of 0.0 makes each effect voice count as free from the start.
AudioMixer::AudioMixer(std::unique_ptr<IAudioDevice> device) : _device(std::move(device)) {
    for (int index = 0; index < EFFECT_VOICES; ++index) {
        _effectVoices.push_back(Voice{_device->CreateVoice(), 0.0});
    }
    _musicVoice = _device->CreateVoice();
}

// Clears the installed pointer only if it is this mixer, so destroying one that was already
// replaced leaves its successor in place.
AudioMixer::~AudioMixer() {
    if (Installed() == this) {
        Installed() = nullptr;
    }
}

AudioMixer* AudioMixer::Current() {
    return Installed();
}

// Stores the bare pointer without taking ownership; the caller keeps the mixer alive while it is
// installed.
void AudioMixer::Install(AudioMixer* mixer) {
    Installed() = mixer;
}

Result<void> AudioMixer::LoadRecipes(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    if (error) {
        return Failure{
            fmt::format("cannot read the sounds folder '{}': {}", folder.string(), error.message())};
    }
    // Directory order is unspecified; sorting makes buffer numbers, and which bad file is reported
    // first, the same for the same folder.
    std::sort(files.begin(), files.end());
    // Clips wait here until every recipe has parsed, so an early return leaves the mixer's own
    // clips untouched.
    std::vector<SoundClip> clips;
    for (const std::filesystem::path& file : files) {
        Result<std::string> text = ReadTextFile(file.string());
        if (!text) {
            return Failure{text.Error()};
        }
        Result<SoundRecipe> recipe = ParseSoundRecipe(text.Value(), file.string(), file.stem().string());
        if (!recipe) {
            return Failure{recipe.Error()};
        }
        clips.push_back(SynthesizeSound(recipe.Value()));
    }
    for (SoundClip& clip : clips) {
        AddClip(std::move(clip));
    }
    return {};
}

void AudioMixer::AddClip(SoundClip clip) {
    Loaded loaded;
    // A refused buffer (-1) is stored all the same: the clip stays known by name, and playing it
    // passes -1 to the device.
    loaded.buffer = _device->CreateBuffer(clip);
    loaded.peak = PeakOf(clip);
    std::string name = clip.name;
    loaded.clip = std::move(clip);
    _clips.insert_or_assign(std::move(name), std::move(loaded));
}

bool AudioMixer::HasClip(std::string_view name) const {
    return _clips.find(name) != _clips.end();
}

// At volume 0.5 a looping clip gets 0.16 * 0.5 = 0.08 and an effect 0.28 * 0.5 = 0.14. The clamp
// stops a volume above 1 from exceeding the channel's share.
float AudioMixer::GainOf(const SoundClip& clip) {
    return (clip.loop ? MUSIC_SHARE : EFFECT_SHARE) * std::clamp(clip.volume, 0.0f, 1.0f);
}

AudioMixer::Voice& AudioMixer::FreeEffectVoice(double now) {
    // A voice that has ended, else the one that ends soonest: the newest sound matters most.
    auto soonest = std::min_element(_effectVoices.begin(), _effectVoices.end(),
                                    [](const Voice& a, const Voice& b) { return a.endsAt < b.endsAt; });
    for (Voice& voice : _effectVoices) {
        if (voice.endsAt <= now) {
            return voice;
        }
    }
    return *soonest;
}

void AudioMixer::PlayEffect(std::string_view name) {
    if (!_effectsOn) {
        return;
    }
    const auto found = _clips.find(name);
    if (found == _clips.end()) {
        if (std::find(_warnedUnknown.begin(), _warnedUnknown.end(), name) == _warnedUnknown.end()) {
            _warnedUnknown.emplace_back(name);
            Log::Warning("no sound '{}'; it stays silent", name);
        }
        return;
    }
    const double now = Time::RealtimeSinceStartup();
    Voice& voice = FreeEffectVoice(now);
    const Loaded& loaded = found->second;
    _device->Play(voice.id, loaded.buffer, GainOf(loaded.clip), false);
    voice.endsAt = now + loaded.clip.Seconds();
    TraceLine("sound").Field("name", name).Field("channel", "effect");
}

void AudioMixer::PlayMusic(std::string_view name) {
    // The same name does nothing while it plays or while the channel is off; with the channel on
    // and the music stopped, it starts again.
    if (_music == name && (_musicPlaying || !_musicOn)) {
        return;
    }
    if (_musicPlaying) {
        // Must run before the name changes, because the stop trace names the music that was
        // playing.
        StopMusic();
    }
    _music = std::string(name);
    if (_musicOn) {
        StartMusic();
    }
}

void AudioMixer::StartMusic() {
    const auto found = _clips.find(_music);
    if (found == _clips.end()) {
        Log::Warning("no music '{}'; it stays silent", _music);
        return;
    }
    const Loaded& loaded = found->second;
    _device->Play(_musicVoice, loaded.buffer, GainOf(loaded.clip), true);
    _musicPlaying = true;
    TraceLine("sound").Field("name", _music).Field("channel", "music").Field("loop", true);
}

void AudioMixer::StopMusic() {
    if (!_musicPlaying) {
        return;
    }
    _device->Stop(_musicVoice);
    _musicPlaying = false;
    TraceLine("sound_stopped").Field("name", _music).Field("channel", "music");
}

void AudioMixer::SetEffectsOn(bool on) {
    _effectsOn = on;
}

void AudioMixer::SetMusicOn(bool on) {
    if (on == _musicOn) {
        return;
    }
    _musicOn = on;
    if (!on) {
        StopMusic();
    } else if (!_music.empty()) {
        StartMusic();
    }
}

float AudioMixer::WorstCasePeak() const {
    float loudestEffect = 0.0f;
    float loudestMusic = 0.0f;
    for (const auto& [name, loaded] : _clips) {
        const float level = loaded.peak * GainOf(loaded.clip);
        if (loaded.clip.loop) {
            loudestMusic = std::max(loudestMusic, level);
        } else {
            loudestEffect = std::max(loudestEffect, level);
        }
    }
    // With peaks and volumes of 1 this is 0.16 + 3 * 0.28 = 1.0.
    return loudestMusic + EFFECT_VOICES * loudestEffect;
}

} // namespace furnish
