// Headless pictures: furnish renders the last frame of a run, or the frames a
// script's screenshot steps ask for, through an offscreen GL context, and the
// PNG files are read back and looked at pixel by pixel.

#include "engine/render/Image.h"
#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>

#include <set>

using furnish::Image;
using furnish::Result;
using furnish::test::FurnishRun;

namespace {
const std::string DRAG_TEST =
    "--headless --memory-store --content " + FurnishRun::Fixtures() + "/content --scene Drag_Test";
// The Drag_Test button covers pixels 40..280 x 40..160 from the lower-left corner; its colour.
constexpr int BUTTON_X = 160;
constexpr int BUTTON_Y_FROM_TOP = 1280 - 100;
constexpr std::uint8_t BUTTON_COLOR[] = {0xE0, 0xA0, 0x60};
// A point on the box, drawn around the screen's centre.
constexpr int BOX_X = 360;
constexpr int BOX_Y_FROM_TOP = 600;

Image ReadPng(const std::string& path) {
    Result<Image> image = Image::ReadPng(path);
    EXPECT_TRUE(image.IsOk()) << image.Error();
    return image.IsOk() ? image.Value() : Image{};
}

bool NearColor(const std::uint8_t* pixel, const std::uint8_t* expected, int tolerance) {
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(pixel[channel] - expected[channel]) > tolerance) {
            return false;
        }
    }
    return true;
}
} // namespace

TEST(HeadlessScreenshot, TheLastFrameIsSavedAtTheScreenSizeWithTheButtonWhereItIs) {
    FurnishRun run;
    ASSERT_EQ(run.Run(DRAG_TEST + " --frames 3 --screenshot " + run.Path("last.png")), 0) << run.Output();
    const Image image = ReadPng(run.Path("last.png"));
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    // Not blank: the background, the lit box's faces and the button give several colours.
    std::set<std::uint32_t> colors;
    for (int y = 0; y < image.height; y += 16) {
        for (int x = 0; x < image.width; x += 16) {
            const std::uint8_t* pixel = image.At(x, y);
            colors.insert(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
        }
    }
    EXPECT_GE(colors.size(), 4u);
    EXPECT_TRUE(NearColor(image.At(BUTTON_X, BUTTON_Y_FROM_TOP), BUTTON_COLOR, 3));
    // Outside the button the background shows, not the button's colour.
    EXPECT_FALSE(NearColor(image.At(BUTTON_X + 240, BUTTON_Y_FROM_TOP), BUTTON_COLOR, 30));
    EXPECT_FALSE(NearColor(image.At(BOX_X, BOX_Y_FROM_TOP), image.At(BOX_X, 100), 10));
}

TEST(HeadlessScreenshot, ScriptStepsSaveTheirFramesBesideTheTraceOrIntoTheScreenshotDirectory) {
    FurnishRun run;
    const std::string script = FurnishRun::Fixtures() + "/screenshot_script.json";
    ASSERT_EQ(run.Run(DRAG_TEST + " --script " + script + " --trace " + run.Path("trace.jsonl")), 0)
        << run.Output();
    const auto shots = run.LinesWith("trace.jsonl", "\"event\":\"screenshot\"");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0].find("before.png\",\"width\":720,\"height\":1280"), std::string::npos) << shots[0];
    const Image before = ReadPng(run.Path("before.png"));
    const Image pressed = ReadPng(run.Path("shots/pressed.png"));
    ASSERT_EQ(pressed.width, 720);
    // Each picture shows the frame of its step: the button is pressed in the second one only.
    EXPECT_TRUE(NearColor(before.At(BUTTON_X, BUTTON_Y_FROM_TOP), BUTTON_COLOR, 3));
    const std::uint8_t* darker = pressed.At(BUTTON_X, BUTTON_Y_FROM_TOP);
    EXPECT_LT(darker[0] + 20, BUTTON_COLOR[0]);
    EXPECT_LT(darker[1] + 20, BUTTON_COLOR[1]);

    // A screenshot directory takes the relative names instead.
    ASSERT_EQ(run.Run(DRAG_TEST + " --script " + script + " --trace " + run.Path("trace.jsonl") +
                      " --screenshot-dir " + run.Path("pictures")),
              0)
        << run.Output();
    EXPECT_TRUE(ReadPng(run.Path("pictures/before.png")).width == 720);
    EXPECT_TRUE(ReadPng(run.Path("pictures/shots/pressed.png")).width == 720);
}

TEST(HeadlessScreenshot, BadScreenshotRequestsSayWhatIsWrong) {
    FurnishRun run;
    std::ofstream(run.Path("nameless.json")) << R"({"steps": [{"do": "screenshot"}]})";
    EXPECT_EQ(run.Run(DRAG_TEST + " --script " + run.Path("nameless.json")), 2);
    EXPECT_NE(run.Output().find("step 1: screenshot needs a 'file' ending in .png"), std::string::npos)
        << run.Output();

    // A file that cannot be written fails the run with its name.
    std::ofstream(run.Path("blocker")) << "a file where a folder should be";
    EXPECT_EQ(run.Run(DRAG_TEST + " --screenshot " + run.Path("blocker/last.png")), 1);
    EXPECT_NE(run.Output().find("cannot write the screenshot '" + run.Path("blocker/last.png") + "'"),
              std::string::npos)
        << run.Output();

    EXPECT_EQ(run.Run("--screenshot " + run.Path("x.png")), 2);
    EXPECT_NE(run.Output().find("--screenshot needs --headless"), std::string::npos) << run.Output();
}
