#pragma once

// What a task can wait for: `co_await NextFrame();`, `co_await EndOfFrame();`,
// `co_await WaitForSeconds(0.5f);`, `co_await WaitForSecondsRealtime(2.0f);`,
// `co_await WaitUntil([&] { return _spawned; });` and WaitWhile. An awaitable
// lives in the coroutine frame for the length of the wait, so a predicate is
// kept there and nothing is allocated; the awaitables hold no more than they
// need, to keep frames small. See TaskScheduler for when each wait ends, and
// docs/tasks.md for the rounding of time waits.

#include "engine/core/TaskScheduler.h"

#include <utility>

namespace furnish {

// The coroutine protocol's ready and resume steps, shared by every awaitable: the
// scheduler decides in await_suspend, and a wait hands nothing back.
class TaskWaitProtocol {
public:
    // Coroutine protocol: always ask the scheduler.
    bool await_ready() const noexcept { return false; }
    // Coroutine protocol: nothing to hand back.
    void await_resume() const noexcept {}
};

// Resumes in the Tasks phase of the next frame.
class NextFrame : public TaskWaitProtocol {
public:
    // Coroutine protocol: registers the wait.
    bool await_suspend(CoroutineHandle<TaskPromise> waiting) const {
        return TaskScheduler::Suspend(waiting, {TaskWaitKind::NextFrame});
    }
};

// Resumes at the end of the frame, after rendering and before deferred destruction; awaited
// during the end of a frame, it resumes at the end of the next one.
class EndOfFrame : public TaskWaitProtocol {
public:
    // Coroutine protocol: registers the wait.
    bool await_suspend(CoroutineHandle<TaskPromise> waiting) const {
        return TaskScheduler::Suspend(waiting, {TaskWaitKind::EndOfFrame});
    }
};

// A wait of some seconds on one of the two clocks.
template <TaskWaitKind CLOCK>
class WaitForClock : public TaskWaitProtocol {
public:
    explicit WaitForClock(float seconds) : _seconds(seconds) {}
    // Coroutine protocol: registers the wait.
    bool await_suspend(CoroutineHandle<TaskPromise> waiting) const {
        return TaskScheduler::Suspend(waiting, {CLOCK, _seconds});
    }

private:
    float _seconds;
};

// Resumes in the first later frame whose game time has reached now plus the seconds, so
// the wait stretches with the time scale and never ends while the game is paused.
class WaitForSeconds : public WaitForClock<TaskWaitKind::GameSeconds> {
public:
    using WaitForClock::WaitForClock;
};

// Like WaitForSeconds, counting real time, which the time scale does not touch.
class WaitForSecondsRealtime : public WaitForClock<TaskWaitKind::RealSeconds> {
public:
    using WaitForClock::WaitForClock;
};

// A condition wait: goes on at once when the predicate already gives the expected answer;
// otherwise tests it once per frame, in the Tasks phase of the following frames, and
// resumes in the first one in which it does.
template <typename Predicate, bool EXPECTED>
class WaitForCondition : public TaskWaitProtocol, private TaskCondition {
public:
    explicit WaitForCondition(Predicate predicate)
        : TaskCondition{&Check, EXPECTED}, _predicate(std::move(predicate)) {}
    // The condition is referred to by address while the task waits.
    WaitForCondition(const WaitForCondition&) = delete;
    WaitForCondition& operator=(const WaitForCondition&) = delete;
    // Coroutine protocol: registers the wait, unless the condition already holds.
    bool await_suspend(CoroutineHandle<TaskPromise> waiting) const {
        return TaskScheduler::Suspend(waiting, {TaskWaitKind::Condition, 0.0f, this});
    }

private:
    static bool Check(const TaskCondition& self) {
        return static_cast<bool>(static_cast<const WaitForCondition&>(self)._predicate());
    }
    Predicate _predicate;
};

// Waits until the predicate returns true.
template <typename Predicate>
class WaitUntil : public WaitForCondition<Predicate, true> {
public:
    explicit WaitUntil(Predicate predicate) : WaitForCondition<Predicate, true>(std::move(predicate)) {}
};

// Waits while the predicate returns true: goes on as soon as it returns false.
template <typename Predicate>
class WaitWhile : public WaitForCondition<Predicate, false> {
public:
    explicit WaitWhile(Predicate predicate) : WaitForCondition<Predicate, false>(std::move(predicate)) {}
};

} // namespace furnish
