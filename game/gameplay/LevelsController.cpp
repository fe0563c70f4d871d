#include "game/gameplay/LevelsController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "game/persistence/Saves.h"

namespace furnish {

int LevelsController::LevelIndex(int levelNumber, int levelCount) {
    if (levelCount <= 0) {
        return -1;
    }
    // C++ division truncates, so the remainder takes the sign of the dividend.
    const int index = (levelNumber - 1) % levelCount;
    return index < 0 ? -1 : index;
}

const LevelSettings* LevelsController::GetCurrentLevelSettings() const {
    const int number = Saves::CurrentLevel().Value();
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
