/*
 * Checks when tasks start, wait, resume and get destroyed. The coroutines write journal lines,
 * mostly tagged with the frame, and a test starts them through a host, runs frames and compares
 * the whole journal, so order and timing are checked together. A start runs a task up to its first
 * wait; from then on the engine's frames drive it until it finishes, is stopped or its owner no
 * longer counts as active. The table-driven tests build a new engine for each case, so each case
 * begins at frame 0.
 */
#include "tests/engine/tasks/TaskTestSupport.h"

#include "engine/core/TaskWaits.h"

#include <gtest/gtest.h>

#include <optional>

using namespace furnish;
using namespace furnish::test;

namespace {

Task TwoSteps(Journal* journal) {
    journal->push_back(At("first"));
    co_await NextFrame();
    journal->push_back(At("second"));
}

// Logs in as many frames in a row as there are steps, the first time inside the start call. It
// waits after the last line too, so with 3 steps from frame 0 it logs at 0, 1 and 2 and finishes
// at 3. With 0 steps it ends without waiting.
Task CountFrames(Journal* journal, std::string name, int steps) {
    for (int step = 0; step < steps; ++step) {
        journal->push_back(At(name));
        co_await NextFrame();
    }
}

// Logs its name every frame until stopped.
Task Guarded(Journal* journal, std::string name) {
    // Lives in the coroutine's frame, so its line marks the moment that frame is destroyed,
    // although the loop never ends by itself.
    Sentinel sentinel(journal, name);
    for (;;) {
        journal->push_back(At(name));
        co_await NextFrame();
    }
}

// Waits before its first line, so starting it logs nothing, and leaves out the frame number, so
// the journal shows resume order alone.
Task Named(Journal* journal, std::string name) {
    for (;;) {
        co_await NextFrame();
        journal->push_back(name);
    }
}

class TaskTest : public ::testing::Test {
protected:
    TaskHost* Host(const std::string& name = "host") {
        return context.Create(name)->AddComponent<TaskHost>(&journal);
    }
    TaskScheduler& Tasks() { return context.engine.Tasks(); }

    // Declared before the engine: tasks still running at the end write to it as they are destroyed.
    Journal journal;
    SceneTestContext context;
};

} // namespace

TEST_F(TaskTest, FirstStepRunsInsideStartUpToTheFirstWait) {
    TaskHost* host = Host();
    const Task unstarted = TwoSteps(&journal);
    EXPECT_TRUE(journal.empty()) << "creating a task runs nothing";

    const TaskHandle handle = host->StartTask(TwoSteps(&journal));
    EXPECT_EQ(journal, (Journal{"first@0"}));
    EXPECT_TRUE(Tasks().IsRunning(handle));
    context.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"first@0", "second@1"}));
    EXPECT_FALSE(Tasks().IsRunning(handle));

    // A task with no wait ends inside the start call.
    const TaskHandle quick = host->StartTask(CountFrames(&journal, "quick", 0));
    // An empty handle means the start was refused; a task that has already finished still gets a
    // real one.
    EXPECT_FALSE(quick.IsEmpty());
    EXPECT_FALSE(Tasks().IsRunning(quick));
    EXPECT_EQ(Tasks().RunningCount(), 0u);
}

namespace {
// Waits two frames, then starts a task from inside the Tasks phase.
Task Spawner(TaskHost* host, Journal* journal) {
    co_await NextFrame();
    co_await NextFrame();
    host->StartTask(CountFrames(journal, "task", 3));
}
} // namespace

TEST_F(TaskTest, NextFrameResumesExactlyOneFrameLaterWhereverItWasAwaited) {
    TaskHost* host = Host();
    host->StartTask(CountFrames(&journal, "between", 3));
    host->StartTask(Spawner(host, &journal));
    // Starts the third task in frame 2, before that frame's Tasks phase. That phase must not
    // resume it yet, or a second update@2 would appear.
    host->onUpdate = [&] {
        if (Time::FrameCount() == 2) {
            host->StartTask(CountFrames(&journal, "update", 3));
        }
    };
    // The spawner resumes in frames 1 and 2 and starts its task in the Tasks phase of frame 2, so
    // task@2 follows between@2. From frame 3 on it comes after update, which was started earlier.
    context.RunFrames(6);
    // Started between frames, in a per-frame call and in the Tasks phase: each resumes one frame
    // after it waited, and tasks due in the same phase resume in the order they were started.
    EXPECT_EQ(journal, (Journal{"between@0", "between@1", "update@2", "between@2", "task@2", "update@3",
                                "task@3", "update@4", "task@4"}));
    // The callback refers to locals of this test, while the host lives on in the fixture.
    host->onUpdate = nullptr;
}

