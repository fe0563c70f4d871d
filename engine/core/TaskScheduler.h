#pragma once

// Runs started tasks from the frame loop. Every started task has a slot (what
// a TaskHandle names) and an entry in a list kept in start order, so tasks
// whose waits end in the same phase resume in the order they were started.
// Waits for frames, seconds and conditions end in the Tasks phase; waits for
// the end of the frame end in the EndOfFrame phase. A wait never ends in the
// phase, or for frame waits the frame, in which it began. Resuming allocates
// nothing; only starting a task does (its coroutine frame, and list growth).
//
// Tasks have an owner (an object id), so an owner's tasks can be stopped
// together. Stopping destroys the coroutine frame, running the destructors of
// its locals; a task stopped while one of its own steps runs is destroyed once
// that step returns (at its next wait), so no frame is destroyed under itself.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

#include <cassert>
#include <cstdint>
#include <vector>

namespace furnish {

// What a task of the list is doing; the first two are the scheduler's own states.
enum class TaskWaitKind : std::uint8_t {
    Empty,       // the entry is a hole left by a task that ended
    Running,     // a step of the task is on the call stack
    NextFrame,   // until the Tasks phase of a later frame
    EndOfFrame,  // until the next EndOfFrame phase that begins after the wait
    GameSeconds, // until game time reaches the target (paused by a time scale of 0)
    RealSeconds, // until real time reaches the target
    Condition,   // until a predicate gives the expected answer, tested once per frame
};

// The predicate of a condition wait, as it lives in the awaitable (and so in the
// coroutine frame) for the length of the wait.
struct TaskCondition {
    // Runs the predicate of the awaitable that this condition is part of.
    bool (*check)(const TaskCondition& self) = nullptr;
    // The wait ends when the predicate returns this.
    bool expected = true;
    // True when the wait is over.
    bool Holds() const { return check(*this) == expected; }
};

// A wait as an awaitable hands it to the scheduler.
struct TaskWait {
    TaskWaitKind kind = TaskWaitKind::NextFrame;
    // Seconds from now for the two time waits.
    float seconds = 0.0f;
    // The predicate of a condition wait.
    const TaskCondition* condition = nullptr;
};

// Plain tasks and delayed calls are stopped by different requests.
enum class TaskKind : std::uint8_t { Task, DelayedCall };
// Which of an owner's tasks a stop request or a count covers.
enum class TaskSelection : std::uint8_t { Everything, Tasks, DelayedCalls };

class TaskScheduler {
public:
    TaskScheduler();
    // Stops every task that is left.
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Takes over the task and runs its first step before returning. The owner may be the
    // empty id. A delayed call carries a key that names its operation. An empty task gives
    // an empty handle; a task that ends within its first step gives a handle that is not
    // running.
    TaskHandle Start(Task task, ObjectId owner, TaskKind kind = TaskKind::Task, const HandlerKey& key = {});
    // True while the task has neither ended nor been stopped.
    bool IsRunning(TaskHandle handle) const;
    // The owner a running task was started with; the empty id otherwise.
    ObjectId OwnerOf(TaskHandle handle) const;
    // Stops a running task; harmless for a task that ended or was stopped.
    void Stop(TaskHandle handle);
    // Stops the owner's tasks of the selection (and, when a key is given, with that key).
    void StopOwned(ObjectId owner, TaskSelection selection, const HandlerKey* key = nullptr);
    // Counts the owner's running tasks of the selection (and with the key, if given).
    std::size_t CountOwned(ObjectId owner, TaskSelection selection, const HandlerKey* key = nullptr) const;
    // Stops every task.
    void StopAll();
    // Tasks that are running.
    std::size_t RunningCount() const { return _runningCount; }

    // The Tasks phase: resumes, in start order, the tasks whose wait ended.
    void ResumeFrameWaits();
    // The EndOfFrame phase: resumes, in start order, the tasks waiting for the end of the frame.
    void ResumeEndOfFrameWaits();

