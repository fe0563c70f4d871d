/*
 * Finds the level for the stored level number in a list that repeats without end.
 * GetCurrentLevelSettings first repairs a number below 1 in the save, then has LevelIndex turn it
 * into a position and returns that entry's level, or null.
 */
#include "game/gameplay/LevelsController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/persistence/Saves.h"

namespace furnish {

int LevelsController::LevelIndex(int levelNumber, int levelCount) {
    // Numbers start at 1; below that, and for an empty list, there is no level (and no overflow).
    if (levelCount <= 0 || levelNumber < 1) {
        return -1;
    }
    // With 3 levels, number 3 gives index 2, and numbers 4 and 7 give index 0 again.
    return (levelNumber - 1) % levelCount;
}

const LevelSettings* LevelsController::GetCurrentLevelSettings() const {
    PrefsInt& current = Saves::CurrentLevel();
    // The correction is written back only when there is a level to play; with an empty list the
    // stored number stays and the result is null.
    if (current.Value() < 1 && !_levels.empty()) {
        // The player is never left without a level.
        Log::Warning("'{}': level number {} names no level; starting again at level 1", Owner().Path(),
                     current.Value());
        current.SetValue(1);
    }
    const int number = current.Value();
    const int index = LevelIndex(number, static_cast<int>(_levels.size()));
    if (index < 0) {
        Log::Error("'{}': no level for level number {} in a list of {}", Owner().Path(), number,
                   _levels.size());
        return nullptr;
    }
    const LevelSettings* level = _levels[static_cast<std::size_t>(index)].Get().get();
    if (!level) {
        Log::Error("'{}': level list entry {} (for level number {}) names no level", Owner().Path(), index,
                   number);
    }
    return level;
}

void LevelsController::Describe(ComponentType<LevelsController>& type) {
    type.Field("_levels", &LevelsController::_levels);
}

} // namespace furnish
