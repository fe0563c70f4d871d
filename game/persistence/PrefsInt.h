#pragma once

// A stored signed 32-bit integer, kept in the store's integer entry.

#include "game/persistence/PrefsValue.h"

#include <cstdint>

namespace furnish {

class PrefsInt final : public PrefsValue<PrefsInt, std::int32_t> {
public:
    // Reads the integer under the key, or takes the default when there is none; writes nothing.
    PrefsInt(std::string key, std::int32_t defaultValue);
    // The same for a value the game keeps from `lowest` to `highest`: a stored value outside them
    // (written by something else, or by an older fault) is logged and replaced by the default.
    PrefsInt(std::string key, std::int32_t defaultValue, std::int32_t lowest, std::int32_t highest);

    // Adds `amount`, stopping at the ends of the value's range (of 32 bits when it has none)
    // instead of wrapping; false when it had to stop there.
    bool Add(std::int32_t amount);

private:
    friend class PrefsValue<PrefsInt, std::int32_t>;
    // Numeric equality.
    static bool Equal(std::int32_t cached, std::int32_t value) { return cached == value; }
    // The store's integer entry.
    static void Write(const std::string& key, std::int32_t value);

    std::int32_t _lowest;
    std::int32_t _highest;
};

} // namespace furnish
