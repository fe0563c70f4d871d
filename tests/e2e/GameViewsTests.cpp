// Golden pictures of the game's own views: furnish plays Game_Scene from the
// scripts in fixtures/views with a fresh memory store, saves screenshots along
// the way, and each is compared with its golden in tests/e2e/golden. A golden
// accepts whatever it was last rewritten with, so the pictures are also checked
// for what they must show whatever the renderer's details: footprint states
// told apart by pattern in both views, the footprint showing through the item
// held over it, no footprint cell drawn under a lifted item, the placed items
// faded while a rug is lifted, and (in a run with --pointer-hand) the hand
// kept clear of the footprint and gone once the player has let go.

#include "engine/render/Image.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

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

// The valid footprint's deep indigo as drawn in its border, also where it shows through an item.
bool StrongValid(Rgb p) {
    return p.b >= 55 && p.r <= 60 && p.b > p.g + 25;
}
// The invalid footprint's deep red as drawn in its border and stripes, also where they show
// through an item (the shaded parts of the tinted item match too, but in one piece).
bool StrongInvalid(Rgb p) {
    return p.r > p.g + 50 && p.r < 150 && p.g < 60 && p.b < 60;
}
// The valid colour's faint fill blended over something white: what a footprint looks like
// when the cells' own white planes are drawn under it. Over the floor it is brownish.
bool PaleValid(Rgb p) {
    return p.b >= 200 && p.r >= 160 && p.b > p.r + 20;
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
    explicit ViewsRun(const std::string& script, const std::string& options = "") {
        _exitCode = _run.Run(options + " --headless --memory-store --scene Game_Scene --script " +
                             FurnishRun::Fixtures() + "/views/" + script + ".json --trace " +
                             _run.Path("trace.jsonl") + " --screenshot-dir " + _run.Path("shots"));
    }

    int ExitCode() const { return _exitCode; }
    std::string Output() const { return _run.Output(); }

    // The screenshot saved under the name (without .png); an empty image when it is missing.
    Image Shot(const std::string& name) const {
        Result<Image> image = Image::ReadPng(_run.Path("shots/" + name + ".png"));
        EXPECT_TRUE(image.IsOk()) << image.Error();
        return image.IsOk() ? image.Value() : Image{};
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
        _withHand = std::make_unique<ViewsRun>("level1_views", "--pointer-hand");
    }
    static void TearDownTestSuite() {
        _level1.reset();
        _rug.reset();
        _withHand.reset();
    }
    void SetUp() override {
        ASSERT_EQ(_level1->ExitCode(), 0) << _level1->Output();
        ASSERT_EQ(_rug->ExitCode(), 0) << _rug->Output();
        ASSERT_EQ(_withHand->ExitCode(), 0) << _withHand->Output();
    }

    static const GoldenImage& Golden() {
        static const GoldenImage golden(std::string(std::getenv("FURNISH_SOURCE_DIR")) + "/tests/e2e/golden",
                                        std::string(std::getenv("FURNISH_BINARY_DIR")) +
                                            "/tests/e2e/rendered");
        return golden;
    }

    static std::unique_ptr<ViewsRun> _level1;
    static std::unique_ptr<ViewsRun> _rug;
    static std::unique_ptr<ViewsRun> _withHand; // level 1 again, with the pointer hand on
};

std::unique_ptr<ViewsRun> GameViews::_level1;
std::unique_ptr<ViewsRun> GameViews::_rug;
std::unique_ptr<ViewsRun> GameViews::_withHand;

TEST_F(GameViews, EveryViewMatchesItsGolden) {
    const struct {
        const ViewsRun& run;
        const char* shot;
    } views[] = {
        {*_level1, "main_screen"},
        {*_level1, "drag_valid"},
        {*_level1, "drag_invalid"},
        {*_rug, "rug_lifted"},
        {*_level1, "top_down"},
        {*_level1, "top_down_drag_valid"},
        {*_level1, "top_down_drag_invalid"},
        {*_level1, "result_screen"},
    };
    for (const auto& view : views) {
        const Image image = view.run.Shot(view.shot);
        ASSERT_EQ(image.width, 720) << view.shot;
        ASSERT_EQ(image.height, ViewsRun::SCREEN_HEIGHT) << view.shot;
        EXPECT_TRUE(Golden().Matches(image, std::string("game_") + view.shot));
    }
}

