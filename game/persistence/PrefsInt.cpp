/*
 * Integer values load once from the key-value store, then change through the base class, which
 * caches, writes and announces. The range given at construction limits the loaded value and what
 * Add produces; a direct SetValue is not held to it.
 */
#include "game/persistence/PrefsInt.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace furnish {

PrefsInt::PrefsInt(std::string key, std::int32_t defaultValue)
    : PrefsInt(std::move(key), defaultValue, std::numeric_limits<std::int32_t>::min(),
               std::numeric_limits<std::int32_t>::max()) {}

PrefsInt::PrefsInt(std::string key, std::int32_t defaultValue, std::int32_t lowest, std::int32_t highest)
    : PrefsValue(std::move(key), defaultValue), _lowest(lowest), _highest(highest) {
    const std::int32_t stored = KeyValueStore::Current().GetInt(_key, defaultValue);
    if (stored < lowest || stored > highest) {
        Log::Warning("stored value '{}' is {}, outside {} to {}; it starts again at {}", _key, stored, lowest,
                     highest, defaultValue);
        // The base constructor has already cached the default, so returning keeps it; the store's
        // entry stays until the value next changes.
        return;
    }
    _value = stored;
}

bool PrefsInt::Add(std::int32_t amount) {
    // Summing in 64 bits cannot overflow: 2147483647 + 1 gives 2147483648, which is clamped back
    // to 2147483647 and returns false.
    const std::int64_t sum = std::int64_t{_value} + amount;
    const std::int64_t kept = std::clamp<std::int64_t>(sum, _lowest, _highest);
    SetValue(static_cast<std::int32_t>(kept));
    return kept == sum;
}

void PrefsInt::Write(const std::string& key, std::int32_t value) {
    KeyValueStore::Current().SetInt(key, value);
    TraceLine("stored").Field("key", key).Field("value", value);
}

} // namespace furnish
