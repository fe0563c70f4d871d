/*
 * Drives Button and Toggle by calling their pointer handlers directly, without going through a
 * raycast. Callbacks count clicks or record values, so the tests can tell an ignored input from
 * one that took effect. The blocking conditions are being not interactable, being disabled and
 * having an inactive object.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {
const PointerEventData EVENT{};
} // namespace

TEST(Button, ClicksOnlyWhileInteractableAndActive) {
    UiTestContext context;
    UiImage* image = context.AddImage("button", {0, 0}, {100, 100});
    auto* button = image->Owner().AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add(HandlerKey{}, [&clicks] { ++clicks; });

    button->OnPointerClick(EVENT);
    EXPECT_EQ(clicks, 1);
    // Each block is lifted before the next one is set, so each ignored click has one cause: not
    // interactable, then disabled, then an inactive object.
    button->SetInteractable(false);
    button->OnPointerClick(EVENT);
    button->SetInteractable(true);
    button->SetEnabled(false);
    button->OnPointerClick(EVENT);
    button->SetEnabled(true);
    image->Owner().SetActive(false);
    button->OnPointerClick(EVENT);
    EXPECT_EQ(clicks, 1);
}

TEST(Button, PressedStateEndsWithTheReleaseOrWhenHidden) {
    UiTestContext context;
    auto* button = context.AddImage("button", {0, 0}, {100, 100})->Owner().AddComponent<Button>();
    button->OnPointerDown(EVENT);
    EXPECT_TRUE(button->IsPressed());
    button->OnPointerUp(EVENT);
    EXPECT_FALSE(button->IsPressed());
    button->OnPointerDown(EVENT);
    // No release follows here, so the button has to drop its pressed state on deactivation.
    // Otherwise it would still count as held when shown again.
    button->Owner().SetActive(false);
    EXPECT_FALSE(button->IsPressed());
    button->Owner().SetActive(true);
    button->SetInteractable(false);
    button->OnPointerDown(EVENT);
    EXPECT_FALSE(button->IsPressed());
}

TEST(Toggle, NotifiesChangesExceptWithoutNotifyAndDrivesItsCheckmark) {
    UiTestContext context;
    UiImage* background = context.AddImage("toggle", {0, 0}, {100, 100});
    UiImage* checkmark = context.AddImage("checkmark", {10, 10}, {80, 80}, &background->Owner());
    auto* toggle = background->Owner().AddComponent<Toggle>();
    toggle->SetCheckmark(checkmark);
    std::vector<bool> notified;
    toggle->OnValueChanged.Add(HandlerKey{}, [&notified](bool isOn) { notified.push_back(isOn); });
    // Linking the checkmark applies the toggle's state at once: the image was enabled and the
    // toggle starts off.
    EXPECT_FALSE(checkmark->Enabled());

    toggle->SetIsOn(true);
    toggle->SetIsOn(true); // unchanged: no event
    EXPECT_EQ(notified, std::vector<bool>{true});
    EXPECT_TRUE(checkmark->Enabled());

    // Only the event is left out; the value and the checkmark still change.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(checkmark->Enabled());
    EXPECT_EQ(notified.size(), 1u);

    toggle->OnPointerClick(EVENT); // a click flips and notifies
    toggle->OnPointerClick(EVENT);
    // The first true comes from SetIsOn. The toggle is off before the clicks, so they add true and
    // then false.
    EXPECT_EQ(notified, (std::vector<bool>{true, true, false}));

    toggle->SetInteractable(false);
    toggle->OnPointerClick(EVENT);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(notified.size(), 3u);
}
