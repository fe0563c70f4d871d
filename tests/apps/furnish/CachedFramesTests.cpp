// The frames of a whole drag in the largest furnished room, played through the pointer input,
// held to the same frames drawn whole. The view cache, its patches and the smoothing of only
// what changed must never show what a whole redraw would not; the renderer's own tests hold
// small scenes to this, and this holds the game's real lifts, fade batches, floor lines and
// releases to it.

#include "apps/furnish/PresenterSetup.h"
#include "bench/present/FurnishedLevel.h"
#include "game/interiors/InteriorObjectController.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace furnish {
namespace {

// A second presenter of the game's content that draws every frame whole, in a context of its own.
struct WholeRedraw {
    std::unique_ptr<OffscreenContext> context;
    std::unique_ptr<ScenePresenter> presenter;

    ~WholeRedraw() {
        if (context) {
            context->MakeCurrent(); // GL objects go while their context is current
        }
        presenter.reset();
    }
};

TEST(CachedFrames, EveryFrameOfADragInAFurnishedRoomMatchesTheFrameDrawnWhole) {
    FurnishedLevel level;
    const Result<void> ready = level.Prepare();
    ASSERT_TRUE(ready.IsOk()) << ready.Error();
    WholeRedraw whole;
    Result<std::unique_ptr<OffscreenContext>> context =
        OffscreenContext::Create(FurnishedLevel::WIDTH, FurnishedLevel::HEIGHT);
    ASSERT_TRUE(context.IsOk()) << context.Error();
    whole.context = std::move(context.Value());
    whole.context->MakeCurrent();
    RendererSettings drawnWhole;
    drawnWhole.cacheStillView = false;
    Result<std::unique_ptr<ScenePresenter>> presenter = ScenePresenter::Create(drawnWhole);
    ASSERT_TRUE(presenter.IsOk()) << presenter.Error();
    whole.presenter = std::move(presenter.Value());
    PrepareScenePresenter(*whole.presenter, level.Setup());
    level.Context().MakeCurrent();

    // A rug (the others fade in batches, the floor areas' lines come and go) and the item
    // standing on the most floor cells.
    for (const bool carpet : {true, false}) {
        SCOPED_TRACE(carpet ? "a rug" : "a floor item");
        Vec2 press(0.0f);
        InteriorObjectController* item = level.LargestReachableItem(carpet, press);
        ASSERT_NE(item, nullptr);
        level.Settle();
        const Vec2 sweep = level.ShiftTowardRoomMiddle(*item, 2.0f);
        int frame = 0;
        const auto frameMatches = [&](const char* phase) {
            level.Frame();
            level.Render();
            const Image cached = level.Context().ReadPixels();
            whole.context->MakeCurrent();
            whole.presenter->Present(level.GetEngine().Scenes(), whole.context->Target());
            const Image reference = whole.context->ReadPixels();
            level.Context().MakeCurrent();
            // A few pixels along an edge may round apart; a thing shown or left out is thousands.
            EXPECT_LE(GoldenImage::MismatchFraction(cached, reference, 2), 1e-4)
                << phase << ", frame " << frame << " of " << item->Owner().Name() << "'s drag";
            ++frame;
        };
        level.Input().QueuePress(press);
        frameMatches("the press");
        for (int i = 0; i < 12; ++i) {
            frameMatches("the lift");
        }
        constexpr int MOVES = 20;
        for (int i = 1; i <= 2 * MOVES; ++i) {
            const float out = static_cast<float>(i <= MOVES ? i : 2 * MOVES - i) / MOVES;
            level.Input().QueueMove(press + sweep * out);
            frameMatches("the drag");
        }
        level.Input().QueueRelease(press);
        frameMatches("the release");
        for (int i = 0; i < 30; ++i) {
            frameMatches("the settling");
        }
    }
}

} // namespace
} // namespace furnish
