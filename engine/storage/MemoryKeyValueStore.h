#pragma once

// A key-value store that lives in memory only: the default store before the
// application installs a durable one, and the store of tests that need no file.

#include "engine/storage/KeyValueStore.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace furnish {

class MemoryKeyValueStore final : public KeyValueStore {
public:
    // The store's operations, as KeyValueStore describes them.
    bool HasKey(std::string_view key) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    using KeyValueStore::GetString;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;
    // Nothing to make durable; counts the calls so tests can see the engine's frame commits.
    void Commit() override { ++_commitCount; }

    // Number of keys held.
    std::size_t Size() const { return _entries.size(); }
    // Number of Commit calls so far.
    int CommitCount() const { return _commitCount; }

private:
    using StoredValue = std::variant<std::int32_t, float, std::string>;

    template <typename T>
    const T* Find(std::string_view key) const;

    std::map<std::string, StoredValue, std::less<>> _entries;
    int _commitCount = 0;
};

} // namespace furnish
