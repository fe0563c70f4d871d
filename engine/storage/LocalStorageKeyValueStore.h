#pragma once

// The web build's durable key-value store: the browser's localStorage. Every
// entry is held in memory, read from localStorage once at opening; writes
// change memory and mark the key dirty, and Commit (the end of the frame)
// writes the dirty keys, so a reload finds what the last frame left.
//
// Each value is one localStorage item under PREFIX + key, its text starting
// with the kind: "i:" an integer, "f:" a float (shortest text that reads back
// to the same bits; "nan", "inf"), "s:" a text. Items under the prefix that
// are not of this form count for HasKey, read as the default and are left
// alone until the key is written.
//
// A browser may refuse storage (privacy settings, a sandboxed frame, a full
// quota). Opening then still succeeds: the store logs one warning and keeps
// the values for the visit only. A commit that the browser refuses is logged
// once and its writes stay pending for the next commit.

#include "engine/storage/KeyValueStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace furnish {

class LocalStorageKeyValueStore final : public KeyValueStore {
public:
    // Names of the game's items start with this, so other data of the same site is left alone.
    static constexpr std::string_view PREFIX = "furnish/";

    // Reads every item under the prefix; never fails (see above).
    static std::unique_ptr<LocalStorageKeyValueStore> Open();
    // Commits pending writes.
    ~LocalStorageKeyValueStore() override;
    LocalStorageKeyValueStore(const LocalStorageKeyValueStore&) = delete;
    LocalStorageKeyValueStore& operator=(const LocalStorageKeyValueStore&) = delete;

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
    void Commit() override;

    // False when the browser refused storage at opening: values last for the visit only.
    bool IsDurable() const { return _durable; }
    // True while writes wait for the next commit.
    bool HasUncommittedWrites() const { return _wipePending || !_dirty.empty(); }

    // The item text of a value, and back; the parse gives monostate for a text of no known kind.
    using StoredValue = std::variant<std::monostate, std::int32_t, float, std::string>;
    static std::string Encode(const StoredValue& value);
    static StoredValue Decode(std::string_view text);

private:
    using Entries = std::map<std::string, StoredValue, std::less<>>;

    LocalStorageKeyValueStore() = default;
    template <typename T>
    const T* Find(std::string_view key) const;
    template <typename T>
    void Put(std::string_view key, T value);
    // Writes the pending wipe and the dirty keys; false when the browser refused one.
    bool WritePending();

    Entries _entries;
    std::vector<std::string> _dirty; // keys written since the last commit, each once
    bool _wipePending = false;
    bool _durable = false;
    int _failedCommits = 0; // in a row; only the first is logged
};

} // namespace furnish
