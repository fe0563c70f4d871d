/*
 * Takes the level assets from the "_levels" field of a scene's LevelsController. OfScene loads the
 * scene and passes its content to FromFields; a failed load keeps its own error text, while a
 * scene without levels is a success with an empty list.
 */
#include "game/app/LevelList.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneContent.h"
#include "game/app/SceneFieldValues.h"
#include "game/gameplay/LevelSettings.h"
#include "game/gameplay/LevelsController.h"

#include <typeindex>

namespace furnish {

LevelList::Levels LevelList::FromFields(const SceneFieldValues& fields) {
    return fields.Assets<LevelSettingsAsset>(typeid(LevelsController), "_levels");
}

Result<LevelList::Levels> LevelList::OfScene(Resources& resources, std::string_view scene) {
    Result<std::shared_ptr<const SceneContent>> content = resources.LoadScene(scene);
    if (!content) {
        return Failure{content.Error()};
    }
    return FromFields(SceneFieldValues(content.Value()));
}

} // namespace furnish
