#include "game/persistence/PrefsInt.h"

#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

namespace furnish {

PrefsInt::PrefsInt(std::string key, std::int32_t defaultValue) : PrefsValue(std::move(key), defaultValue) {
    _value = KeyValueStore::Current().GetInt(_key, defaultValue);
}

void PrefsInt::Write(const std::string& key, std::int32_t value) {
    KeyValueStore::Current().SetInt(key, value);
    TraceLine("stored").Field("key", key).Field("value", value);
}

} // namespace furnish
