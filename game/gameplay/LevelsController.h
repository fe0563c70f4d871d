#pragma once

// The authored list of levels, played in order and again from the start after
// the last one.

#include "engine/content/AssetRef.h"
#include "engine/scene/Component.h"
#include "game/gameplay/LevelSettings.h"

#include <vector>

namespace furnish {

template <typename T>
class ComponentType;

class LevelsController : public Component {
public:
    // The level of the stored level number: entry (n - 1) modulo the count, truncating, or
    // null (logged) when the list is empty or the index falls outside it.
    const LevelSettings* GetCurrentLevelSettings() const;
    // Index of the level to play for a level number and a list length; -1 when out of range.
    static int LevelIndex(int levelNumber, int levelCount);
    // How many levels the list holds.
    int LevelCount() const { return static_cast<int>(_levels.size()); }

    static void Describe(ComponentType<LevelsController>& type);

private:
    std::vector<AssetRef<LevelSettingsAsset>> _levels;
};

} // namespace furnish
