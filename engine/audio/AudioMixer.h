#pragma once

// The run's sound: the clips by name, a few effect voices and one music voice
// on a device, and the switches of both channels. Gains are fixed shares of
// full scale chosen so that the music and every effect voice at their loudest
// still add up to at most full scale: the mix can never clip, however many
// sounds start at once (a sound beyond the voices takes the voice that ends
// soonest). Every sound that is heard writes a "sound" trace line, also on the
// silent device, so a test sees what a player would hear, in order.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/Result.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class AudioMixer {
public:
    // Effects that may sound together; a fourth takes the voice that ends soonest.
    static constexpr int EFFECT_VOICES = 3;
    // The music's share of full scale: quiet, under the effects.
    static constexpr float MUSIC_SHARE = 0.16f;
    // Each effect voice's share: together with the music, the whole of full scale.
    static constexpr float EFFECT_SHARE = (1.0f - MUSIC_SHARE) / EFFECT_VOICES;

    explicit AudioMixer(std::unique_ptr<IAudioDevice> device);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The mixer of this run, or null (then nothing sounds and nothing is traced).
    static AudioMixer* Current();
    static void Install(AudioMixer* mixer);

    // Synthesises every recipe (*.json) of the folder, named by its file name without the
    // extension; a bad recipe fails naming its file, and no clip of the folder is kept.
    Result<void> LoadRecipes(const std::filesystem::path& folder);
    // Adds or replaces a clip.
    void AddClip(SoundClip clip);
    bool HasClip(std::string_view name) const;

    // Plays a clip once on an effect voice; an unknown name is logged once and stays silent.
    void PlayEffect(std::string_view name);
    // Loops a clip on the music voice; the same music again does nothing.
    void PlayMusic(std::string_view name);
    void StopMusic();

    // Switching effects off lets the ones playing end; music off stops it, and on again
    // starts the last music asked for.
    void SetEffectsOn(bool on);
    void SetMusicOn(bool on);
    bool EffectsOn() const { return _effectsOn; }
    bool MusicOn() const { return _musicOn; }

    // The loudest the whole mix can be, as a fraction of full scale: the music and every effect
    // voice at once, each at its gain times the loudest of the clips it may play.
    float WorstCasePeak() const;
    // The gain a clip plays at on its channel.
    static float GainOf(const SoundClip& clip);
    const IAudioDevice& Device() const { return *_device; }

private:
    struct Loaded {
        SoundClip clip;
        int buffer = -1;
        float peak = 0.0f;
    };
    struct Voice {
        int id = -1;
        double endsAt = 0.0; // realtime seconds
    };
    Voice& FreeEffectVoice(double now);
    void StartMusic();

    std::unique_ptr<IAudioDevice> _device;
    std::map<std::string, Loaded, std::less<>> _clips;
    std::vector<Voice> _effectVoices;
    int _musicVoice = -1;
    std::string _music; // the music asked for
    bool _musicPlaying = false;
    bool _effectsOn = true;
    bool _musicOn = true;
    std::vector<std::string> _warnedUnknown;
};

} // namespace furnish
