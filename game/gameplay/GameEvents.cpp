/*
 * Clears the game-wide events and can attach a handler to them that writes a trace line for each
 * raise. The handlers share two helpers, one for events without a value and one for events that
 * carry a text. InstallTrace may be called repeatedly, since it takes each handler off before
 * adding it.
 */
#include "game/gameplay/GameEvents.h"

#include "engine/core/Trace.h"

namespace furnish {

// Drops the trace handlers along with all others, so tracing needs InstallTrace again afterwards.
// A new event has to be added here too, or its handlers outlive the clearing.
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

namespace {
void TraceBus(const char* name) {
    TraceLine("bus").Field("name", name);
}
void TraceText(const char* name, const std::string& text) {
    TraceLine("bus").Field("name", name).Field("value", text);
}
// Each traced event has its own named function, because Remove finds a handler by its address and
// the handler must know which name to write.
void TraceGroupRecieved(std::string groupId) {
    TraceText("OnGroupRecieved", groupId);
}
void TraceDesignSelected(std::string iconName) {
    TraceText("OnDesignSelected", iconName);
}
void TraceLevelComplete() {
    TraceBus("OnLevelComplete");
}
void TraceLevelRestarted() {
    TraceBus("OnLevelRestarted");
}
void TraceConfigGroupRecieved(std::string groupId) {
    TraceText("OnConfigGroupRecieved", groupId);
}
void TraceNextLevel() {
    TraceBus("OnNextLevel");
}
void TraceLevelStarted() {
    TraceBus("OnLevelStarted");
}
void TraceAllInteriorsPlaced() {
    TraceBus("OnAllInteriorsPlaced");
}
} // namespace

// OnHandUpdate is the one event cleared above that gets no trace handler, so its raises leave no
// bus line.
void GameEvents::InstallTrace() {
    // Removed first so that installing twice still writes one line an event.
    OnGroupRecieved.Remove(&TraceGroupRecieved);
    OnGroupRecieved.Add(&TraceGroupRecieved);
    OnDesignSelected.Remove(&TraceDesignSelected);
    OnDesignSelected.Add(&TraceDesignSelected);
    OnLevelComplete.Remove(&TraceLevelComplete);
    OnLevelComplete.Add(&TraceLevelComplete);
    OnLevelRestarted.Remove(&TraceLevelRestarted);
    OnLevelRestarted.Add(&TraceLevelRestarted);
    OnConfigGroupRecieved.Remove(&TraceConfigGroupRecieved);
    OnConfigGroupRecieved.Add(&TraceConfigGroupRecieved);
    OnNextLevel.Remove(&TraceNextLevel);
    OnNextLevel.Add(&TraceNextLevel);
    OnLevelStarted.Remove(&TraceLevelStarted);
    OnLevelStarted.Add(&TraceLevelStarted);
    OnAllInteriorsPlaced.Remove(&TraceAllInteriorsPlaced);
    OnAllInteriorsPlaced.Add(&TraceAllInteriorsPlaced);
}

} // namespace furnish
