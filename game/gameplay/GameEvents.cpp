#include "game/gameplay/GameEvents.h"

namespace furnish {

void GameEvents::ClearAllForTesting() {
    OnGroupRecieved.Clear();
    OnDesignSelected.Clear();
    OnLevelComplete.Clear();
    OnLevelRestarted.Clear();
    OnConfigGroupRecieved.Clear();
    OnNextLevel.Clear();
    OnLevelStarted.Clear();
    OnAllInteriorsPlaced.Clear();
    OnHandUpdate.Clear();
}

} // namespace furnish
