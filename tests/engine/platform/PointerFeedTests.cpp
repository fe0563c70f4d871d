// The window's pointer events reach the engine one frame's worth at a time,
// with every press held down for at least a frame.

#include "engine/platform/PointerFeed.h"

#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
// The kind's numeric value indexes the names, so they must stay in the enum's order. Joining with
// "; " puts a whole flush in one comparable string, and an empty flush gives an empty one.
std::string Describe(const std::vector<PointerFeed::Event>& events) {
    std::string text;
    for (const PointerFeed::Event& event : events) {
        const char* kinds[] = {"press", "move", "release"};
        text += fmt::format("{}{} {},{}", text.empty() ? "" : "; ", kinds[static_cast<int>(event.kind)],
                            event.position.x, event.position.y);
    }
    return text;
}
} // namespace

TEST(PointerFeed, AQuickClickStillPressesForAFrameAndClicksTheButton) {
    UiTestContext context;
    PointerInput input(context.engine);
    auto* button = context.AddImage("Start", {100, 100}, {200, 100})->Owner().AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add(HandlerKey{}, [&clicks] { ++clicks; });

    PointerFeed feed;
    // With no button held this move is dropped, so it is missing from the first flush.
    feed.Move({10, 10}); // up: nobody cares where the mouse wanders
    feed.Press({150, 150});
    feed.Move({151, 150});
    feed.Move({152, 151});
    feed.Release({152, 151});
    feed.Press({400, 400});

    // The two moves merge into the last position, 152,151. The release stays queued, because a
    // press and its release in one flush would never be seen held.
    feed.Flush(input);
    EXPECT_EQ(Describe(feed.Flushed()), "press 150,150; move 152,151");
    context.RunFrames();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(input.PressTarget(), &button->Owner());

    // The held-back release may share a flush with the next press, as they belong to different
    // clicks.
    feed.Flush(input);
    EXPECT_EQ(Describe(feed.Flushed()), "release 152,151; press 400,400");
    context.RunFrames();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());

    feed.Flush(input);
    EXPECT_EQ(Describe(feed.Flushed()), "");
    EXPECT_EQ(feed.PendingCount(), 0u);
}