TEST(TaskWaitTest, WaitForSecondsResumesInTheFirstFrameWhoseGameTimeReachedTheTarget) {
    struct Case {
        float seconds;
        double step;
        int startAfterFrames;
        std::uint64_t expectedFrame;
    };
    // A wait ends in the first frame at or past the target, but not before the next frame. One
    // second at steps of 0.3 s ends in frame 4, as 0.9 falls short and 1.2 is enough. Zero and
    // negative waits take one frame: -1 started after frame 5 ends in frame 6.
    const Case cases[] = {
        {0.5f, 1.0 / 60.0, 0, 30}, {0.5f, 1.0 / 60.0, 10, 40}, {1.0f / 60.0f, 1.0 / 60.0, 0, 1},
        {0.0f, 1.0 / 60.0, 0, 1},  {-1.0f, 1.0 / 60.0, 5, 6},  {0.1f, 0.25, 0, 1},
        {1.0f, 0.3, 0, 4},         {0.3f, 0.1, 0, 3}, // 0.3f is a hair above three summed 0.1f steps
    };
    for (const Case& each : cases) {
        SceneTestContext context;
        TaskHost* host = context.Create("host")->AddComponent<TaskHost>(&context.journal);
        context.engine.RunFrames(static_cast<std::uint64_t>(each.startAfterFrames), each.step);
        std::optional<std::uint64_t> resumedAt;
        // The lambda captures nothing on purpose: parameters are copied into the coroutine's
        // frame, while captures would stay in the temporary lambda, which is gone before the task
        // resumes.
        host->StartTask([](float seconds, std::optional<std::uint64_t>* resumed) -> Task {
            co_await WaitForSeconds(seconds);
            *resumed = Time::FrameCount();
        }(each.seconds, &resumedAt));
        for (int frame = 0; frame < 100 && !resumedAt; ++frame) {
            context.engine.Frame(each.step);
        }
        EXPECT_EQ(resumedAt, each.expectedFrame) << each.seconds << " s at steps of " << each.step;
    }
}

TEST(TaskWaitTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    struct Case {
        float timeScale;
        std::optional<std::uint64_t> gameFrame; // empty: never within 120 frames
        std::uint64_t realFrame;
    };
    // Half a second is 30 frames of real time. At scale 2 the game clock covers it in 15 frames
    // and at 0.5 in 60; at 0 it stands still, so the game wait does not end while the real one
    // does.
    const Case cases[] = {{1.0f, 30, 30}, {2.0f, 15, 30}, {0.5f, 60, 30}, {0.0f, std::nullopt, 30}};
    for (const Case& each : cases) {
        SceneTestContext context;
        Time::SetTimeScale(each.timeScale);
        TaskHost* host = context.Create("host")->AddComponent<TaskHost>(&context.journal);
        std::optional<std::uint64_t> gameAt;
        std::optional<std::uint64_t> realAt;
        host->StartTask([](std::optional<std::uint64_t>* resumed) -> Task {
            co_await WaitForSeconds(0.5f);
            *resumed = Time::FrameCount();
        }(&gameAt));
        host->StartTask([](std::optional<std::uint64_t>* resumed) -> Task {
            co_await WaitForSecondsRealtime(0.5f);
            *resumed = Time::FrameCount();
        }(&realAt));
        context.RunFrames(120);
        EXPECT_EQ(gameAt, each.gameFrame) << "time scale " << each.timeScale;
        EXPECT_EQ(realAt, each.realFrame) << "time scale " << each.timeScale;
    }
}

namespace {
// Counts in checks how often the condition is tested. The lambda copies the pointers, not the
// flag, so it sees changes the test makes later.
Task AwaitFlag(Journal* journal, const bool* ready, int* checks) {
    co_await WaitUntil([=] {
        ++*checks;
        return *ready;
    });
    journal->push_back(At("ready"));
}
Task AwaitIdle(Journal* journal, const bool* busy) {
    co_await WaitWhile([=] { return *busy; });
    journal->push_back(At("idle"));
}
} // namespace

