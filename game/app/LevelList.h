#pragma once

// The levels a scene's level controller lists, in play order, read from the
// scene file: the level bot plays them and the solver proves them.

#include "engine/core/Result.h"

#include <memory>
#include <string_view>
#include <vector>

namespace furnish {

class LevelSettings;
class Resources;
class SceneFieldValues;

class LevelList {
public:
    using Levels = std::vector<std::shared_ptr<const LevelSettings>>;

    // The levels of the first LevelsController the scene's values hold; empty when it has none.
    static Levels FromFields(const SceneFieldValues& fields);
    // The levels of the named scene of the content; a scene that does not load is a failure.
    static Result<Levels> OfScene(Resources& resources, std::string_view scene);
};

} // namespace furnish
