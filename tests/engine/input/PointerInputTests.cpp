#include "engine/input/PointerInput.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/input/InputTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

using Journal = std::vector<std::string>;

namespace {
// Notes each per-frame call, to show where in the frame pointer events arrive.
class UpdateProbe : public Component {
public:
    explicit UpdateProbe(Journal* journal) : _journal(journal) {}

protected:
    void Update() override { _journal->push_back("probe.update"); }

private:
    Journal* _journal;
};
} // namespace

TEST(PointerInput, EventsWaitForTheInputPhaseAndComeBeforePerFrameCalls) {
    InputTestContext context;
    context.SceneItem("item", {0, 0}, {200, 200});
    context.Create("probe")->AddComponent<UpdateProbe>(&context.journal);
    context.RunFrames();
    context.TakeJournal();

    context.input.QueuePress({100, 100});
    context.input.QueueMove({120, 100});
    EXPECT_TRUE(context.journal.empty());
    EXPECT_FALSE(context.input.IsPressed());
    context.RunFrames();
    EXPECT_EQ(context.TakeJournal(),
              (Journal{"item.down 100,100", "item.drag 120,100 by 20,0", "probe.update"}));
    EXPECT_TRUE(context.input.IsPressed());
    EXPECT_EQ(context.input.PressTarget(), context.scene->Find("item"));
}

TEST(PointerInput, AReleaseOnThePressedObjectIsAClick) {
    InputTestContext context;
    context.SceneItem("box", {0, 0}, {200, 200});
    context.Press({50, 60});
    context.Release({50, 60});
    EXPECT_EQ(context.TakeJournal(), (Journal{"box.down 50,60", "box.up 50,60", "box.click 50,60"}));
    EXPECT_FALSE(context.input.IsPressed());
    EXPECT_EQ(context.input.PressTarget(), nullptr);
}

TEST(PointerInput, ButtonClicksOnlyWhenPressAndReleaseAreOnIt) {
    InputTestContext context;
    UiImage* image = context.AddImage("button", {0, 0}, {200, 100});
    auto* button = image->Owner().AddComponent<Button>();
    context.Element("label", {10, 10}, {100, 50}, &image->Owner())->AddComponent<Text>();
    int clicks = 0;
    button->OnClick.Add(HandlerKey{}, [&clicks] { ++clicks; });
    const Vec2 on{150, 50};
    const Vec2 off{500, 500};

    struct Case {
        const char* what;
        std::vector<Vec2> path; // press at the first point, move through the rest, release at the last
        int clicks;
    };
    const Case cases[] = {
        {"press and release on it", {on, on}, 1},
        {"press and release on its label", {{20, 20}, {30, 30}}, 1},
        {"moved within it", {on, {20, 80}}, 1},
        {"released elsewhere", {on, off}, 0},
        {"pressed elsewhere, released on it", {off, on}, 0},
        {"left it and came back", {on, off, on}, 1},
    };
    for (const Case& c : cases) {
        clicks = 0;
        context.Press(c.path.front());
        for (std::size_t index = 1; index < c.path.size(); ++index) {
            context.Move(c.path[index]);
        }
        EXPECT_EQ(button->IsPressed(), c.path.front() != off) << c.what;
        context.Release(c.path.back());
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_FALSE(button->IsPressed()) << c.what;
    }

    clicks = 0;
    button->SetInteractable(false);
    context.Press(on);
    context.Release(on);
    EXPECT_EQ(clicks, 0) << "not interactable";
}

TEST(PointerInput, UiOverASceneObjectTakesThePressUnlessItsHitTesterIsOff) {
    InputTestContext context;
    context.SceneItem("item", {0, 0}, {200, 200});
    // A plain panel with no widget on it still shields the scene.
    UiImage* panel = context.AddImage("panel", {0, 0}, {100, 100});
    const Vec2 covered{50, 50};

    context.Press(covered);
    EXPECT_EQ(context.input.PressTarget(), nullptr);
    context.Release(covered);
    EXPECT_TRUE(context.TakeJournal().empty());

    context.Press({150, 150}); // beside the panel
    context.Release({150, 150});
    EXPECT_EQ(context.TakeJournal().size(), 3u);

    const auto tapReachesItem = [&] {
        context.Press(covered);
        context.Release(covered);
        return context.TakeJournal() == Journal{"item.down 50,50", "item.up 50,50", "item.click 50,50"};
    };
    panel->SetRaycastTarget(false);
    EXPECT_TRUE(tapReachesItem()) << "panel is no raycast target";
    panel->SetRaycastTarget(true);
    context.raycaster->SetEnabled(false);
    EXPECT_TRUE(tapReachesItem()) << "UI hit tester switched off";
    context.raycaster->SetEnabled(true);
    EXPECT_FALSE(tapReachesItem()) << "UI hit tester back on";
}

