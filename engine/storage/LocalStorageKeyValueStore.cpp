/*
 * Serves the key-value store from memory and copies changes to the browser's localStorage. Open
 * loads the items under the prefix once, and from then on reads are answered from _entries. A
 * write updates _entries and notes its key in _dirty, DeleteAll raises _wipePending, and Commit
 * has WritePending carry out both. What the browser refuses stays noted there for the next commit.
 */
#include "engine/storage/LocalStorageKeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/storage/LocalStorage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace furnish {

namespace {
std::string ItemName(std::string_view key) {
    std::string name(LocalStorageKeyValueStore::PREFIX);
    name += key;
    return name;
}
} // namespace

// The leading letter records the kind, so the text "5" ("s:5") and the integer 5 ("i:5") stay
// apart when read back. A value of no kind gives empty text, which Decode turns back into no kind.
std::string LocalStorageKeyValueStore::Encode(const StoredValue& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        return fmt::format("i:{}", *integer);
    }
    if (const auto* real = std::get_if<float>(&value)) {
        // fmt writes the shortest text that reads back to the same float, and "nan"/"inf".
        return fmt::format("f:{}", *real);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return "s:" + *text;
    }
    return {};
}

LocalStorageKeyValueStore::StoredValue LocalStorageKeyValueStore::Decode(std::string_view text) {
    if (text.size() < 2 || text[1] != ':') {
        return std::monostate{};
    }
    const std::string body(text.substr(2));
    char* end = nullptr;
    errno = 0;
    switch (text[0]) {
    case 'i': {
        const long long value = std::strtoll(body.c_str(), &end, 10);
        // The end pointer must reach the terminator, so "i:12x" is refused instead of read as 12.
        // The range is tested before narrowing: "i:3000000000" parses as a long long but does not
        // fit 32 bits.
        if (body.empty() || *end != '\0' || errno != 0 || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return std::monostate{};
        }
        return static_cast<std::int32_t>(value);
    }
    case 'f': {
        // errno is not tested here, since strtof may set it for tiny values that are still usable.
        const float value = std::strtof(body.c_str(), &end);
        if (body.empty() || *end != '\0') {
            return std::monostate{};
        }
        return value;
    }
    case 's':
        return body;
    default:
        return std::monostate{};
    }
}

std::unique_ptr<LocalStorageKeyValueStore> LocalStorageKeyValueStore::Open() {
    std::unique_ptr<LocalStorageKeyValueStore> store(new LocalStorageKeyValueStore());
    if (std::optional<std::string> refusal = LocalStorage::Refusal()) {
        Log::Warning("the browser refuses local storage ({}); progress is kept for this visit only",
                     *refusal);
        return store;
    }
    store->_durable = true;
    for (const std::string& name : LocalStorage::NamesStartingWith(PREFIX)) {
        if (std::optional<std::string> value = LocalStorage::Get(name)) {
            // Filling _entries directly, not through Put, keeps loaded values from being marked
            // for writing again.
            store->_entries.insert_or_assign(name.substr(PREFIX.size()), Decode(*value));
        }
    }
    Log::Debug("local storage: {} stored values", store->_entries.size());
    return store;
}

LocalStorageKeyValueStore::~LocalStorageKeyValueStore() {
    Commit();
}

// Null covers both a missing key and one holding another kind, so the getters need a single test
// before using their default.
template <typename T>
const T* LocalStorageKeyValueStore::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : std::get_if<T>(&found->second);
}

// An equal value returns before the key is marked dirty, so setting the same value every frame
// causes no storage writes. Comparing encoded text makes a NaN equal to the same NaN, which ==
// would not, and keeps 0 and -0 apart.
template <typename T>
void LocalStorageKeyValueStore::Put(std::string_view key, T value) {
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        found = _entries.emplace(std::string(key), StoredValue{}).first;
    } else if (const T* held = std::get_if<T>(&found->second); held && Encode(*held) == Encode(value)) {
        return; // the item would not change
    }
    found->second = std::move(value);
    if (std::find(_dirty.begin(), _dirty.end(), found->first) == _dirty.end()) {
        _dirty.push_back(found->first);
    }
}

bool LocalStorageKeyValueStore::HasKey(std::string_view key) const {
    return _entries.find(key) != _entries.end();
}

std::int32_t LocalStorageKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float LocalStorageKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string LocalStorageKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

void LocalStorageKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Put(key, value);
}

void LocalStorageKeyValueStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

void LocalStorageKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void LocalStorageKeyValueStore::DeleteAll() {
    _entries.clear();
    _dirty.clear();
    _wipePending = true;
}

bool LocalStorageKeyValueStore::WritePending() {
    // The wipe must precede the writes, because keys set after DeleteAll share the prefix and
    // would be removed with the rest. A refused removal leaves the flag up, and the next attempt
    // lists only what remains.
    if (_wipePending) {
        for (const std::string& name : LocalStorage::NamesStartingWith(PREFIX)) {
            if (!LocalStorage::Remove(name)) {
                return false;
            }
        }
        _wipePending = false;
    }
    // A key is popped only once its value is stored, so a refusal keeps it and those before it.
    // The pop comes last because key refers into the list.
    while (!_dirty.empty()) {
        const std::string& key = _dirty.back();
        const auto found = _entries.find(key);
        if (found != _entries.end() && !LocalStorage::Set(ItemName(key), Encode(found->second))) {
            return false;
        }
        _dirty.pop_back();
    }
    return true;
}

void LocalStorageKeyValueStore::Commit() {
    if (!_durable || !HasUncommittedWrites()) {
        return;
    }
    if (WritePending()) {
        if (_failedCommits > 0) {
            Log::Info("local storage takes writes again after {} refused commits", _failedCommits);
        }
        _failedCommits = 0;
        return;
    }
    // Only the first refusal in a row is logged as an error; later ones just raise the count that
    // the recovery message reports.
    if (_failedCommits++ == 0) {
        Log::Error("the browser refused to store the game's progress (quota full?); retrying each frame");
    }
}

} // namespace furnish
