/*
 * Holds each value in one map together with the type it was last set as; the typed getters share
 * one lookup and copy the result out, or return the caller's default.
 */
#include "engine/storage/MemoryKeyValueStore.h"

namespace furnish {

template <typename T>
const T* MemoryKeyValueStore::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    // Null for a missing key and also for a value of another type: after SetInt("a", 1),
    // GetFloat("a", 2.0f) gives 2, not 1.
    return found == _entries.end() ? nullptr : std::get_if<T>(&found->second);
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const {
    // Ignores the type, so a key can exist while a getter still returns its default.
    return _entries.find(key) != _entries.end();
}

std::int32_t MemoryKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float MemoryKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string MemoryKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void MemoryKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    // Replaces the held type as well as the value.
    _entries.insert_or_assign(std::string(key), value);
}

void MemoryKeyValueStore::SetFloat(std::string_view key, float value) {
    _entries.insert_or_assign(std::string(key), value);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string_view value) {
    _entries.insert_or_assign(std::string(key), std::string(value));
}

void MemoryKeyValueStore::DeleteAll() {
    // The commit count stays.
    _entries.clear();
}

} // namespace furnish
