#pragma once

// The coroutine names the engine uses, taken from whichever standard library
// the build has: g++'s library has <coroutine>, while the web toolchain's older
// libc++ has only <experimental/coroutine>. Code writes CoroutineHandle,
// SuspendAlways and SuspendNever and compiles against both.

#if __has_include(<coroutine>)
#include <coroutine>
#endif

// The header itself is the test: some libraries announce the feature in <version> while
// shipping only the experimental header.
#if !(__has_include(<coroutine>) && defined(__cpp_lib_coroutine))
#if __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
#define FURNISH_EXPERIMENTAL_COROUTINES 1
#else
#error "this standard library offers no coroutine support"
#endif
#endif

namespace furnish {

#if defined(FURNISH_EXPERIMENTAL_COROUTINES)
namespace coroutine_library = std::experimental;
#else
namespace coroutine_library = std;
#endif

// A handle to a suspended coroutine; CoroutineHandle<> erases the promise type.
template <typename Promise = void>
using CoroutineHandle = coroutine_library::coroutine_handle<Promise>;
// An awaitable that always suspends.
using SuspendAlways = coroutine_library::suspend_always;
// An awaitable that never suspends.
using SuspendNever = coroutine_library::suspend_never;

// A coroutine whose resumption does nothing; returned to end a symmetric transfer.
inline CoroutineHandle<> NoopCoroutine() noexcept {
    return coroutine_library::noop_coroutine();
}

} // namespace furnish
