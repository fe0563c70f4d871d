#pragma once

// A UI test scene plus pointer input and a scene picker that casts real
// physics rays. The picker looks straight along +Z from in front of the
// scene, with one world unit per pixel, so a test places a collider under a
// screen rectangle by giving that rectangle.

#include "engine/core/Log.h"
#include "engine/input/IPointerHandler.h"
#include "engine/input/IScenePicker.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/ui/UiTestContext.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace furnish::test {

class PhysicsTestPicker final : public IScenePicker {
public:
    // Puts a box collider for the object under the screen rectangle.
    void AddBox(SceneObject* object, Vec2 min, Vec2 size) {
        ColliderDesc desc;
        desc.box = OrientedBox::FromAxisBox(AxisBox::FromMinMax(Vec3(min, 0.0f), Vec3(min + size, 1.0f)));
        desc.layer = 0;
        _objects.emplace_back(object);
        desc.userHandle = _objects.size();
        world.AddCollider(desc);
    }
    SceneObject* Pick(Vec2 screenPoint) override {
        const auto hit = world.Raycast(Vec3(screenPoint, -10.0f), Vec3(0, 0, 1), 100.0f, LayerMask::All());
        return hit ? _objects[hit->userHandle - 1].Get() : nullptr;
    }

    PhysicsWorld world;

private:
    std::vector<Ref<SceneObject>> _objects;
};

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
    InputTestContext() { input.SetScenePicker(&picker); }

    // A scene object with a recorder and a collider under the screen rectangle.
    SceneObject* SceneItem(const std::string& name, Vec2 min, Vec2 size) {
        SceneObject* object = Create(name);
        object->AddComponent<PointerRecorder>(&journal);
        picker.AddBox(object, min, size);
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
    // Returns the journal and empties it.
    std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

    PointerInput input{engine};
    PhysicsTestPicker picker;
};

} // namespace furnish::test
