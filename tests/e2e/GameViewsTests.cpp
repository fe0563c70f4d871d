// Golden pictures of the game's own views: furnish plays Game_Scene from the
// scripts in fixtures/views with a fresh memory store, saves screenshots along
// the way, and each is compared with its golden in tests/e2e/golden. A golden
// accepts whatever it was last rewritten with, so the pictures are also checked
// for what they must show whatever the renderer's details: the hand under the
// drag, footprint states told apart by pattern, no footprint cell drawn under
// a lifted item, and the placed items faded while a rug is lifted.

#include "engine/render/Image.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace furnish {
namespace {

using test::FurnishRun;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};
using PixelTest = std::function<bool(Rgb)>;

// The 3D part of the game screen, between the top bar and the design picker (rows from the top).
constexpr int SCENE_TOP = 120;
constexpr int SCENE_BOTTOM = 940;

// The valid footprint colour as drawn: its border and stripes, not the light fill.
bool StrongValid(Rgb p) {
    return p.b > p.r + 60 && p.b > p.g + 30;
}
// The invalid footprint colour as drawn in its strong stripes and border.
bool StrongInvalid(Rgb p) {
    return p.r > 220 && p.g - p.b > 70;
}
// The valid colour blended over something white: what a footprint looks like
// when the cells' own white planes are drawn under it. Over the floor it is greyish.
bool PaleValid(Rgb p) {
    return p.b >= 225 && p.g >= 170 && p.b > p.r + 20;
}
// The skin of the hand picture, which the interface draws unlit and untinted.
bool HandSkin(Rgb p) {
    return std::abs(p.r - 255) <= 6 && std::abs(p.g - 214) <= 8 && std::abs(p.b - 180) <= 8;
}
// The bed's teal cover, lit and solid.
bool SolidTeal(Rgb p) {
    return p.g > p.r + 40 && p.b > p.r + 30 && p.g >= p.b;
}

Rgb At(const Image& image, int x, int y) {
    const std::uint8_t* pixel = image.At(x, y);
    return {pixel[0], pixel[1], pixel[2]};
}

int Count(const Image& image, const PixelTest& test, int top = 0, int bottom = -1) {
    int count = 0;
    for (int y = top; y < (bottom < 0 ? image.height : bottom); ++y) {
        for (int x = 0; x < image.width; ++x) {
            count += test(At(image, x, y)) ? 1 : 0;
        }
    }
    return count;
}

// How many separate runs of matching pixels a column of the scene holds, for every column.
std::vector<int> RunsPerColumn(const Image& image, const PixelTest& test) {
    std::vector<int> runs(static_cast<std::size_t>(image.width), 0);
    for (int x = 0; x < image.width; ++x) {
        bool previous = false;
        for (int y = SCENE_TOP; y < SCENE_BOTTOM; ++y) {
            const bool matches = test(At(image, x, y));
            runs[static_cast<std::size_t>(x)] += matches && !previous ? 1 : 0;
            previous = matches;
        }
    }
    return runs;
}

// One script of fixtures/views played once; its screenshots stay in the run's folder.
class ViewsRun {
public:
    explicit ViewsRun(const std::string& script) {
        _exitCode = _run.Run("--headless --memory-store --scene Game_Scene --script " +
                             FurnishRun::Fixtures() + "/views/" + script + ".json --trace " +
                             _run.Path("trace.jsonl") + " --screenshot-dir " + _run.Path("shots"));
    }

    int ExitCode() const { return _exitCode; }
    std::string Output() const { return _run.Output(); }

    // The screenshot saved under the name (without .png); an empty image when it is missing.
    Image Shot(const std::string& name) const {
        RenderResult<Image> image = Image::ReadPng(_run.Path("shots/" + name + ".png"));
        EXPECT_TRUE(image.IsOk()) << image.Message();
        return image.IsOk() ? image.Value() : Image{};
    }

    // Where the scripted pointer was when the screenshot was taken, in image pixels (rows from the top).
    std::pair<int, int> PointerAt(const std::string& name) const {
        std::pair<int, int> pointer{-1, -1};
        for (const std::string& line : _run.LinesWith("trace.jsonl", "\"event\":\"")) {
            rapidjson::Document json;
            json.Parse(line.c_str());
            const std::string event = json["event"].GetString();
            if (event == "screenshot" &&
                std::string(json["file"].GetString()).ends_with("/" + name + ".png")) {
                return pointer;
            }
            if (event == "pointer") {
                const rapidjson::Value& position = json["position"];
                pointer = {static_cast<int>(position[0].GetFloat()),
                           SCREEN_HEIGHT - 1 - static_cast<int>(position[1].GetFloat())};
            }
        }
        ADD_FAILURE() << "no screenshot " << name << " in the trace";
        return pointer;
    }

    static constexpr int SCREEN_HEIGHT = 1280;

private:
    FurnishRun _run;
    int _exitCode = -1;
};

class GameViews : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _level1 = std::make_unique<ViewsRun>("level1_views");
        _rug = std::make_unique<ViewsRun>("rug_lifted");
    }
    static void TearDownTestSuite() {
        _level1.reset();
        _rug.reset();
    }
    void SetUp() override {
        ASSERT_EQ(_level1->ExitCode(), 0) << _level1->Output();
        ASSERT_EQ(_rug->ExitCode(), 0) << _rug->Output();
    }

    static const GoldenImage& Golden() {
        static const GoldenImage golden(std::string(std::getenv("FURNISH_SOURCE_DIR")) + "/tests/e2e/golden",
                                        std::string(std::getenv("FURNISH_BINARY_DIR")) +
                                            "/tests/e2e/rendered");
        return golden;
    }

    static std::unique_ptr<ViewsRun> _level1;
    static std::unique_ptr<ViewsRun> _rug;
};

