#pragma once

// A mono sound in memory: 16-bit samples at a sample rate, normalised by the
// synthesiser so that its loudest sample is at most full scale.

#include <cstdint>
#include <string>
#include <vector>

namespace furnish {

struct SoundClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;
    // Music loops; effects play once.
    bool loop = false;
    // How loud the clip plays within its channel's share of the headroom, 0 to 1.
    float volume = 1.0f;

    double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

} // namespace furnish
