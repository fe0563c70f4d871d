#pragma once

// The task behind a delayed call (Component::Invoke): waits the seconds of
// game time, then calls the operation once. Being a task, it is stopped with
// its owner like any other.

#include "engine/core/Task.h"
#include "engine/core/TaskWaits.h"

namespace furnish {

// Calls object->operation() in the first frame whose game time reached now plus the seconds.
template <typename T>
Task CallAfterSeconds(T* object, void (T::*operation)(), float seconds) {
    co_await WaitForSeconds(seconds);
    (object->*operation)();
}

} // namespace furnish