TEST_F(GameViews, FootprintStatesDifferByPatternNotHueAloneInBothViews) {
    // The bed held in both views.
    const struct {
        const char* valid;
        const char* invalid;
        int outlinedColumns; // columns that cross the valid outline
        int stripedColumns;  // columns that cross the invalid stripes three times or more
    } views[] = {{"drag_valid", "drag_invalid", 100, 100},
                 {"top_down_drag_valid", "top_down_drag_invalid", 80, 80}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.valid);
        const Image valid = _level1->Shot(view.valid);
        const Image invalid = _level1->Shot(view.invalid);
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
        EXPECT_GT(validColumns, view.outlinedColumns) << "the valid footprint's border shows";
        int stripedColumns = 0;
        for (const int runs : RunsPerColumn(invalid, StrongInvalid)) {
            stripedColumns += runs >= 3 ? 1 : 0;
        }
        EXPECT_GT(stripedColumns, view.stripedColumns);
    }
}

TEST_F(GameViews, TheFootprintShowsThroughTheItemHeldOverItAndAnInvalidItemIsTinted) {
    // Seen from above, the bed covers its own footprint: the footprint's colour where the
    // bed's cover lies (the bed rests on that very spot after the release) is drawn through it.
    const Image held = _level1->Shot("top_down_drag_valid");
    const Image placed = _level1->Shot("after_release");
    int cover = 0;
    int through = 0;
    for (int y = SCENE_TOP; y < SCENE_BOTTOM; ++y) {
        for (int x = 0; x < held.width; ++x) {
            if (SolidTeal(At(placed, x, y))) {
                ++cover;
                through += StrongValid(At(held, x, y)) ? 1 : 0;
            }
        }
    }
    ASSERT_GT(cover, 5000) << "the bed rests where it was held";
    EXPECT_GT(through, 500) << "the footprint shows through the bed";

    // The item itself turns red at an invalid spot, and only there.
    const auto red = [](Rgb p) {
        return p.r > p.g + 60 && p.r > p.b + 60 && p.r > 150;
    };
    const int atRest = Count(_level1->Shot("top_down"), red, SCENE_TOP, SCENE_BOTTOM);
    EXPECT_GT(Count(_level1->Shot("top_down_drag_invalid"), red, SCENE_TOP, SCENE_BOTTOM), atRest + 2000);
    EXPECT_LE(Count(held, red, SCENE_TOP, SCENE_BOTTOM), atRest);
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

TEST_F(GameViews, TheHandIsOffInNormalPlayAndWhenOnKeepsClearOfTheFootprint) {
    for (const char* shot : {"drag_invalid", "drag_valid", "top_down_drag_invalid"}) {
        SCOPED_TRACE(shot);
        EXPECT_EQ(Count(_level1->Shot(shot), HandSkin), 0) << "no hand without --pointer-hand";

        // The rows the footprint spans, from the run without the hand (its marks, also where
        // they show through the item).
        const Image plain = _level1->Shot(shot);
        int footprintBottom = -1;
        for (int y = SCENE_TOP; y < SCENE_BOTTOM; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                const Rgb p = At(plain, x, y);
                footprintBottom = StrongValid(p) || StrongInvalid(p) ? y : footprintBottom;
            }
        }
        ASSERT_GT(footprintBottom, 0) << "the footprint is in the picture";
        const Image withHand = _withHand->Shot(shot);
        int handTop = withHand.height;
        for (int y = 0; y < withHand.height && handTop == withHand.height; ++y) {
            for (int x = 0; x < withHand.width; ++x) {
                handTop = HandSkin(At(withHand, x, y)) ? y : handTop;
            }
        }
        EXPECT_GT(Count(withHand, HandSkin), 500) << "the hand is in the picture";
        EXPECT_GT(handTop, footprintBottom) << "the hand waits below the footprint";
    }
    // A second and a half after the player let go, the hand has lifted away.
    EXPECT_EQ(Count(_withHand->Shot("after_release"), HandSkin), 0);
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
