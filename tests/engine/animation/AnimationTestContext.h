#pragma once

// A scene with the animation test components registered, and helpers that
// turn controller JSON into an animated object in a line or two.

#include "engine/animation/AnimationBindingRegistry.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorControllerReader.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace furnish::test {

// Receives animation events: "Record" keeps the argument, "Mark" keeps "mark".
class EventLog : public Component {
public:
    static void DescribeAnimatable(AnimatableType<EventLog>& type) {
        type.Operation("Record", &EventLog::Record).Operation("Mark", &EventLog::Mark);
    }
    void Record(std::string_view argument) {
        received.emplace_back(argument);
        if (onRecord) {
            onRecord(argument);
        }
    }
    void Mark() { received.emplace_back("mark"); }

    std::vector<std::string> received;
    std::function<void(std::string_view argument)> onRecord;
};

// A component with an animatable float, the way a fade component exposes its amount.
class Fader : public Component {
public:
    static void DescribeAnimatable(AnimatableType<Fader>& type) { type.Float("_alpha", &Fader::_alpha); }
    float Alpha() const { return _alpha; }

private:
    float _alpha = -1.0f;
};

class AnimationTestContext : public SceneTestContext {
public:
    AnimationTestContext() {
        AnimationBindingRegistry::Register<EventLog>("EventLog");
        AnimationBindingRegistry::Register<Fader>("Fader");
    }

    // A controller from JSON; fails the test when the JSON is rejected.
    static std::shared_ptr<const AnimatorController> Controller(std::string_view json) {
        auto result = AnimatorControllerReader::Parse(json, "test.controller.json", "Test");
        EXPECT_TRUE(result.IsOk()) << result.Error();
        return result ? result.Value() : nullptr;
    }
    // A controller with one state "Play" running the clip.
    static std::shared_ptr<const AnimatorController> SingleClip(std::string_view clipJson, bool loop) {
        return Controller(std::string(R"({"clips": {"Clip": )") + std::string(clipJson) +
                          R"(}, "states": [{"name": "Play", "clip": "Clip", "loop": )" +
                          (loop ? "true" : "false") + "}]}");
    }
    // An object (root of the test scene) with an event log and an animator running the controller.
    Animator* Animate(const std::string& name, std::shared_ptr<const AnimatorController> controller) {
        SceneObject* object = Create(name);
        log = object->AddComponent<EventLog>();
        Animator* animator = object->AddComponent<Animator>();
        animator->SetController(std::move(controller));
        return animator;
    }
    // One frame covering this much time.
    void Step(double seconds) { engine.Frame(seconds); }

    EventLog* log = nullptr; // the log of the latest Animate
};

} // namespace furnish::test
