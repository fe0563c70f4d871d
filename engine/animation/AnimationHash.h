#pragma once

// Names of animator parameters and states are compared as 32-bit hashes, so a
// caller can look an id up once and use it every frame without string work.

#include <cstdint>
#include <string_view>

namespace furnish {

// The FNV-1a hash of the name, as the signed id the animator API takes.
constexpr int AnimationNameHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char character : name) {
        hash ^= static_cast<std::uint8_t>(character);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

} // namespace furnish