TEST_F(TaskTest, WaitUntilGoesOnAtOnceWhenTrueAndOtherwiseTestsOncePerFrame) {
    TaskHost* host = Host();
    const bool alreadyReady = true;
    int ignored = 0;
    host->StartTask(AwaitFlag(&journal, &alreadyReady, &ignored));
    EXPECT_EQ(journal, (Journal{"ready@0"})) << "a condition that holds does not wait";
    journal.clear();

    bool ready = false;
    int checks = 0;
    host->StartTask(AwaitFlag(&journal, &ready, &checks));
    EXPECT_EQ(checks, 1);
    host->onUpdate = [&] {
        ready = Time::FrameCount() >= 3;
    };
    context.RunFrames(2);
    // One test inside the start call plus one in each of frames 1 and 2.
    EXPECT_EQ(checks, 3);
    EXPECT_TRUE(journal.empty());
    // Set in the per-frame call of frame 3; the Tasks phase of the same frame sees it.
    context.RunFrames(3);
    EXPECT_EQ(journal, (Journal{"ready@3"}));
    EXPECT_EQ(checks, 4) << "tested once per frame, and no more once it held";
    host->onUpdate = nullptr;
}

TEST_F(TaskTest, WaitWhileGoesOnOnceTheConditionNoLongerHolds) {
    TaskHost* host = Host();
    bool busy = true;
    host->StartTask(AwaitIdle(&journal, &busy));
    context.RunFrames(2);
    EXPECT_TRUE(journal.empty());
    busy = false;
    context.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"idle@3"}));
}

namespace {
Task EndOfFrameLoop(Journal* journal, int steps) {
    for (int step = 0; step < steps; ++step) {
        co_await EndOfFrame();
        journal->push_back(At("end"));
    }
}
Task NextFrameOnce(Journal* journal) {
    co_await NextFrame();
    journal->push_back(At("next"));
}
} // namespace

TEST_F(TaskTest, EndOfFrameResumesAfterTheFramesWorkAndBeforeDestruction) {
    SceneObject* ticking = context.Create("ticking");
    ticking->AddComponent<RecordingComponent>(&journal, "r");
    SceneObject* doomed = context.Create("doomed");
    doomed->AddComponent<RecordingComponent>(&journal, "d");
    TaskHost* host = Host();
    context.RunFrames();
    journal.clear();

    // Started before the next-frame task, yet its line comes later: the phase decides first, and
    // start order counts only within a phase.
    host->StartTask(EndOfFrameLoop(&journal, 3));
    host->StartTask(NextFrameOnce(&journal));
    Destroy(doomed);
    context.RunFrames();
    EXPECT_EQ(journal, (Journal{"r.update", "d.update", "next@2", "end@2", "d.inactive", "d.destroyed"}));
    journal.clear();
    // Awaited again during the end of a frame, it waits for the end of the next one.
    context.RunFrames(3);
    EXPECT_EQ(journal, (Journal{"r.update", "end@3", "r.update", "end@4", "r.update"}));
}

TEST_F(TaskTest, StoppingByHandleDestroysTheTaskAtOnce) {
    TaskHost* host = Host();
    const TaskHandle handle = host->StartTask(Guarded(&journal, "a"));
    context.RunFrames();
    host->StopTask(handle);
    // The line a.gone is there with no further frame run, so the coroutine's frame was destroyed
    // inside the stop call.
    EXPECT_EQ(journal, (Journal{"a@0", "a@1", "a.gone"}));
    EXPECT_FALSE(Tasks().IsRunning(handle));
    context.RunFrames(2);
    host->StopTask(handle); // a second stop is harmless
    EXPECT_EQ(journal, (Journal{"a@0", "a@1", "a.gone"}));

    // A stale handle does not reach the task that reuses its slot.
    const TaskHandle reused = host->StartTask(Guarded(&journal, "b"));
    // Makes sure the slot really is shared; otherwise the stop below would prove nothing.
    EXPECT_EQ(reused.slot, handle.slot);
    host->StopTask(handle);
    EXPECT_TRUE(Tasks().IsRunning(reused));

    // Only the owner stops a task through its component.
    ScopedLogCapture log;
    TaskHost* other = Host("other");
    other->StopTask(reused);
    EXPECT_TRUE(Tasks().IsRunning(reused));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "does not own it"));
}

