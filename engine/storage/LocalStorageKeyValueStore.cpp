#include "engine/storage/LocalStorageKeyValueStore.h"

#include "engine/core/Log.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

// Every call into localStorage can throw (storage disabled, a sandboxed frame, the quota), and a
// JavaScript exception must not unwind through wasm, so each one catches and reports instead.
// Texts come back as malloc'd UTF-8 that the caller frees; a null pointer means "none".

// clang-format off
EM_JS(char*, furnish_local_storage_probe, (), {
    try {
        const probe = "furnish/.probe";
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 0;
    } catch (error) {
        const message = String(error && error.name ? error.name + ": " + error.message : error);
        const size = lengthBytesUTF8(message) + 1;
        const text = _malloc(size);
        stringToUTF8(message, text, size);
        return text;
    }
});

EM_JS(int, furnish_local_storage_count, (), {
    try { return window.localStorage.length; } catch (error) { return 0; }
});

EM_JS(char*, furnish_local_storage_key, (int index), {
    try {
        const key = window.localStorage.key(index);
        if (key === null) return 0;
        const size = lengthBytesUTF8(key) + 1;
        const text = _malloc(size);
        stringToUTF8(key, text, size);
        return text;
    } catch (error) { return 0; }
});

EM_JS(char*, furnish_local_storage_get, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        const size = lengthBytesUTF8(value) + 1;
        const text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (error) { return 0; }
});

EM_JS(int, furnish_local_storage_set, (const char* key, const char* value), {
    try { window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; } catch (error) { return 0; }
});

EM_JS(int, furnish_local_storage_remove, (const char* key), {
    try { window.localStorage.removeItem(UTF8ToString(key)); return 1; } catch (error) { return 0; }
});
// clang-format on

namespace furnish {

namespace {
// Takes over a text the JavaScript side allocated.
struct OwnedText {
    char* text;
    explicit OwnedText(char* owned) : text(owned) {}
    ~OwnedText() { std::free(text); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    explicit operator bool() const { return text != nullptr; }
};

std::string ItemName(std::string_view key) {
    std::string name(LocalStorageKeyValueStore::PREFIX);
    name += key;
    return name;
}
} // namespace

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
        if (body.empty() || *end != '\0' || errno != 0 || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return std::monostate{};
        }
        return static_cast<std::int32_t>(value);
    }
    case 'f': {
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
    if (OwnedText refusal{furnish_local_storage_probe()}) {
        Log::Warning("the browser refuses local storage ({}); progress is kept for this visit only",
                     refusal.text);
        return store;
    }
    store->_durable = true;
    const int count = furnish_local_storage_count();
    for (int index = 0; index < count; ++index) {
        OwnedText name{furnish_local_storage_key(index)};
        if (!name || std::string_view(name.text).substr(0, PREFIX.size()) != PREFIX) {
            continue;
        }
        OwnedText value{furnish_local_storage_get(name.text)};
        if (value) {
            store->_entries.insert_or_assign(std::string(name.text + PREFIX.size()), Decode(value.text));
        }
    }
    Log::Debug("local storage: {} stored values", store->_entries.size());
    return store;
}

LocalStorageKeyValueStore::~LocalStorageKeyValueStore() {
    Commit();
}

template <typename T>
const T* LocalStorageKeyValueStore::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : std::get_if<T>(&found->second);
}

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
    if (_wipePending) {
        // Removing shifts the indices, so the names are gathered first.
        std::vector<std::string> names;
        const int count = furnish_local_storage_count();
        for (int index = 0; index < count; ++index) {
            OwnedText name{furnish_local_storage_key(index)};
            if (name && std::string_view(name.text).substr(0, PREFIX.size()) == PREFIX) {
                names.emplace_back(name.text);
            }
        }
        for (const std::string& name : names) {
            if (!furnish_local_storage_remove(name.c_str())) {
                return false;
            }
        }
        _wipePending = false;
    }
    while (!_dirty.empty()) {
        const std::string& key = _dirty.back();
        const auto found = _entries.find(key);
        if (found != _entries.end() &&
            !furnish_local_storage_set(ItemName(key).c_str(), Encode(found->second).c_str())) {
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
    if (_failedCommits++ == 0) {
        Log::Error("the browser refused to store the game's progress (quota full?); retrying each frame");
    }
}

} // namespace furnish
