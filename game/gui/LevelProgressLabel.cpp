/*
 * Keeps the level and placement texts in step with the game by polling every frame. Refresh
 * compares the current numbers with the _shown values and touches the texts only on a difference;
 * activation spoils one of those values to force a rewrite.
 */
#include "game/gui/LevelProgressLabel.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Trace.h"
#include "engine/ui/Text.h"
#include "game/gameplay/BoxesController.h"
#include "game/gameplay/GameplayController.h"
#include "game/persistence/Saves.h"

#include <fmt/format.h>

namespace furnish {

std::string LevelProgressLabel::LevelText(int levelNumber) {
    return fmt::format("Level {}", levelNumber);
}

std::string LevelProgressLabel::PlacedText(std::size_t placed, std::size_t total) {
    return fmt::format("{} of {} placed", placed, total);
}

void LevelProgressLabel::OnBecameActive() {
    // No real level number equals -1, so the comparison in Refresh fails and both texts are
    // written even if nothing changed.
    _shownLevel = -1;
    Refresh();
}

void LevelProgressLabel::Update() {
    Refresh();
}

void LevelProgressLabel::Refresh() {
    GameplayController* gameplay = GameplayController::Instance();
    BoxesController* boxes = gameplay ? gameplay->BoxesController() : nullptr;
    // Without a box controller the old texts and the _shown values stay as they are; Update tries
    // again next frame.
    if (!boxes) {
        return;
    }
    const int level = Saves::CurrentLevel().Value();
    const std::size_t placed = boxes->PlacedCount();
    const std::size_t total = boxes->ItemCount();
    // All three must match: a new level can have the same counts as the one before.
    if (level == _shownLevel && placed == _shownPlaced && total == _shownTotal) {
        return;
    }
    _shownLevel = level;
    _shownPlaced = placed;
    _shownTotal = total;
    if (_levelLabel) {
        _levelLabel->SetText(LevelText(level));
    }
    if (_placedLabel) {
        _placedLabel->SetText(PlacedText(placed, total));
    }
    // The casts give the trace a fixed 64-bit type whatever the platform's size_t is.
    TraceLine("progress_shown")
        .Field("level", level)
        .Field("placed", static_cast<std::uint64_t>(placed))
        .Field("total", static_cast<std::uint64_t>(total));
}

void LevelProgressLabel::Describe(ComponentType<LevelProgressLabel>& type) {
    type.Field("_levelLabel", &LevelProgressLabel::_levelLabel)
        .Field("_placedLabel", &LevelProgressLabel::_placedLabel);
}

} // namespace furnish
