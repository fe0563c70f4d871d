#pragma once

// The engine instance: runs frames in a fixed order and owns the loaded
// scenes. One engine is current at a time (the game reaches it the way it
// reaches any platform facility); tests make one per test.
//
// Frame order:
//   1. time advances               5. per-frame calls (Update)
//   2. input                       6. tasks and delayed calls
//   3. scene loads complete        7. animation
//   4. first runs (OnFirstRun)     8. physics triggers
//   9. render   10. end-of-frame waits   11. deferred destruction   12. store commit

#include "engine/core/Event.h"
#include "engine/core/TaskScheduler.h"
#include "engine/scene/SceneManager.h"

#include <cstdint>
#include <vector>

namespace furnish {

// Phases that other subsystems hook into, in the order they run within a frame.
enum class FramePhase { Input, Tasks, Animation, PhysicsTriggers, Render, EndOfFrame, Commit, Count };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; asserts that one exists.
    static Engine& Current();
    static bool HasCurrent();

    SceneManager& Scenes() { return _scenes; }
    // The cooperative tasks and delayed calls, resumed in the Tasks and EndOfFrame phases.
    TaskScheduler& Tasks() { return _tasks; }
    // Runs one frame covering this much real time.
    void Frame(double realDeltaSeconds);
    // Runs frames of a fixed step.
    void RunFrames(std::uint64_t count, double fixedStep);
    // The handlers subsystems attach to a phase; raised once per frame.
    Event<>& Phase(FramePhase phase) { return _phases[static_cast<std::size_t>(phase)]; }
    // Raised when a component stops counting as active (tasks stop with their owner).
    Event<Component*>& ComponentDeactivated() { return _componentDeactivated; }

    // Components currently receiving per-frame calls (benchmarks, diagnostics).
    std::size_t UpdatingCount() const;

private:
    friend class ComponentLifecycle;
    friend void Destroy(SceneObject* object);
    friend void Destroy(Component* component);

    void RunFirstRuns();
    void RunUpdates();
    void CompactUpdates();
    void RunDestruction();

    SceneManager _scenes;
    std::vector<Component*> _updates;
    std::size_t _updateHoles = 0;
    std::vector<Ref<Component>> _firstRuns;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    Event<> _phases[static_cast<std::size_t>(FramePhase::Count)];
    Event<Component*> _componentDeactivated;
    TaskScheduler _tasks;
};

} // namespace furnish