TEST(TaskOwnerTest, TasksStopWhenTheirOwnerStopsCountingAsActive) {
    struct Case {
        const char* name;
        std::function<void(SceneObject* parent, SceneObject* object, TaskHost* host)> stop;
        Journal expected; // after the stop and one more frame
    };
    const Case cases[] = {
        {"object deactivated",
         [](SceneObject*, SceneObject* object, TaskHost*) { object->SetActive(false); },
         {"a@0", "a@1", "a.gone"}},
        {"parent deactivated",
         [](SceneObject* parent, SceneObject*, TaskHost*) { parent->SetActive(false); },
         {"a@0", "a@1", "a.gone"}},
        {"component disabled",
         [](SceneObject*, SceneObject*, TaskHost* host) { host->SetEnabled(false); },
         {"a@0", "a@1", "a.gone"}},
        // Destruction waits for the end of the frame, so the task still runs in that frame.
        {"object destroyed",
         [](SceneObject*, SceneObject* object, TaskHost*) { Destroy(object); },
         {"a@0", "a@1", "a@2", "a.gone"}},
        {"component destroyed",
         [](SceneObject*, SceneObject*, TaskHost* host) { Destroy(host); },
         {"a@0", "a@1", "a@2", "a.gone"}},
    };
    // Each case starts at frame 0, runs frame 1, stops the owner and runs frame 2. A task that
    // ends at once has a@1 as its last step; one that lasts until the end of the frame still logs
    // a@2.
    for (const Case& each : cases) {
        SceneTestContext context;
        SceneObject* parent = context.Create("parent");
        SceneObject* object = context.Create("object", parent);
        auto* host = object->AddComponent<TaskHost>(&context.journal);
        const TaskHandle handle = host->StartTask(Guarded(&context.journal, "a"));
        context.RunFrames();
        // The stop may destroy the object or the component, so their raw pointers must not be used
        // after it. These references test false once their target is gone. The parent needs none,
        // as no case destroys it.
        const Ref<SceneObject> objectRef(object);
        const Ref<TaskHost> hostRef(host);
        each.stop(parent, object, host);
        context.RunFrames();
        EXPECT_EQ(context.journal, each.expected) << each.name;
        EXPECT_FALSE(context.engine.Tasks().IsRunning(handle)) << each.name;
        // Coming back does not bring the task back.
        parent->SetActive(true);
        if (objectRef) {
            objectRef->SetActive(true);
        }
        if (hostRef) {
            hostRef->SetEnabled(true);
        }
        context.RunFrames(2);
        EXPECT_EQ(context.journal, each.expected) << each.name;
    }
}

TEST_F(TaskTest, StartingOnAnInactiveComponentRunsNothing) {
    TaskHost* host = Host();
    host->SetEnabled(false);
    ScopedLogCapture log;
    const TaskHandle handle = host->StartTask(Guarded(&journal, "a"));
    EXPECT_TRUE(handle.IsEmpty());
    // The sentinel is a local of the body, which was never entered, so even discarding the refused
    // task writes no a.gone.
    EXPECT_TRUE(journal.empty()) << "the task never ran, not even its first step";
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "task not started"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'host'"));
    context.RunFrames();
    EXPECT_EQ(Tasks().RunningCount(), 0u);
}

namespace {
Task Inner(Journal* journal) {
    Sentinel sentinel(journal, "inner");
    journal->push_back(At("inner.start"));
    co_await NextFrame();
    co_await NextFrame();
    journal->push_back(At("inner.end"));
}
// Awaits one task that finishes without waiting and one that takes two frames, so both ways back
// into the outer body are covered.
Task Outer(Journal* journal) {
    Sentinel sentinel(journal, "outer");
    journal->push_back(At("outer.start"));
    co_await CountFrames(journal, "quick", 0); // finishes without waiting
    journal->push_back(At("outer.after quick"));
    co_await Inner(journal);
    journal->push_back(At("outer.after inner"));
    co_await NextFrame();
    journal->push_back(At("outer.end"));
}
} // namespace

TEST_F(TaskTest, AwaitedTaskRunsNestedAndTheOuterGoesOnWhenItFinishes) {
    TaskHost* host = Host();
    host->StartTask(Outer(&journal));
    EXPECT_EQ(journal, (Journal{"outer.start@0", "outer.after quick@0", "inner.start@0"}));
    journal.clear();
    context.RunFrames(2);
    // The line inner.gone comes before outer.after inner because the inner body's locals are
    // destroyed before the outer body goes on.
    EXPECT_EQ(journal, (Journal{"inner.end@2", "inner.gone", "outer.after inner@2"}));
    journal.clear();
    context.RunFrames(2);
    EXPECT_EQ(journal, (Journal{"outer.end@3", "outer.gone"}));
    EXPECT_EQ(Tasks().RunningCount(), 0u);

    // Stopping the outer task while it waits on the inner one destroys both.
    journal.clear();
    // This start happens at frame 4, and the inner task would need until frame 6. The stop after
    // frame 5 therefore finds both tasks suspended.
    const TaskHandle handle = host->StartTask(Outer(&journal));
    context.RunFrames();
    host->StopTask(handle);
    context.RunFrames(3);
    EXPECT_EQ(journal,
              (Journal{"outer.start@4", "outer.after quick@4", "inner.start@4", "inner.gone", "outer.gone"}));
}

