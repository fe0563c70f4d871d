#pragma once

// Everything the game's data files need before one can be read: the content
// database with every component type of the engine and the game, the layer
// names, the named assets (meshes, materials, animation controllers, levels)
// and the scene source of the scene manager. The game, the content tool and
// the tests all set content up through this one class.

#include "engine/animation/AnimationLibrary.h"
#include "engine/content/Resources.h"
#include "engine/core/Result.h"

#include <string>

namespace furnish {

class SceneManager;

class GameContent {
public:
    // Content under the folder (the repository's content/ by default); becomes current.
    explicit GameContent(std::string contentRoot);
    GameContent(const GameContent&) = delete;
    GameContent& operator=(const GameContent&) = delete;

    // Reads the shared materials of <root>/materials.json; a fault names the file and the entry.
    Result<void> LoadMaterials();
    // Lets the scene manager load scenes by name from <root>/scenes.
    void InstallSceneSource(SceneManager& scenes);
    // What a run needs before its first scene: the materials (when the content has a
    // materials.json) and the scene source.
    Result<void> PrepareRun(SceneManager& scenes);

    Resources& GetResources() { return _resources; }
    AnimationLibrary& Animations() { return _animations; }

private:
    Resources _resources;
    AnimationLibrary _animations;
};

} // namespace furnish