TEST(PointerInput, ADragThatLeavesItsObjectKeepsGoingToItUntilTheRelease) {
    InputTestContext context;
    context.SceneItem("item", {0, 0}, {200, 200});
    context.SceneItem("other", {400, 400}, {200, 200});
    context.Press({100, 100});
    context.Move({150, 100});
    context.Move({150, 100});  // no movement, no drag
    context.Move({500, 500});  // over the other object
    context.Move({900, 1900}); // over nothing
    context.Release({950, 1950});
    EXPECT_EQ(context.TakeJournal(), (Journal{
                                         "item.down 100,100",
                                         "item.drag 150,100 by 50,0",
                                         "item.drag 500,500 by 350,400",
                                         "item.drag 900,1900 by 400,1400",
                                         "item.up 950,1950",
                                     }));
    const PointerEventData& last = context.scene->Find("item")->GetComponent<PointerRecorder>()->last;
    EXPECT_EQ(last.pressPosition, Vec2(100, 100));
    EXPECT_EQ(last.delta, Vec2(50, 50));
}

TEST(PointerInput, APressOnEmptySpaceReachesNobody) {
    InputTestContext context;
    context.SceneItem("item", {0, 0}, {200, 200});
    context.AddImage("button", {0, 1000}, {200, 200})
        ->Owner()
        .AddComponent<PointerRecorder>(&context.journal);
    context.Press({500, 500});
    EXPECT_TRUE(context.input.IsPressed());
    EXPECT_EQ(context.input.PressTarget(), nullptr);
    context.Move({100, 100});  // across the item
    context.Move({100, 1100}); // across the button
    context.Release({100, 1100});
    context.Move({100, 100}); // moving while up drags nothing
    EXPECT_TRUE(context.journal.empty());
}

TEST(PointerInput, EventsGoUpToTheNearestObjectWithAnActiveHandler) {
    InputTestContext context;
    SceneObject* item = context.Create("item");
    item->AddComponent<PointerRecorder>(&context.journal);
    auto* second = item->AddComponent<PointerRecorder>(&context.journal);
    SceneObject* model = context.Create("model", item);
    auto* modelHandler = model->AddComponent<PointerRecorder>(&context.journal);
    context.AddCollider(context.Create("mesh", model), {0, 0}, {100, 100});

    modelHandler->SetEnabled(false); // a disabled handler passes the event on
    context.Press({10, 10});
    EXPECT_EQ(context.TakeJournal(), (Journal{"item.down 10,10", "item.down 10,10"}));
    context.Release({10, 10});
    context.TakeJournal();

    modelHandler->SetEnabled(true);
    second->SetEnabled(false);
    context.Press({10, 10});
    context.Release({10, 10});
    EXPECT_EQ(context.TakeJournal(), (Journal{"model.down 10,10", "model.up 10,10", "model.click 10,10"}));
}

TEST(PointerInput, ATargetDestroyedOrHiddenMidDragGetsNothingMore) {
    InputTestContext context;
    SceneObject* doomed = context.SceneItem("doomed", {0, 0}, {100, 100});
    SceneObject* hidden = context.SceneItem("hidden", {200, 0}, {100, 100});

    context.Press({50, 50});
    Destroy(doomed);
    context.Move({60, 50}); // queued for the frame after the destruction
    context.Release({60, 50});
    EXPECT_EQ(context.TakeJournal(), (Journal{"doomed.down 50,50"}));
    EXPECT_FALSE(context.input.IsPressed());

    context.Press({250, 50});
    hidden->SetActive(false);
    context.Move({260, 50});
    context.Release({260, 50});
    EXPECT_EQ(context.TakeJournal(), (Journal{"hidden.down 250,50"}));
}

TEST(PointerInput, PointersAreTrackedApartAndALostReleaseIsMadeUp) {
    InputTestContext context;
    context.SceneItem("left", {0, 0}, {100, 100});
    context.SceneItem("right", {200, 0}, {100, 100});
    context.Press({50, 50}, 0);
    context.Press({250, 50}, 1);
    context.Move({260, 60}, 1);
    context.Release({260, 60}, 1);
    EXPECT_EQ(context.TakeJournal(),
              (Journal{"left.down 50,50", "right.down 250,50", "right.drag 260,60 by 10,10",
                       "right.up 260,60", "right.click 260,60"}));
    EXPECT_TRUE(context.input.IsPressed(0));

    // Pointer 0 goes down again without having come up: its old press ends first.
    ScopedLogCapture log;
    context.Move({70, 70}, 0);
    context.Press({250, 50}, 0);
    EXPECT_EQ(context.TakeJournal(), (Journal{"left.drag 70,70 by 20,20", "left.up 70,70", "left.click 70,70",
                                              "right.down 250,50"}));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "pointer 0 pressed again"));
}
