/*
 * Text values load from the key-value store at construction and are written back as plain text,
 * with null flattened to empty.
 */
#include "game/persistence/PrefsString.h"

#include "engine/core/Trace.h"
#include "engine/storage/KeyValueStore.h"

namespace furnish {

PrefsString::PrefsString(std::string key, std::optional<std::string> defaultValue)
    : PrefsValue(std::move(key), std::move(defaultValue)) {
    const KeyValueStore& store = KeyValueStore::Current();
    // Asking for the key first lets a null default stay null when nothing is stored.
    if (store.HasKey(_key)) {
        _value = store.GetString(_key, _value.value_or(""));
    }
}

void PrefsString::Write(const std::string& key, const std::optional<std::string>& value) {
    KeyValueStore::Current().SetString(key, value.value_or(""));
    TraceLine("stored").Field("key", key).Field("value", value.value_or(""));
}

} // namespace furnish
