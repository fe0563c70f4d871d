#pragma once

// Pieces shared by the task tests: a component to own tasks, whose per-frame
// call and operations can be scripted, and a local whose destructor leaves a
// line in the journal, so a test can see when a task's frame was destroyed.

#include "engine/core/Time.h"
#include "tests/support/SceneTestContext.h"

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

namespace furnish::test {

using Journal = std::vector<std::string>;

// "<text>@<frame>", the journal line of a task step.
inline std::string At(const std::string& text) {
    return fmt::format("{}@{}", text, Time::FrameCount());
}

class TaskHost : public Component {
public:
    explicit TaskHost(Journal* journal = nullptr) : _journal(journal) {}

    // Runs in the host's per-frame call, when set.
    std::function<void()> onUpdate;

    void Ring() { _journal->push_back(At("ring")); }
    void Chime() { _journal->push_back(At("chime")); }

protected:
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }

private:
    Journal* _journal;
};

// Writes "<name>.gone" when destroyed, as the local of a task whose frame is destroyed.
class Sentinel {
public:
    Sentinel(Journal* journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    ~Sentinel() { _journal->push_back(_name + ".gone"); }
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;

private:
    Journal* _journal;
    std::string _name;
};

} // namespace furnish::test
