/*
 * Keeps the bought designs of a room as bits of one stored number and decides from it whether the
 * button or this lock answers a tap. Activation and a purchase both end in Refresh, which sets the
 * button, lock and price label. A click on a locked design either shows a notice that Update
 * counts down, or takes the price, sets the bit, refreshes and selects through the design item.
 */
#include "game/gui/DesignLock.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameFeedback.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gui/GUIDesignItem.h"
#include "game/persistence/PlayerOptions.h"
#include "game/persistence/Saves.h"

#include <fmt/format.h>

namespace furnish {

namespace {
constexpr float NOTICE_SECONDS = 2.0f;
} // namespace

std::string DesignLock::RoomName() {
    const GameplayController* gameplay = GameplayController::Instance();
    const LevelSettings* level = gameplay ? gameplay->CurrentLevelSettings() : nullptr;
    return level ? level->RoomObject().Name() : std::string();
}

bool DesignLock::IsUnlocked() const {
    // A design number or price of zero or less counts as free, before any room or stored value is
    // read.
    if (_design <= 0 || _price <= 0) {
        return true;
    }
    const std::string room = RoomName();
    // Bit n stands for design n: a stored 10 is 2 + 8, so designs 1 and 3 are bought and 2 is not.
    // With no room there is nothing to look up, and above 30 the shift would reach the sign bit of
    // a 32-bit int, so both cases count as unlocked.
    return room.empty() || _design > 30 || (PlayerOptions::DesignUnlocks(room).Value() & (1 << _design)) != 0;
}

void DesignLock::OnBecameActive() {
    _noticeLeft = 0.0f;
    if (_notice) {
        _notice->Owner().SetActive(false);
    }
    Refresh();
}

void DesignLock::Refresh() {
    const bool unlocked = IsUnlocked();
    if (_button) {
        // A locked design takes no selection: the tap is this lock's.
        _button->SetInteractable(unlocked);
    }
    if (_lock) {
        _lock->SetActive(!unlocked);
    }
    if (_priceLabel) {
        _priceLabel->SetText(fmt::format("{}", _price));
    }
}

void DesignLock::Update() {
    if (_noticeLeft > 0.0f) {
        // Unscaled time lets the notice run out even while game time is slowed or stopped.
        _noticeLeft -= Time::UnscaledDeltaTime();
        if (_noticeLeft <= 0.0f && _notice) {
            _notice->Owner().SetActive(false);
        }
    }
}

void DesignLock::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (IsUnlocked()) {
        return; // the button selects it
    }
    const std::string room = RoomName();
    PrefsInt& balance = Saves::SoftCurrency();
    if (balance.Value() < _price) {
        // At least 1 here: price 50 with balance 49 gives 1 and the singular word.
        const std::int32_t missing = _price - balance.Value();
        TraceLine("design_refused")
            .Field("room", room)
            .Field("design", _design)
            .Field("price", _price)
            .Field("balance", balance.Value());
        PlayGameSound(GameSound::REFUSED);
        if (_notice) {
            _notice->SetText(
                fmt::format("{} more {} for this design", missing, missing == 1 ? "coin" : "coins"));
            _notice->Owner().SetActive(true);
            _noticeLeft = NOTICE_SECONDS;
        }
        return;
    }
    // Paid once: the bit is stored with the new balance, and a bought design never asks again.
    balance.SetValue(balance.Value() - _price);
    // OR keeps earlier purchases: 2 with design 3 added becomes 10.
    PrefsInt& unlocks = PlayerOptions::DesignUnlocks(room);
    unlocks.SetValue(unlocks.Value() | (1 << _design));
    TraceLine("design_bought")
        .Field("room", room)
        .Field("design", _design)
        .Field("price", _price)
        .Field("balance", balance.Value());
    PlayGameSound(GameSound::COINS);
    Refresh();
    // The button was not interactable for this tap, so the selection is announced from here.
    if (_item) {
        _item->SelectHandler();
    }
}

void DesignLock::Describe(ComponentType<DesignLock>& type) {
    type.Field("_design", &DesignLock::_design)
        .Field("_price", &DesignLock::_price)
        .Field("_button", &DesignLock::_button)
        .Field("_item", &DesignLock::_item)
        .Field("_lock", &DesignLock::_lock)
        .Field("_priceLabel", &DesignLock::_priceLabel)
        .Field("_notice", &DesignLock::_notice);
}

} // namespace furnish
