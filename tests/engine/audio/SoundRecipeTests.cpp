// Sound recipes: what a bad file is told, and what the synthesiser makes of
// a good one.

#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace furnish;

namespace {
// A failed parse marks the test as failed and returns an empty recipe, so Value() is not called on
// an error.
SoundRecipe Parse(const std::string& text) {
    Result<SoundRecipe> recipe = ParseSoundRecipe(text, "test.json", "test");
    EXPECT_TRUE(recipe) << recipe.Error();
    return recipe ? recipe.Value() : SoundRecipe{};
}

// The loudest sample between two times, as a fraction of full scale.
float PeakBetween(const SoundClip& clip, double from, double to) {
    int peak = 0;
    // Seconds become sample indexes, rounded down, with from included and to left out. The second
    // condition stops at the clip's end, so a range beyond it gives 0 instead of reading past the
    // samples.
    for (auto index = static_cast<std::size_t>(from * clip.sampleRate);
         index < static_cast<std::size_t>(to * clip.sampleRate) && index < clip.samples.size(); ++index) {
        peak = std::max(peak, std::abs(static_cast<int>(clip.samples[index])));
    }
    return static_cast<float>(peak) / 32767.0f;
}
} // namespace

TEST(SoundRecipeTest, BadRecipesAreRefusedNamingTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Messages are searched for inside the error, so a row may give just part of one. The last row
    // is cut-off JSON, where the file name alone is expected.
    const std::vector<Case> cases = {
        {R"({"tones": [{"hz": 440, "lenght": 1}]})", "test.json: tones[0]: unknown field 'lenght'"},
        {R"({"tones": [{"hz": 440, "wave": "saw"}]})", "test.json: tones[0]: 'wave' must be"},
        {R"({"tones": [{"hz": [440]}]})", "test.json: tones[0]: 'hz' must be a pitch"},
        {R"({"tones": [{"hz": 5}]})", "test.json: tones[0]: 'hz' must be a pitch"},
        {R"({"tones": [{"duration": 0.1}]})", "test.json: tones[0]: 'hz' is missing"},
        {R"({"tones": [{"hz": 440, "gain": 2}]})", "test.json: tones[0]: 'gain' must be from 0 to 1"},
        {R"({"volume": "loud", "tones": [{"hz": 440}]})", "test.json: recipe: 'volume' must be a number"},
        {R"({"notes": [{"bpm": 96, "play": [[0, 130, 1]]}]})",
         "test.json: notes[0].play[0]: the note number"},
        {R"({"notes": [{"bpm": 96, "play": [[0, 60]]}]})", "test.json: notes[0].play[0]: a note must be"},
        {R"({"volume": 0.5})", "test.json: recipe: no tones and no notes"},
        {R"({"tones": [)", "test.json"},
    };
    for (const Case& c : cases) {
        Result<SoundRecipe> recipe = ParseSoundRecipe(c.text, "test.json", "test");
        ASSERT_FALSE(recipe) << c.text;
        EXPECT_NE(recipe.Error().find(c.message), std::string::npos) << c.text << "\n  " << recipe.Error();
    }
}

TEST(SoundRecipeTest, NotesLandOnTheirBeatsAtTheirPitch) {
    // At 120 beats a minute a beat lasts 0.5 seconds, so beat 2 starts at 1.0 and half a beat
    // lasts 0.25. Note 69 is 440 Hz, and 81, twelve semitones up, is double that.
    const SoundRecipe recipe = Parse(R"({"notes": [{"bpm": 120, "play": [[0, 69, 1], [2, 81, 0.5]]}]})");
    ASSERT_EQ(recipe.tones.size(), 2u);
    EXPECT_DOUBLE_EQ(recipe.tones[0].fromHz, 440.0);
    EXPECT_DOUBLE_EQ(recipe.tones[1].fromHz, 880.0);
    EXPECT_DOUBLE_EQ(recipe.tones[1].start, 1.0);
    EXPECT_DOUBLE_EQ(recipe.tones[1].duration, 0.25);
    // The recipe ends with its last tone: 1.0 + 0.25.
    EXPECT_DOUBLE_EQ(recipe.Seconds(), 1.25);
}

TEST(SoundSynthTest, AClipIsNormalisedJustUnderFullScaleAndSilentWhereNoToneSounds) {
    // Two quiet tones with a gap between them: normalising lifts the louder to the clip's peak.
    const SoundClip clip = SynthesizeSound(Parse(R"({"tones": [
        {"hz": 440, "start": 0, "duration": 0.1, "gain": 0.1},
        {"hz": 660, "start": 0.3, "duration": 0.1, "gain": 0.05}]})"));
    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(0.4 * clip.sampleRate));
    EXPECT_NEAR(PeakOf(clip), SYNTH_PEAK, 0.001);
    // The gap runs from 0.1 to 0.3; the range stays 0.01 inside it at both ends.
    EXPECT_EQ(PeakBetween(clip, 0.11, 0.29), 0.0f);
    EXPECT_GT(PeakBetween(clip, 0.3, 0.4), 0.3f); // half the first tone's gain, after the same scaling
    EXPECT_LT(PeakBetween(clip, 0.3, 0.4), 0.55f);
    // The tone's last samples fade to nothing: no click where it stops.
    const std::size_t last = static_cast<std::size_t>(0.1 * clip.sampleRate) - 1;
    // The last sample must be within 1 percent of full scale, yet 5 to 10 milliseconds before the
    // end the tone still peaks above 0.1, so the fade is short.
    EXPECT_LT(std::abs(clip.samples[last]), 32767 / 100);
    EXPECT_GT(PeakBetween(clip, 0.09, 0.095), 0.1f);
}

TEST(SoundSynthTest, ALoopWrapsWhatRunsPastItsEndRoundToItsStart) {
    auto recipe = [](const std::string& loop) {
        return R"({"loop": )" + loop +
               R"(, "length": 1, "tones": [{"hz": 220, "start": 0.8, "duration": 0.4, "decay": 5}]})";
    };
    // The tone runs from 0.8 to 1.2 in a clip of length 1, so 0.2 seconds lie past the end. The
    // looping clip carries them to its start; the other begins silent.
    const std::string looping = recipe("true");
    const std::string once = recipe("false");
    const SoundClip loop = SynthesizeSound(Parse(looping));
    const SoundClip plain = SynthesizeSound(Parse(once));
    // The wrapped tail does not lengthen the clip: it holds one second of samples, not 1.2.
    EXPECT_EQ(loop.samples.size(), static_cast<std::size_t>(loop.sampleRate));
    EXPECT_TRUE(loop.loop);
    EXPECT_GT(PeakBetween(loop, 0.0, 0.15), 0.5f);
    EXPECT_EQ(PeakBetween(plain, 0.0, 0.15), 0.0f);
    // The same recipe makes the same clip, noise included.
    const SoundRecipe noise = Parse(R"({"tones": [{"wave": "noise", "hz": 2000, "duration": 0.05}]})");
    // Two separate calls must agree sample for sample, which would fail if the noise carried
    // random state from one call to the next.
    EXPECT_EQ(SynthesizeSound(noise).samples, SynthesizeSound(noise).samples);
}
