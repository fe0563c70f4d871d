#include "game/persistence/PrefsDouble.h"

#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

namespace furnish {

// The default goes through the store's precision too, so a fresh value and a stored one agree.
PrefsDouble::PrefsDouble(std::string key, double defaultValue) : PrefsValue(std::move(key), defaultValue) {
    _value = static_cast<double>(KeyValueStore::Current().GetFloat(_key, static_cast<float>(defaultValue)));
}

void PrefsDouble::Write(const std::string& key, double value) {
    KeyValueStore::Current().SetFloat(key, static_cast<float>(value));
    TraceLine("stored").Field("key", key).Field("value", static_cast<double>(static_cast<float>(value)));
}

} // namespace furnish
