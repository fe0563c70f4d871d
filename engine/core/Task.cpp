#include "engine/core/Task.h"

#include <cassert>
#include <cstdlib>
#include <utility>

namespace furnish {

Task::Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Task::~Task() {
    if (_handle) {
        _handle.destroy();
    }
}

CoroutineHandle<TaskPromise> Task::Release() {
    return std::exchange(_handle, {});
}

CoroutineHandle<> TaskAwaiter::await_suspend(CoroutineHandle<TaskPromise> outer) noexcept {
    TaskPromise& awaiting = outer.promise();
    if (awaiting.HasEnded()) {
        // A stopped task starts nothing more; its scheduler destroys it when the step unwinds.
        return NoopCoroutine();
    }
    TaskPromise& inner = _inner.promise();
    assert(!inner._parent && !inner._scheduler && "a task runs once, for one awaiting task");
    inner._parent = &awaiting;
    inner._root = awaiting._root;
    return _inner;
}

CoroutineHandle<> TaskFinalAwaiter::await_suspend(CoroutineHandle<TaskPromise> finished) noexcept {
    TaskPromise& promise = finished.promise();
    if (!promise._parent) {
        // The top of the chain finished: its scheduler releases it when the step returns.
        promise._ended = true;
        return NoopCoroutine();
    }
    if (promise.HasEnded()) {
        return NoopCoroutine();
    }
    return CoroutineHandle<TaskPromise>::from_promise(*promise._parent);
}

void TaskPromise::unhandled_exception() const noexcept {
    std::abort();
}

} // namespace furnish
