#pragma once

// How a sound is made: a list of tones, each a wave with a pitch that may
// glide, an attack and an exponential decay, summed and normalised. Music
// adds a sequence of notes on a beat grid. The recipes are small JSON files
// (content/sounds, docs/audio.md), so the game ships no recorded audio.

#include "engine/core/Result.h"

#include <string>
#include <vector>

namespace furnish {

enum class SoundWave { Sine, Triangle, Square, Noise };

struct SoundTone {
    SoundWave wave = SoundWave::Sine;
    double start = 0.0;    // seconds from the clip's start
    double duration = 0.1; // seconds
    double fromHz = 440.0; // pitch at the start; a noise tone's low-pass cut-off
    double toHz = 440.0;   // pitch at the end (a glide when it differs)
    double attack = 0.005; // seconds to full level
    double decay = 0.1;    // seconds for the level to fall to 1/e after the attack
    double gain = 1.0;     // relative to the other tones, before normalising
};

struct SoundRecipe {
    std::string name;
    int sampleRate = 22050;
    double volume = 1.0; // the clip's level within its channel
    bool loop = false;   // music: the clip repeats without a gap
    double length = 0.0; // seconds; 0 ends the clip where its last tone ends
    std::vector<SoundTone> tones;

    // The clip's length in seconds.
    double Seconds() const;
};

// Parses a recipe file's text; a failure names the file and the field.
Result<SoundRecipe> ParseSoundRecipe(const std::string& text, const std::string& file, std::string name);

} // namespace furnish
