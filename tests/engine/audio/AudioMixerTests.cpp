// The mixer: which voice each sound takes and at what gain, the switches, the
// trace lines a headless run writes, and the headroom of the shipped sounds.

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace furnish;
using ::testing::ElementsAre;

namespace {

// Records what the mixer asks of a device, so the voices and gains can be read back.
class RecordingDevice final : public IAudioDevice {
public:
    struct Call {
        int voice;
        int buffer; // -1 for a stop
        float gain;
        bool loop;
    };
    explicit RecordingDevice(std::vector<Call>& calls) : _calls(calls) {}
    std::string_view Name() const override { return "recording"; }
    int CreateBuffer(const SoundClip&) override { return _buffers++; }
    int CreateVoice() override { return _voices++; }
    void Play(int voice, int buffer, float gain, bool loop) override {
        _calls.push_back({voice, buffer, gain, loop});
    }
    void Stop(int voice) override { _calls.push_back({voice, -1, 0.0f, false}); }

private:
    std::vector<Call>& _calls;
    int _buffers = 0;
    int _voices = 0;
};

SoundClip Clip(std::string name, double seconds, bool loop = false, float volume = 1.0f) {
    SoundClip clip;
    clip.name = std::move(name);
    clip.samples.assign(static_cast<std::size_t>(seconds * clip.sampleRate), 16000);
    clip.loop = loop;
    clip.volume = volume;
    return clip;
}

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Trace::OpenInMemory();
    }
    void TearDown() override {
        Trace::Close();
        Time::Reset();
    }
    static std::vector<std::string> SoundLines() {
        std::vector<std::string> lines;
        for (const std::string& line : Trace::Lines()) {
            lines.push_back(line.substr(line.find("\"event\"")));
        }
        return lines;
    }
};

} // namespace

TEST_F(AudioMixerTest, EffectsShareThreeVoicesAndAFourthTakesTheOneEndingSoonest) {
    std::vector<RecordingDevice::Call> calls;
    AudioMixer mixer(std::make_unique<RecordingDevice>(calls));
    mixer.AddClip(Clip("long", 1.0));
    mixer.AddClip(Clip("short", 0.1, false, 0.5f));
    mixer.PlayEffect("long");  // voice 0, ends at 1.0
    mixer.PlayEffect("short"); // voice 1, ends at 0.1
    mixer.PlayEffect("long");  // voice 2, ends at 1.0
    Time::BeginFrame(0.5);     // voice 1 has ended
    mixer.PlayEffect("short"); // voice 1 again, ends at 0.6
    mixer.PlayEffect("long");  // all busy: voice 1 ends soonest and is cut short
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].voice, 0);
    EXPECT_EQ(calls[1].voice, 1);
    EXPECT_EQ(calls[2].voice, 2);
    EXPECT_EQ(calls[3].voice, 1);
    EXPECT_EQ(calls[4].voice, 1);
    EXPECT_FLOAT_EQ(calls[0].gain, AudioMixer::EFFECT_SHARE);
    EXPECT_FLOAT_EQ(calls[1].gain, AudioMixer::EFFECT_SHARE * 0.5f);
    for (const RecordingDevice::Call& call : calls) {
        EXPECT_FALSE(call.loop);
        EXPECT_NE(call.voice, 3) << "the music's voice is never an effect's";
    }
}

TEST_F(AudioMixerTest, TheSwitchesSilenceTheirChannelAndTheTraceShowsOnlyWhatIsHeard) {
    AudioMixer mixer(std::make_unique<SilentAudioDevice>());
    mixer.AddClip(Clip("tap", 0.05));
    mixer.AddClip(Clip("music", 2.0, true));
    mixer.PlayMusic("music");
    mixer.PlayMusic("music"); // already playing: nothing new
    mixer.PlayEffect("tap");
    mixer.SetEffectsOn(false);
    mixer.PlayEffect("tap");
    mixer.SetMusicOn(false);
    mixer.PlayMusic("music"); // remembered, not started while music is off
    mixer.SetMusicOn(true);   // starts again
    mixer.SetEffectsOn(true);
    mixer.PlayEffect("nothing"); // unknown: logged, silent, no line
    mixer.PlayEffect("tap");
    EXPECT_THAT(SoundLines(), ElementsAre(R"("event":"sound","name":"music","channel":"music","loop":true})",
                                          R"("event":"sound","name":"tap","channel":"effect"})",
                                          R"("event":"sound_stopped","name":"music","channel":"music"})",
                                          R"("event":"sound","name":"music","channel":"music","loop":true})",
                                          R"("event":"sound","name":"tap","channel":"effect"})"));
}

TEST_F(AudioMixerTest, TheShippedSoundsLoadSmallAndTheirWholeMixStaysUnderFullScale) {
    const std::filesystem::path sounds =
        std::filesystem::path(std::getenv("FURNISH_SOURCE_DIR")) / "content/sounds";
    AudioMixer mixer(std::make_unique<SilentAudioDevice>());
    Result<void> loaded = mixer.LoadRecipes(sounds);
    ASSERT_TRUE(loaded) << loaded.Error();
    for (const char* name : {"box_open", "lift", "place", "refused", "ready", "coins", "tap", "music"}) {
        EXPECT_TRUE(mixer.HasClip(name)) << name;
    }
    // Music and three effects at their loudest, all at once.
    EXPECT_LE(mixer.WorstCasePeak(), 1.0f);
    EXPECT_GT(mixer.WorstCasePeak(), 0.5f) << "the headroom is used, so the game is not needlessly quiet";
    // What the game ships for its sound is the recipes: they count against the web download.
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
        bytes += entry.file_size();
    }
    EXPECT_LT(bytes, 150u * 1024u);
}

TEST_F(AudioMixerTest, ABadRecipeFailsTheFolderNamingItsFileAndKeepsNoClip) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "furnish-audio-bad-recipe";
    std::filesystem::create_directories(folder);
    std::FILE* good = std::fopen((folder / "a_good.json").c_str(), "w");
    std::fputs(R"({"tones": [{"hz": 440}]})", good);
    std::fclose(good);
    std::FILE* bad = std::fopen((folder / "b_bad.json").c_str(), "w");
    std::fputs(R"({"tones": [{"hz": 440, "wave": "saw"}]})", bad);
    std::fclose(bad);
    AudioMixer mixer(std::make_unique<SilentAudioDevice>());
    Result<void> loaded = mixer.LoadRecipes(folder);
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("b_bad.json: tones[0]: 'wave'"), std::string::npos) << loaded.Error();
    EXPECT_FALSE(mixer.HasClip("a_good"));
}
