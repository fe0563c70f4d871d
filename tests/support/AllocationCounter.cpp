#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

namespace furnish::test {

void AllocationCounter::Start() {
    allocations = 0;
    counting = true;
}

long AllocationCounter::Stop() {
    counting = false;
    return allocations.load();
}

} // namespace furnish::test

// AddressSanitizer replaces operator new itself, and Mesa's LLVM then frees its memory
// through ours; the count is taken in the other builds.
#ifdef FURNISH_COUNT_ALLOCATIONS
void* operator new(std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) {
        std::abort();
    }
    return memory;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
#endif