    // Called by an awaitable from the coroutine that waits. Returns false when the task goes
    // on at once (a condition that already holds), true when it is suspended. Inline, because
    // a task that waits for the next frame is the path nearly every resume takes.
    static bool Suspend(CoroutineHandle<TaskPromise> waiting, const TaskWait& wait);

private:
    // What the per-frame loops read, kept small (32 bytes) and in start order; resuming
    // touches only the entry and the coroutine frames, never the slot. A task whose step is
    // on the call stack has the wait Running.
    struct Entry {
        TaskWaitKind wait = TaskWaitKind::Empty;
        std::uint32_t slot = TaskHandle::NO_SLOT;
        std::uint64_t stamp = 0; // frame (or end-of-frame phase) in which the wait began
        union {
            double target; // time at which a time wait ends
            const TaskCondition* condition;
        };
        TaskPromise* root = nullptr; // the promise of the task's outermost coroutine
        Entry() : target(0.0) {}
    };
    // What a handle names; stable while the task runs, and read only off the hot path.
    struct Slot {
        CoroutineHandle<TaskPromise> root;
        ObjectId owner;
        HandlerKey key;
        TaskKind kind = TaskKind::Task;
        std::uint32_t generation = 1;
        std::uint32_t previousOfOwner = TaskHandle::NO_SLOT;
        std::uint32_t nextOfOwner = TaskHandle::NO_SLOT;
        std::uint32_t nextFree = TaskHandle::NO_SLOT;
    };

    // The task whose step is running and its entry, where the hot path reads them without
    // a chain of loads. One thread runs every scheduler, so one pair serves them all; a step
    // that starts a task puts them back when the nested first step returns.
    inline static Entry* _runningEntry = nullptr;
    inline static TaskPromise* _runningRoot = nullptr;

    // True while the handle names a slot in use (possibly of a task already stopped).
    bool IsLive(TaskHandle handle) const;
    // Marks a phase as running and copies the clocks it reads.
    void BeginPhase();
    // A slot from the free list, or a new one.
    std::uint32_t AllocateSlot();
    // Adds the slot to, or takes it off, its owner's list.
    void LinkOwner(std::uint32_t slot);
    void UnlinkOwner(std::uint32_t slot);
    // Every wait but the hot one: stopped tasks, conditions, time and end-of-frame waits.
    bool SuspendOtherwise(TaskPromise& root, CoroutineHandle<> waiting, const TaskWait& wait);
    // Writes a wait into the root's entry.
    void Register(TaskPromise& root, CoroutineHandle<> waiting, const TaskWait& wait);
    // Marks the entry running and resumes it; RunStep runs one step and releases a task
    // that ended in it.
    void Resume(Entry& entry);
    void RunStep(Entry& entry);
    // Tests the predicate of a condition wait, guarding against a predicate that stops its task.
    bool ConditionHolds(std::size_t index);
    // Stops the task in the slot: at once, or at the end of its running step.
    void StopSlot(std::uint32_t slot);
    // Frees the slot and the entry, then destroys the coroutine frame.
    void Release(std::uint32_t slot);
    // Squeezes the holes out of the list once they are a quarter of it.
    void CompactIfWorthwhile();
    // Whether a slot falls under a stop request or count.
    static bool Selected(const Slot& slot, TaskSelection selection, const HandlerKey* key);

    std::vector<Entry> _entries;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _firstOfOwner; // by owner index: the owner's first slot
    std::uint32_t _freeSlots = TaskHandle::NO_SLOT;
    std::size_t _holes = 0;
    std::size_t _runningCount = 0;
    std::size_t _endOfFrameWaiters = 0;
    std::uint64_t _endOfFramePhases = 0;
    bool _resuming = false;
    // The clocks as the running phase began; waits that begin during a phase read these.
    std::uint64_t _phaseFrame = 0;
    double _phaseGameTime = 0.0;
    double _phaseRealTime = 0.0;
};

inline bool TaskScheduler::Suspend(CoroutineHandle<TaskPromise> waiting, const TaskWait& wait) {
    TaskPromise& root = waiting.promise().Root();
    if (wait.kind == TaskWaitKind::NextFrame) {
        // The hot path, kept free of calls (a call here costs more than the rest of the
        // resume). Only a running step can wait, so the waiting chain is the running one,
        // and its entry already holds the frame the step began in as its stamp. A task
        // stopped during the step registers too; it is released as soon as the step returns.
        assert(_runningRoot == &root && "only a running task can wait");
        _runningEntry->wait = TaskWaitKind::NextFrame;
        root._waiting = waiting;
        return true;
    }
    return root._scheduler->SuspendOtherwise(root, waiting, wait);
}

} // namespace furnish
