#pragma once

// The spine of play: picks the level of the stored level number, replaces the
// previous room with the new one, hands the level's items to the box
// controller, and drives the screens main -> game -> result -> next level,
// with restart.

#include "engine/core/Object.h"
#include "engine/scene/SingletonComponent.h"

namespace furnish {

class BoxesController;
class CameraController;
class LevelSettings;
class LevelsController;
class SceneObject;
template <typename T>
class ComponentType;

class GameplayController : public SingletonComponent<GameplayController> {
public:
    // Camera mode switching (the game screen's toggle).
    furnish::CameraController* CameraController() const { return _cameraController.Get(); }
    // The room instance of the current level.
    SceneObject* CurrentRoom() const { return _currentRoom.Get(); }
    // Where an unpacked item is put before the player drags it.
    SceneObject* ObjectFinalSpawnTransform() const { return _objectFinalSpawnTransform.Get(); }
    // The level being played.
    const LevelSettings* CurrentLevelSettings() const { return _currentLevelSettings; }
    // The box controller of the level (progress of the level's items).
    furnish::BoxesController* BoxesController() const { return _boxesController.Get(); }
    // The level list (its length tells when the list starts again).
    furnish::LevelsController* LevelsController() const { return _levelsController.Get(); }

    // Builds the level of the stored level number.
    void CreateLevel();

    // Bus handlers.
    void OnNextLevel();
    void OnLevelRestarted();
    void OnLevelComplete();
    // Handler of the main screen's OnHide: the player pressed start.
    void MainScreenOnHide();

    static void Describe(ComponentType<GameplayController>& type);

protected:
    void OnBecameActive() override;
    void OnFirstRun() override;
    void OnBecameInactive() override;

private:
    Ref<furnish::LevelsController> _levelsController;
    Ref<SceneObject> _roomObjectTransform;
    Ref<furnish::BoxesController> _boxesController;
    Ref<furnish::CameraController> _cameraController;
    Ref<SceneObject> _objectFinalSpawnTransform;
    const LevelSettings* _currentLevelSettings = nullptr;
    Ref<SceneObject> _currentRoom;
};

} // namespace furnish
