/*
 * Checks that a component's delayed calls fire once and on time, and are dropped when cancelled or
 * when their owner goes inactive. A test queues calls between frames, runs frames of 1/60 s and
 * compares the journal, whose lines carry the frame in which a call came. The fixture supplies the
 * engine and one host that writes to that journal.
 */
#include "tests/engine/tasks/TaskTestSupport.h"

#include "engine/core/TaskWaits.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class DelayedCallTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the journal and the context must stay declared
    // above the host made from them.
    DelayedCallTest() : host(context.Create("host")->AddComponent<TaskHost>(&journal)) {}

    Journal journal;
    SceneTestContext context;
    TaskHost* host;
};

Task Forever(Journal* journal) {
    for (;;) {
        co_await NextFrame();
        journal->push_back(At("task"));
    }
}
} // namespace

TEST_F(DelayedCallTest, CallsOnceInTheFirstFrameThatReachedTheDelay) {
    host->Invoke(&TaskHost::Ring, 0.5f);
    host->Invoke(&TaskHost::Ring, 0.25f); // a second call of the same operation is a second call
    // A zero delay still waits for the next frame: the line is chime@1, not chime@0.
    host->Invoke(&TaskHost::Chime, 0.0f);
    EXPECT_TRUE(host->IsInvoking(&TaskHost::Ring));
    context.RunFrames(40);
    EXPECT_EQ(journal, (Journal{"chime@1", "ring@15", "ring@30"}));
    EXPECT_FALSE(host->IsInvoking(&TaskHost::Ring));
    EXPECT_EQ(context.engine.Tasks().RunningCount(), 0u);
}

TEST_F(DelayedCallTest, CancelInvokeCancelsOneOperationOrAll) {
    host->Invoke(&TaskHost::Ring, 0.5f);
    host->Invoke(&TaskHost::Ring, 1.0f);
    host->Invoke(&TaskHost::Chime, 0.5f);
    host->CancelInvoke(&TaskHost::Ring);
    EXPECT_FALSE(host->IsInvoking(&TaskHost::Ring));
    EXPECT_TRUE(host->IsInvoking(&TaskHost::Chime));
    // 70 frames go past frame 60, where the 1.0 s call would have rung.
    context.RunFrames(70);
    EXPECT_EQ(journal, (Journal{"chime@30"}));

    journal.clear();
    host->Invoke(&TaskHost::Ring, 0.5f);
    host->Invoke(&TaskHost::Chime, 0.5f);
    host->CancelInvoke();
    context.RunFrames(40);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DelayedCallTest, DelayedCallsOutliveStopAllTasksButNotTheirOwnersActivity) {
    host->StartTask(Forever(&journal));
    host->Invoke(&TaskHost::Ring, 0.05f);
    host->StopAllTasks();
    context.RunFrames(3);
    EXPECT_EQ(journal, (Journal{"ring@3"}));

    journal.clear();
    host->Invoke(&TaskHost::Ring, 0.05f);
    // No frame runs between the two switches, so the call has to be dropped by the deactivation
    // itself.
    host->Owner().SetActive(false);
    host->Owner().SetActive(true);
    context.RunFrames(10);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DelayedCallTest, InvokeOnAnInactiveComponentWarnsAndNeverCalls) {
    host->SetEnabled(false);
    ScopedLogCapture log;
    host->Invoke(&TaskHost::Ring, 0.0f);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "delayed call not started"));
    host->SetEnabled(true);
    context.RunFrames(3);
    EXPECT_TRUE(journal.empty());
}
