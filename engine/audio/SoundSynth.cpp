/*
 * Mixes a recipe's tones into one clip of 16-bit samples. SynthesizeSound starts from a silent
 * buffer as long as the recipe, and RenderTone adds each tone into it, shaped sample by sample by
 * Envelope, so overlapping tones sum. Scaling waits until all tones are in, because only then is
 * the loudest sample known. PeakOf measures a clip from its integer samples.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace furnish {

namespace {

// A tone ends with this short fade, so it never stops on a click.
constexpr double FADE_SECONDS = 0.004;
// The square wave is rounded off: a hard square sounds harsh at this sample rate.
constexpr double SQUARE_SOFTNESS = 4.0;

// Rises in a straight line to 1 over the attack, then falls exponentially: one decay time after
// the attack the level is about 0.37. With an attack of 0 the first branch is not taken, so
// nothing divides by it.
double Envelope(const SoundTone& tone, double t) {
    double level = t < tone.attack ? t / tone.attack : std::exp(-(t - tone.attack) / tone.decay);
    const double left = tone.duration - t;
    if (left < FADE_SECONDS) {
        level *= std::max(0.0, left / FADE_SECONDS);
    }
    return level;
}

// Adds one tone into the buffer; a looping clip wraps it round.
void RenderTone(const SoundTone& tone, int sampleRate, bool loop, std::vector<float>& buffer) {
    const auto count = static_cast<std::size_t>(std::llround(tone.duration * sampleRate));
    const auto first = static_cast<std::size_t>(std::llround(tone.start * sampleRate));
    const double step = 1.0 / sampleRate;
    double phase = 0.0;
    double lowPassed = 0.0;
    // A fixed seed: the same recipe always makes the same clip.
    std::uint32_t noise = 0x2545F491u;
    for (std::size_t index = 0; index < count; ++index) {
        std::size_t at = first + index;
        if (at >= buffer.size()) {
            if (!loop || buffer.empty()) {
                break;
            }
            // With 100 samples in the buffer, position 105 lands on sample 5.
            at %= buffer.size();
        }
        const double t = static_cast<double>(index) * step;
        const double hz = tone.fromHz + (tone.toHz - tone.fromHz) * (t / tone.duration);
        double wave = 0.0;
        switch (tone.wave) {
        case SoundWave::Sine:
            wave = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case SoundWave::Triangle:
            wave = 1.0 - 4.0 * std::abs(phase - 0.5);
            break;
        case SoundWave::Square:
            wave = std::tanh(SQUARE_SOFTNESS * std::sin(2.0 * std::numbers::pi * phase)) /
                   std::tanh(SQUARE_SOFTNESS);
            break;
        case SoundWave::Noise: {
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 span 0 to just under 2; taking 1 away centres the
            // noise on zero.
            const double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
            // A one-pole low-pass at the tone's pitch: low cut-offs rustle, high ones hiss.
            const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * hz * step);
            lowPassed += alpha * (white - lowPassed);
            wave = lowPassed;
            break;
        }
        }
        buffer[at] += static_cast<float>(tone.gain * Envelope(tone, t) * wave);
        // Phase counts cycles, not radians. It is summed step by step because the pitch may slide,
        // and dropping whole cycles keeps it between 0 and 1, as the triangle formula needs.
        phase += hz * step;
        phase -= std::floor(phase);
    }
}

} // namespace

SoundClip SynthesizeSound(const SoundRecipe& recipe) {
    std::vector<float> buffer(static_cast<std::size_t>(std::llround(recipe.Seconds() * recipe.sampleRate)),
                              0.0f);
    for (const SoundTone& tone : recipe.tones) {
        RenderTone(tone, recipe.sampleRate, recipe.loop, buffer);
    }
    float peak = 0.0f;
    for (float sample : buffer) {
        peak = std::max(peak, std::abs(sample));
    }
    SoundClip clip;
    clip.name = recipe.name;
    clip.sampleRate = recipe.sampleRate;
    clip.loop = recipe.loop;
    clip.volume = static_cast<float>(recipe.volume);
    clip.samples.reserve(buffer.size());
    // A peak of 2.0 gives a scale of about 15892, which puts that sample at 31784, within 16 bits.
    // A silent buffer gets 0 instead of a division by zero.
    const float scale = peak > 0.0f ? SYNTH_PEAK * 32767.0f / peak : 0.0f;
    for (float sample : buffer) {
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(sample * scale)));
    }
    return clip;
}

float PeakOf(const SoundClip& clip) {
    int peak = 0;
    for (std::int16_t sample : clip.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return static_cast<float>(peak) / 32767.0f;
}

} // namespace furnish