namespace {
Task StopsItself(Journal* journal, TaskHost* host, const TaskHandle* self) {
    Sentinel sentinel(journal, "self");
    // Needed before the handle is read: the start call runs the body up to this wait, and the
    // test's variable is assigned only after that call returns.
    co_await NextFrame();
    journal->push_back("stopping");
    host->StopTask(*self);
    journal->push_back("stopped");
    // Even a wait that would not suspend ends a stopped task.
    co_await WaitUntil([] { return true; });
    journal->push_back("never");
}
Task DeactivatesItsOwner(Journal* journal, SceneObject* object) {
    Sentinel sentinel(journal, "deactivating");
    co_await NextFrame();
    // Stops this task while its own body is running, so its frame has to stay alive until the next
    // wait.
    object->SetActive(false);
    journal->push_back("after SetActive");
    co_await NextFrame();
    journal->push_back("never");
}
} // namespace

TEST_F(TaskTest, TaskThatStopsItselfRunsOnToItsNextWaitAndEndsThere) {
    TaskHost* host = Host();
    TaskHandle self;
    self = host->StartTask(StopsItself(&journal, host, &self));
    context.RunFrames(3);
    EXPECT_EQ(journal, (Journal{"stopping", "stopped", "self.gone"}));
    EXPECT_FALSE(Tasks().IsRunning(self));
}

TEST_F(TaskTest, TaskThatDeactivatesItsOwnerTakesItsSiblingTasksAlong) {
    TaskHost* host = Host();
    // Resumes ahead of b in frame 1, so b is gone before it can log a second line.
    host->StartTask(DeactivatesItsOwner(&journal, &host->Owner()));
    host->StartTask(Guarded(&journal, "b"));
    context.RunFrames(3);
    // The waiting sibling goes at once; the running task at its next wait.
    EXPECT_EQ(journal, (Journal{"b@0", "b.gone", "after SetActive", "deactivating.gone"}));
    EXPECT_EQ(Tasks().RunningCount(), 0u);
}

TEST_F(TaskTest, TasksResumeInStartOrderAcrossOwnersAndAfterStops) {
    TaskHost* first = Host("first");
    TaskHost* second = Host("second");
    std::vector<TaskHandle> handles;
    for (int index = 0; index < 8; ++index) {
        // The first host owns t0, t3 and t6 and the second the other five, so resuming owner by
        // owner would break the expected order.
        TaskHost* owner = index % 3 == 0 ? first : second;
        handles.push_back(owner->StartTask(Named(&journal, fmt::format("t{}", index))));
    }
    context.RunFrames();
    EXPECT_EQ(journal, (Journal{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7"}));
    for (int index : {0, 2, 4, 6}) {
        (index % 3 == 0 ? first : second)->StopTask(handles[static_cast<std::size_t>(index)]);
    }
    journal.clear();
    context.RunFrames();
    EXPECT_EQ(journal, (Journal{"t1", "t3", "t5", "t7"}));
    // Handles still reach their tasks after the list has been compacted.
    second->StopTask(handles[5]);
    // Of the first host's tasks only t3 is left here; t1 and t7 belong to the second host and must
    // survive.
    first->StopAllTasks();
    journal.clear();
    context.RunFrames();
    EXPECT_EQ(journal, (Journal{"t1", "t7"}));
}

TEST(TaskShutdownTest, EngineShutdownDestroysRunningTasks) {
    // Declared outside the block because the sentinels write to it while the context is destroyed
    // at the closing brace.
    Journal journal;
    {
        SceneTestContext context;
        TaskHost* host = context.Create("host")->AddComponent<TaskHost>(&journal);
        host->StartTask(Guarded(&journal, "a"));
        // An empty owner id gives a task that belongs to no component; it resumes in start order
        // with the others and is destroyed at shutdown too.
        context.engine.Tasks().Start(Guarded(&journal, "ownerless"), ObjectId{});
        context.RunFrames();
    }
    EXPECT_EQ(journal, (Journal{"a@0", "ownerless@0", "a@1", "ownerless@1", "a.gone", "ownerless.gone"}));
}
