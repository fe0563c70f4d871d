// The OpenAL device for real: OpenAL Soft's wave-file output stands in for a
// sound card, so what the mixer sends can be read back as the samples a
// speaker would get.

#include "engine/audio/AudioMixer.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace furnish;

namespace {
// The float samples of OpenAL Soft's wave output (32-bit float, as it writes them).
std::vector<float> ReadFloatWave(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t data = text.find("data");
    std::vector<float> samples;
    if (data == std::string::npos || data + 8 > bytes.size()) {
        return samples;
    }
    samples.resize((bytes.size() - data - 8) / sizeof(float));
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * sizeof(float));
    return samples;
}
} // namespace

TEST(OpenAlOutputTest, EverySoundAtOnceReachesTheOutputWithoutClipping) {
    furnish::testing::TemporaryDirectory work;
    const std::filesystem::path output = work / "out.wav";
    std::ofstream(work / "alsoft.conf")
        << "[general]\ndrivers = wave\n[wave]\nfile = " << output.string() << "\n";
    ::setenv("ALSOFT_CONF", (work / "alsoft.conf").c_str(), 1);
    {
        Result<std::unique_ptr<OpenAlAudioDevice>> device = OpenAlAudioDevice::Open();
        ASSERT_TRUE(device) << device.Error();
        AudioMixer mixer(std::move(device).Value());
        Result<void> loaded =
            mixer.LoadRecipes(std::filesystem::path(std::getenv("FURNISH_SOURCE_DIR")) / "content/sounds");
        ASSERT_TRUE(loaded) << loaded.Error();
        // The loudest moment the game can make: music under every voice, with more effects than voices.
        mixer.PlayMusic("music");
        for (const char* name : {"place", "coins", "ready", "box_open", "refused"}) {
            mixer.PlayEffect(name);
        }
        // The wave output mixes in real time; let the effects play out.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    ::unsetenv("ALSOFT_CONF");
    const std::vector<float> samples = ReadFloatWave(output);
    ASSERT_GT(samples.size(), 10000u) << "OpenAL wrote no output to " << output;
    float peak = 0.0f;
    for (float sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    EXPECT_GT(peak, 0.05f) << "the sounds were heard";
    EXPECT_LE(peak, 1.0f) << "the mix clipped";
}
