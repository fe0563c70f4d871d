#pragma once

// A cooperative task: a coroutine resumed by the frame loop. A task is lazy:
// creating one runs nothing. Starting it on an owner (Component::StartTask)
// or awaiting it from another task runs its first step at once, inside that
// call, up to its first wait; after that the scheduler resumes it when the
// wait is over. A task that awaits another task resumes as soon as the inner
// one finishes, within the same step. See docs/tasks.md for the rules.

#include "engine/core/Coroutine.h"

#include <cstdint>

namespace furnish {

class TaskPromise;
class TaskScheduler;

// Names a started task. It stays safe to use after the task ended or was
// stopped: it then simply reads as not running (slot plus generation).
struct TaskHandle {
    static constexpr std::uint32_t NO_SLOT = 0xffffffffu;
    std::uint32_t slot = NO_SLOT;
    std::uint32_t generation = 0; // 0 never names a task
    // True for the handle of a task that was never started.
    bool IsEmpty() const { return generation == 0; }
    friend bool operator==(const TaskHandle&, const TaskHandle&) = default;
};

// Runs an awaited task as a nested step of the awaiting one.
class TaskAwaiter {
public:
    explicit TaskAwaiter(CoroutineHandle<TaskPromise> inner) : _inner(inner) {}
    // Coroutine protocol: a missing or finished task needs no wait.
    bool await_ready() const noexcept { return !_inner || _inner.done(); }
    // Coroutine protocol: links the inner task below the awaiting one and runs its first step.
    CoroutineHandle<> await_suspend(CoroutineHandle<TaskPromise> outer) noexcept;
    // Coroutine protocol: nothing to hand back.
    void await_resume() const noexcept {}

private:
    CoroutineHandle<TaskPromise> _inner;
};

// The coroutine return type of every task; owns the coroutine frame until a
// scheduler takes it over. Move-only.
class [[nodiscard]] Task {
public:
    // The coroutine protocol's name for the promise type.
    using promise_type = TaskPromise;

    // An empty task: starting or awaiting it does nothing.
    Task() = default;
    Task(Task&& other) noexcept;
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Destroys the frame of a task that was never started (or has finished).
    ~Task();

    // True while the task holds a coroutine frame.
    bool IsValid() const { return static_cast<bool>(_handle); }
    // True once the coroutine ran to its end (only seen for awaited tasks).
    bool IsDone() const { return _handle && _handle.done(); }
    // Awaiting a task runs it as a nested step; the awaiting task resumes when it finishes.
    TaskAwaiter operator co_await() const noexcept { return TaskAwaiter(_handle); }

private:
    friend class TaskPromise;
    friend class TaskScheduler;
    explicit Task(CoroutineHandle<TaskPromise> handle) : _handle(handle) {}
    // Hands the frame to a scheduler.
    CoroutineHandle<TaskPromise> Release();

    CoroutineHandle<TaskPromise> _handle;
};

// Ends a coroutine: hands control back to the awaiting task, if any and if the
// task was not stopped meanwhile, or back to whoever resumed it.
class TaskFinalAwaiter {
public:
    // Coroutine protocol: always suspend, so the owner of the frame destroys it.
    bool await_ready() const noexcept { return false; }
    // Coroutine protocol: continues the awaiting task by symmetric transfer.
    CoroutineHandle<> await_suspend(CoroutineHandle<TaskPromise> finished) noexcept;
    // Coroutine protocol: never resumed.
    void await_resume() const noexcept {}
};

// The promise of a task coroutine. The coroutine protocol fixes the lower-case
// names; the rest is bookkeeping shared with the scheduler and the awaiters.
class TaskPromise {
public:
    // Coroutine protocol: the Task that owns the new frame.
    Task get_return_object() noexcept { return Task(CoroutineHandle<TaskPromise>::from_promise(*this)); }
    // Coroutine protocol: a task runs nothing until it is started or awaited.
    SuspendAlways initial_suspend() const noexcept { return {}; }
    // Coroutine protocol: see TaskFinalAwaiter.
    TaskFinalAwaiter final_suspend() const noexcept { return {}; }
    // Coroutine protocol: tasks return nothing.
    void return_void() const noexcept {}
    // Coroutine protocol: the engine is built without exceptions, so this cannot be reached.
    void unhandled_exception() const noexcept;

    // The outermost task of the chain this coroutine runs in (itself when it is not awaited).
    TaskPromise& Root() { return *_root; }
    // True once the task of this chain was stopped (or, at its top, ran to its end): it will
    // not run past its next wait.
    bool HasEnded() const { return _root->_ended; }

private:
    friend class TaskScheduler;
    friend class TaskAwaiter;
    friend class TaskFinalAwaiter;

    TaskPromise* _parent = nullptr; // the task awaiting this one
    TaskPromise* _root = this;
    TaskScheduler* _scheduler = nullptr; // set on the root when it is started
    CoroutineHandle<> _waiting;          // on the root: the innermost coroutine of the chain, resumed next
    std::uint32_t _entry = 0;            // on the root: its place in the scheduler's list
    bool _ended = false;                 // stopped or finished; destroyed once the step on the stack unwinds
};

} // namespace furnish