std::unique_ptr<ViewsRun> GameViews::_level1;
std::unique_ptr<ViewsRun> GameViews::_rug;

TEST_F(GameViews, EveryViewMatchesItsGolden) {
    const struct {
        const ViewsRun& run;
        const char* shot;
    } views[] = {
        {*_level1, "main_screen"}, {*_level1, "drag_valid"}, {*_level1, "drag_invalid"},
        {*_rug, "rug_lifted"},     {*_level1, "top_down"},   {*_level1, "result_screen"},
    };
    for (const auto& view : views) {
        const Image image = view.run.Shot(view.shot);
        ASSERT_EQ(image.width, 720) << view.shot;
        ASSERT_EQ(image.height, ViewsRun::SCREEN_HEIGHT) << view.shot;
        EXPECT_TRUE(Golden().Matches(image, std::string("game_") + view.shot));
    }
}

TEST_F(GameViews, FootprintStatesDifferByPatternNotHueAlone) {
    const Image valid = _level1->Shot("drag_valid");
    const Image invalid = _level1->Shot("drag_invalid");
    EXPECT_EQ(Count(valid, StrongInvalid, SCENE_TOP, SCENE_BOTTOM), 0)
        << "a valid footprint shows no invalid colour";
    EXPECT_EQ(Count(invalid, StrongValid, SCENE_TOP, SCENE_BOTTOM), 0)
        << "an invalid footprint shows no valid colour";

    // The valid footprint is outlined: a column meets its colour where it crosses
    // the border, at most twice. The invalid one is hatched: many columns cross
    // its stripes three times or more.
    int validColumns = 0;
    for (const int runs : RunsPerColumn(valid, StrongValid)) {
        EXPECT_LE(runs, 2);
        validColumns += runs > 0 ? 1 : 0;
    }
    EXPECT_GT(validColumns, 100) << "the valid footprint's border shows around the lifted item";
    int stripedColumns = 0;
    for (const int runs : RunsPerColumn(invalid, StrongInvalid)) {
        stripedColumns += runs >= 3 ? 1 : 0;
    }
    EXPECT_GT(stripedColumns, 40);
}

TEST_F(GameViews, FootprintCellsAreNeverDrawnUnderALiftedItem) {
    // The footprint's light fill over the floor is greyish; over the cells' white
    // planes it would turn pale blue.
    for (const Image& image : {_level1->Shot("drag_valid"), _rug->Shot("rug_lifted")}) {
        EXPECT_GT(Count(image, StrongValid, SCENE_TOP, SCENE_BOTTOM), 80)
            << "the footprint is in the picture";
        EXPECT_EQ(Count(image, PaleValid), 0);
    }
}

TEST_F(GameViews, TheHandFollowsTheDragAndNeverShowsOverTheResultCard) {
    // The hand sits where the dragged item follows the finger, a fixed offset from
    // the pointer through one drag: between two moments of the drag it moves as the pointer did.
    const auto handCentre = [](const Image& image) {
        long long x = 0;
        long long y = 0;
        int count = 0;
        for (int row = 0; row < image.height; ++row) {
            for (int column = 0; column < image.width; ++column) {
                if (HandSkin(At(image, column, row))) {
                    x += column;
                    y += row;
                    ++count;
                }
            }
        }
        EXPECT_GT(count, 500) << "the hand is in the picture";
        return count == 0 ? std::pair<int, int>{-1, -1}
                          : std::pair<int, int>{static_cast<int>(x / count), static_cast<int>(y / count)};
    };
    const auto [handStartX, handStartY] = handCentre(_level1->Shot("drag_invalid"));
    const auto [handEndX, handEndY] = handCentre(_level1->Shot("drag_valid"));
    const auto [pointerStartX, pointerStartY] = _level1->PointerAt("drag_invalid");
    const auto [pointerEndX, pointerEndY] = _level1->PointerAt("drag_valid");
    EXPECT_NEAR(handEndX - handStartX, pointerEndX - pointerStartX, 3);
    EXPECT_NEAR(handEndY - handStartY, pointerEndY - pointerStartY, 3);
    EXPECT_GT(std::abs(pointerEndY - pointerStartY), 100) << "the drag goes a long way";

    // The hand stays where the last item was let go, under the result screen's shade.
    EXPECT_EQ(Count(_level1->Shot("result_screen"), HandSkin), 0);
}

TEST_F(GameViews, LiftingARugFadesThePlacedItems) {
    const Image atRest = _rug->Shot("rug_at_rest");
    const Image lifted = _rug->Shot("rug_lifted");
    int teal = 0;
    int stillSolid = 0;
    for (int y = SCENE_TOP; y < SCENE_BOTTOM; ++y) {
        for (int x = 0; x < atRest.width; ++x) {
            if (SolidTeal(At(atRest, x, y))) {
                ++teal;
                stillSolid += SolidTeal(At(lifted, x, y)) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(teal, 2000) << "the bed stands in the room";
    // The lifted rug covers a part of the bed; the rest shows the floor through it.
    EXPECT_LT(stillSolid, teal / 5) << stillSolid << " of " << teal << " bed pixels kept their solid colour";
}

} // namespace
} // namespace furnish
