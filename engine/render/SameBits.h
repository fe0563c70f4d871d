#pragma once

// Whether two values are the same bits. A matrix or colour the scene computes
// again from unchanged inputs is the same bits, so telling what changed between
// frames needs no tolerance and no flag from the scene side.

#include <cstring>

namespace furnish {

// True when both values have identical object representations.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

} // namespace furnish
