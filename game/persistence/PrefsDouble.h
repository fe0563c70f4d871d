#pragma once

// A stored 64-bit float kept in the store's 32-bit float entry: the value
// keeps full precision in memory until the next start, and reads back as the
// nearest 32-bit float afterwards.

#include "game/persistence/PrefsValue.h"

namespace furnish {

class PrefsDouble final : public PrefsValue<PrefsDouble, double> {
public:
    // Reads the float under the key, or takes the default narrowed to 32 bits; writes nothing.
    PrefsDouble(std::string key, double defaultValue);

private:
    friend class PrefsValue<PrefsDouble, double>;
    // Numeric equality, so a NaN never equals anything and writing one always counts as a change.
    static bool Equal(double cached, double value) { return cached == value; }
    // The store's float entry, narrowed to the nearest 32-bit float.
    static void Write(const std::string& key, double value);
};

} // namespace furnish
