#pragma once

// Turns a recipe into a clip: every tone is rendered into one float buffer,
// the buffer is scaled so that its loudest sample sits just under full scale,
// and it is written as 16-bit samples. A looping clip wraps the tones that run
// past its end round to its start, so the loop has no seam.

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundRecipe.h"

namespace furnish {

// The loudest sample of a normalised clip, as a fraction of full scale.
constexpr float SYNTH_PEAK = 0.97f;

SoundClip SynthesizeSound(const SoundRecipe& recipe);

// The loudest sample of a clip as a fraction of full scale.
float PeakOf(const SoundClip& clip);

} // namespace furnish
