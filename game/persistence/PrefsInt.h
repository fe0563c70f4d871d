#pragma once

// A stored signed 32-bit integer, kept in the store's integer entry.

#include "game/persistence/PrefsValue.h"

#include <cstdint>

namespace furnish {

class PrefsInt final : public PrefsValue<PrefsInt, std::int32_t> {
public:
    // Reads the integer under the key, or takes the default when there is none; writes nothing.
    PrefsInt(std::string key, std::int32_t defaultValue);

private:
    friend class PrefsValue<PrefsInt, std::int32_t>;
    // Numeric equality.
    static bool Equal(std::int32_t cached, std::int32_t value) { return cached == value; }
    // The store's integer entry.
    static void Write(const std::string& key, std::int32_t value);
};

} // namespace furnish
