#pragma once

// The process-wide state a game test touches, reset at both ends of a test:
// the table of stored values, the bus, the static events of the screens and
// items, the shader globals, the screen size and the layer table; the test's
// store is installed and an in-memory trace is open in between.

#include "engine/core/Trace.h"
#include "engine/graphics/Screen.h"
#include "engine/graphics/Shader.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Selectable.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/app/GameLayers.h"
#include "game/gameplay/GameEvents.h"
#include "game/gameplay/HandForCreative.h"
#include "game/gui/GUIManager.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/interiors/ShaderTest.h"
#include "game/persistence/PlayerOptions.h"
#include "game/persistence/Saves.h"

namespace furnish::test {

// Resets the process-wide state the game touches (stored values, the bus, the static events of
// the screens and items, the game's layers, screen size, shader globals, the pointer hand's switch) and
// installs the store and an in-memory trace; undoes it all at the end, after the scene has shut down.
class FreshGameState {
public:
    explicit FreshGameState(KeyValueStore& store) {
        KeyValueStore::Install(&store);
        Reset();
        Trace::OpenInMemory();
    }
    ~FreshGameState() {
        Trace::Close();
        Reset();
        KeyValueStore::Install(nullptr);
    }
    FreshGameState(const FreshGameState&) = delete;
    FreshGameState& operator=(const FreshGameState&) = delete;

    // Resets the process-wide state alone, for fixtures that bring no store of their own.
    static void Reset() {
        Saves::DiscardTableForTesting();
        PlayerOptions::DiscardForTesting();
        Selectable::OnAnyClick.Clear();
        GameEvents::ClearAllForTesting();
        Advertising::AdvertisingManager::ClearEventsForTesting();
        GUIManager::OnCurrentChanged.Clear();
        GUIManager::OnInputAvailabilityChanged.Clear();
        InteriorObjectController::OnActivityChanged.Clear();
        InteriorObjectController::OnAnyPlaced.Clear();
        ShaderTest::OnFadeOut.Clear();
        Shader::ResetGlobalFloats();
        Screen::Reset();
        PhysicsLayers::ResetToDefaults();
        NameGameLayers();
        HandForCreative::ShowInThisRun(false);
    }
};

} // namespace furnish::test
