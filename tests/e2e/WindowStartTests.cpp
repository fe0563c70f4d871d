// The start in the desktop window under Xvfb, with the mouse: the consent
// screen, the privacy-policy button (the address reaches the opener and the
// screen stays), accept, then the game.

#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/WindowDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace furnish::test {
namespace {

TEST(WindowStart, TheConsentScreenLeadsToTheGameByMouse) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FurnishRun run;
    std::ofstream(run.Path("settings.json"))
        << R"({"network": {"reachability": "unreachable"}, "browser": {"opener": ")" << FurnishRun::Fixtures()
        << R"(/record_opener.sh"}, "consent": {"privacyPolicyUrl": "https://policy.test/privacy"}})";
    setenv("FURNISH_OPENED_FILE", run.Path("opened.txt").c_str(), 1);
    // The buttons of the 720 x 1280 window, from the entry scene's layout (1080 x 1920 reference).
    WindowDriver driver;
    driver.Await("\"consent_screen\",\"shown\":true")
        .Click(360, 883)
        .Await("\"event\":\"privacy_policy\"")
        .Click(360, 1020)
        .Await("\"consent_screen\",\"accepted\":true")
        .Await("\"scene_active\",\"scene\":\"Game_Scene\"");
    const int code =
        driver.Run(run, "--data-dir " + run.Path("data") + " --settings " + run.Path("settings.json"));
    unsetenv("FURNISH_OPENED_FILE");
    ASSERT_EQ(code, 0) << run.Output() << run.Read("furnish.txt") << run.Read("trace.jsonl");
    EXPECT_EQ(run.Read("opened.txt"), "1\nhttps://policy.test/privacy\n");
    // The privacy policy left the screen up: the accept that followed was the screen's own.
    const auto accepted = run.LinesWith("trace.jsonl", "\"receiver\":\"Canvas/ConsentScreen/AcceptButton\"");
    EXPECT_FALSE(accepted.empty()) << run.Read("trace.jsonl");
    EXPECT_EQ(run.LinesWith("trace.jsonl", "\"screen_shown\",\"type\":\"Main\"").size(), 1u);
}

} // namespace
} // namespace furnish::test
