#pragma once

// Pointer input: the platform (window, browser, automation script) queues
// presses, moves and releases as they arrive, and the engine's input phase
// delivers them to components implementing IPointerHandler.
//
// Who receives a press: the UI first (the top-most raycast target of every
// active UiRaycaster), else the scene object the installed scene picker finds
// (the game installs the camera picker: the nearest collider on the main
// camera's ray); without a picker only the UI takes presses. From the
// object hit, the event goes up to the nearest object with an active pointer
// handler, and every active handler component on that object receives it. A
// press that hits a UI graphic without any handler above it still stops at
// the UI. The object that received a press receives that pointer's drags and
// its release wherever the pointer goes, also over nothing; the release is a
// click too when it happens over the same handler object.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <vector>

namespace furnish {

class Engine;
class IScenePicker;
class SceneObject;
struct PointerEventData;

class PointerInput {
public:
    // Delivers queued events at the engine's input phase from now on.
    explicit PointerInput(Engine& engine);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    // The picker for presses the UI does not take (not owned; it must outlive the input, or be
    // replaced first); null: such presses reach nothing.
    void SetScenePicker(IScenePicker* picker) { _picker = picker; }
    // The installed picker, or null.
    IScenePicker* ScenePicker() const { return _picker; }

    // A pointer went down at a screen position (pixels, lower-left origin).
    void QueuePress(Vec2 position, int pointerId = 0);
    // A pointer moved; only pointers that are down produce drags.
    void QueueMove(Vec2 position, int pointerId = 0);
    // A pointer went up.
    void QueueRelease(Vec2 position, int pointerId = 0);

    // Delivers every queued event in arrival order (the input phase calls it).
    void DispatchQueued();
    // Whether the pointer is down.
    bool IsPressed(int pointerId = 0) const;
    // The object that received the pointer's press, while the pointer is down; else null.
    SceneObject* PressTarget(int pointerId = 0) const;
    // What lies under the screen point, whether or not it takes pointer events: the object of
    // the top-most UI raycast target, else the object the scene picker finds; null for nothing.
    SceneObject* ObjectUnder(Vec2 position) const;

private:
    enum class Kind : std::uint8_t { Press, Move, Release };
    struct Queued {
        Kind kind;
        int pointerId;
        Vec2 position;
    };
    struct Pointer {
        int id = 0;
        bool pressed = false;
        Vec2 pressPosition{0.0f};
        Vec2 position{0.0f};
        Ref<SceneObject> target;
    };

    Pointer& PointerFor(int pointerId);
    const Pointer* FindPointer(int pointerId) const;
    void Press(Pointer& pointer, Vec2 position);
    void Move(Pointer& pointer, Vec2 position);
    void Release(Pointer& pointer, Vec2 position);
    // The handler object for a press or click at the point, or null.
    SceneObject* FindTarget(Vec2 position) const;
    PointerEventData EventFor(const Pointer& pointer, Vec2 delta) const;

    Engine& _engine;
    IScenePicker* _picker = nullptr;
    std::vector<Queued> _queued;
    std::vector<Queued> _dispatching;
    std::vector<Pointer> _pointers;
};

} // namespace furnish
