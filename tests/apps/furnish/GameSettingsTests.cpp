#include "apps/furnish/GameSettings.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/TrackingSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace furnish {
namespace {

std::string SourceDir() {
    return std::getenv("FURNISH_SOURCE_DIR");
}

TEST(GameSettings, TheShippedFileDeclaresNoHostSoTheGameNeedsNoNetwork) {
    Settings settings;
    ASSERT_TRUE(LoadGameSettings(settings, "", SourceDir() + "/content"));
    EXPECT_TRUE(settings.Get<ConsentSettings>().host.empty());
    EXPECT_FALSE(settings.Get<TrackingSettings>().simulated);
}

TEST(GameSettings, ABrokenSettingsFileStopsTheExecutableWithExitCodeTwo) {
    const std::string file = ::testing::TempDir() + "/broken-settings.json";
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& each : {Case{R"({"consent": {"hots": ""}})", "unknown field 'hots'"},
                             Case{R"({"consent": )", "invalid JSON"}}) {
        std::ofstream(file) << each.text;
        const std::string output = ::testing::TempDir() + "/furnish-output.txt";
        const std::string command = std::string(std::getenv("FURNISH_BINARY_DIR")) +
                                    "/apps/furnish/furnish --headless --memory-store --frames 1 --settings " +
                                    file + " >" + output + " 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << each.text;
        std::ifstream read(output);
        const std::string printed((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
        EXPECT_NE(printed.find(file), std::string::npos) << printed;
        EXPECT_NE(printed.find(each.message), std::string::npos) << printed;
    }
}

} // namespace
} // namespace furnish
