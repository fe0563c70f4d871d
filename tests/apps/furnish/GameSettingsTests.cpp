/*
 * Checks the game's settings from three sides: the values the shipped content loads, the page that
 * documents them, and how the built executable reacts to a bad file. The first two tests work
 * in-process on the tree named by FURNISH_SOURCE_DIR. The last runs the binary under
 * FURNISH_BINARY_DIR through a shell and judges its exit code and captured output, so both
 * variables must be set.
 */
#include "apps/furnish/GameSettings.h"
#include "services/settings/ConsentSettings.h"
#include "services/settings/TrackingSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

TEST(GameSettings, EverySectionAndFieldTheGameReadsIsDocumented) {
    std::ifstream file(SourceDir() + "/docs/settings.md");
    const std::string docs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Settings settings;
    DeclareGameSettings(settings);
    for (const std::string& section : settings.SectionNames()) {
        const std::size_t row = docs.find("| `" + section + "` |");
        // Fatal on purpose: with npos as the start, the substr below would throw instead of naming
        // the section.
        ASSERT_NE(row, std::string::npos) << "docs/settings.md has no row for the section " << section;
        // The section's rows run until the next section's first row.
        const std::size_t next = docs.find("\n| `", row + 1);
        // The last section has no following row, so its text runs to the end of the page.
        const std::string rows = docs.substr(row, next == std::string::npos ? std::string::npos : next - row);
        for (const std::string& field : settings.FieldNames(section)) {
            EXPECT_NE(rows.find("`" + field + "`"), std::string::npos)
                << "docs/settings.md does not describe " << section << "." << field;
        }
    }
}

TEST(GameSettings, ABrokenSettingsFileStopsTheExecutableWithExitCodeTwo) {
    const std::string file = ::testing::TempDir() + "/broken-settings.json";
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& each :
         {Case{R"({"consent": {"hots": ""}})", "unknown field 'hots'"},
          Case{R"({"consent": )", "invalid JSON"},
          Case{R"({"http": {"totalTimeoutSeconds": "30"}})", "http.totalTimeoutSeconds: expected a number"},
          Case{R"({"remoteConfig": {"host": "config.test"}})", "remoteConfig: host must be"},
          Case{nullptr, "cannot"}}) {
        // Each case reuses one path; without this the null case, which stands for a missing file,
        // would find the previous case's text.
        std::filesystem::remove(file);
        if (each.text) {
            std::ofstream(file) << each.text;
        }
        const std::string output = ::testing::TempDir() + "/furnish-output.txt";
        // 2>&1 follows the file redirection so that stderr lands in the file too.
        const std::string command = std::string(std::getenv("FURNISH_BINARY_DIR")) +
                                    "/apps/furnish/furnish --headless --memory-store --frames 1 --settings " +
                                    file + " >" + output + " 2>&1";
        const int status = std::system(command.c_str());
        // system() returns a wait status, not the exit code; death by a signal becomes -1 and
        // cannot pass for 2.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << (each.text ? each.text : "missing");
        std::ifstream read(output);
        const std::string printed((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
        EXPECT_NE(printed.find(file), std::string::npos) << printed;
        EXPECT_NE(printed.find(each.message), std::string::npos) << printed;
    }
}

} // namespace
} // namespace furnish
