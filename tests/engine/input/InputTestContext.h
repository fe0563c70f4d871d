#pragma once

// A UI test scene plus scene physics and pointer input with the camera picker
// installed, as the game has it. The first collider a test adds brings an orthographic main
// camera that maps each pixel onto the world point with the same x and y, so
// a test puts a collider under a screen rectangle by giving that rectangle;
// tests without colliders see no camera of the fixture.

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/picking/CameraScenePicker.h"
#include "engine/pointer/IPointerHandler.h"
#include "tests/engine/physics/TestLayers.h"
#include "tests/engine/ui/UiTestContext.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace furnish::test {

// Writes "<object>.<event> x,y" (drags also " by dx,dy") to a journal and keeps the last event.
class PointerRecorder : public Component, public IPointerHandler {
public:
    explicit PointerRecorder(std::vector<std::string>* journal) : _journal(journal) {}

    void OnPointerDown(const PointerEventData& eventData) override { Record("down", eventData); }
    void OnDrag(const PointerEventData& eventData) override {
        Record("drag", eventData, fmt::format(" by {},{}", eventData.delta.x, eventData.delta.y));
    }
    void OnPointerUp(const PointerEventData& eventData) override { Record("up", eventData); }
    void OnPointerClick(const PointerEventData& eventData) override { Record("click", eventData); }

    PointerEventData last;

private:
    void Record(const char* what, const PointerEventData& eventData, const std::string& extra = "") {
        last = eventData;
        _journal->push_back(fmt::format("{}.{} {},{}{}", Owner().Name(), what, eventData.position.x,
                                        eventData.position.y, extra));
    }
    std::vector<std::string>* _journal;
};

class InputTestContext : public UiTestContext {
public:
    InputTestContext() {
        NameTestLayers();
        input.SetScenePicker(&picker);
    }

    // The camera that maps pixels onto the world, made on first use.
    Camera& PixelCamera() {
        if (!camera) {
            SceneObject* cameraObject = Create("PixelCamera");
            cameraObject->SetPosition({SCREEN.x * 0.5f, SCREEN.y * 0.5f, -10.0f});
            camera = cameraObject->AddComponent<Camera>();
            camera->SetProjection(CameraProjection::Orthographic);
            camera->SetOrthographicSize(SCREEN.y * 0.5f);
            camera->SetMain(true);
        }
        return *camera;
    }
    // Adds a box collider under the screen rectangle (1 unit deep, `depth` beyond z = 0) to the object.
    void AddCollider(SceneObject* object, Vec2 min, Vec2 size, float depth = 0.0f) {
        PixelCamera();
        object->SetPosition(Vec3(min + size * 0.5f, depth + 0.5f));
        object->AddComponent<BoxCollider>()->SetSize(Vec3(size, 1.0f));
    }
    // A root object with a recorder and a collider under the screen rectangle, on the named layer.
    SceneObject* SceneItem(const std::string& name, Vec2 min, Vec2 size, float depth = 0.0f,
                           const char* layer = "Default") {
        SceneObject* object = Create(name);
        object->SetLayer(PhysicsLayers::LayerFromName(layer));
        object->AddComponent<PointerRecorder>(&journal);
        AddCollider(object, min, size, depth);
        return object;
    }
    // Each of these queues one event and runs a frame to deliver it.
    void Press(Vec2 position, int pointerId = 0) {
        input.QueuePress(position, pointerId);
        RunFrames();
    }
    void Move(Vec2 position, int pointerId = 0) {
        input.QueueMove(position, pointerId);
        RunFrames();
    }
    void Release(Vec2 position, int pointerId = 0) {
        input.QueueRelease(position, pointerId);
        RunFrames();
    }
    // A press and a release at one point, delivered in one frame.
    void Tap(Vec2 position) {
        input.QueuePress(position);
        input.QueueRelease(position);
        RunFrames();
    }
    // Returns the journal and empties it.
    std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

    Physics physics{engine};
    CameraScenePicker picker;
    PointerInput input{engine};
    Camera* camera = nullptr;
};

} // namespace furnish::test
