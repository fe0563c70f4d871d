// The address opener with a real opener program: a script that records the
// arguments it was started with, so the test sees exactly what a browser
// would have been handed.

#include "engine/core/Log.h"
#include "engine/platform/AddressOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace furnish {
namespace {

class AddressOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::path(::testing::TempDir()) / ("opener-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        const std::filesystem::path script = _folder / "opener.sh";
        // One file per start: the count of arguments, then each on its own line.
        std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \""
                              << (_folder / "opened.tmp").string() << "\" && mv \""
                              << (_folder / "opened.tmp").string() << "\" \"" << Opened().string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        AddressOpener::SetProgram(script.string());
        Log::AddSink(&_log);
    }
    void TearDown() override {
        Log::RemoveSink(&_log);
        AddressOpener::SetProgram("xdg-open");
        std::filesystem::remove_all(_folder);
    }
    std::filesystem::path Opened() const { return _folder / "opened.txt"; }
    // What the opener recorded, once it has run (empty when it did not within the time).
    std::string WaitForOpened(std::chrono::milliseconds within) const {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!std::filesystem::exists(Opened()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream file(Opened());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path _folder;
    CaptureLogSink _log;
};

TEST_F(AddressOpenerTest, HandsAnHttpAddressOverAsItsOneArgumentWithNoShellInBetween) {
    // Shell syntax in an address reaches the opener as text; nothing runs it.
    const std::string address = "https://policy.test/privacy?lang=en&x=$(touch${IFS}pwned);`id`|true";
    for (const std::string& each : {std::string("http://policy.test/"), address}) {
        std::filesystem::remove(Opened());
        ASSERT_TRUE(AddressOpener::Open(each)) << each;
        EXPECT_EQ(WaitForOpened(std::chrono::seconds(5)), "1\n" + each + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(_log.Contains(LogLevel::Info, "open address: https://policy.test/privacy with"));
    EXPECT_FALSE(_log.Contains("lang=en")) << "the log names host and path only";
}

TEST_F(AddressOpenerTest, RefusesEverythingButHttpAndHttpsWithALogLine) {
    for (const char* address :
         {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://files.test/a", "mailto:a@b.test",
          "-https://policy.test", "--help", "https://", "https://policy.test/a b", "https://policy.test/\n",
          "policy.test/privacy", "intent://x#Intent;end"}) {
        _log.Clear();
        EXPECT_FALSE(AddressOpener::Open(address)) << address;
        EXPECT_TRUE(_log.Contains(LogLevel::Warning, "open address: refused")) << address;
    }
    EXPECT_EQ(WaitForOpened(std::chrono::milliseconds(200)), "") << "the opener never started";
}

TEST_F(AddressOpenerTest, AnOpenerThatCannotStartIsAnErrorNotACrash) {
    AddressOpener::SetProgram((_folder / "no-such-opener").string());
    EXPECT_FALSE(AddressOpener::Open("https://policy.test/"));
    EXPECT_TRUE(_log.Contains(LogLevel::Error, "open address: cannot start"));
}

} // namespace
} // namespace furnish
