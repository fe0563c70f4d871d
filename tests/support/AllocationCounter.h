#pragma once

// Counts every global operator new of the test binary while counting is on. A
// binary that links test_allocation_counter gets the replaced operators; the
// count is taken only where AddressSanitizer does not replace them itself
// (FURNISH_COUNT_ALLOCATIONS is defined then).

#ifndef __SANITIZE_ADDRESS__
#define FURNISH_COUNT_ALLOCATIONS 1
#endif

namespace furnish::test {

class AllocationCounter {
public:
    // Zeroes the count and starts counting.
    static void Start();
    // Stops counting and returns the allocations since Start.
    static long Stop();
};

} // namespace furnish::test
