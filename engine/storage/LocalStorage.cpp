/*
 * Wraps the browser's localStorage in two layers: JavaScript functions that turn a thrown
 * exception into a plain return value, and C++ methods that turn that value into an optional or a
 * bool. Text crosses the border as UTF-8 in both directions, and TakeText copies and frees what
 * comes back. The probe reads the other way round from its neighbours: null means success, and
 * text is the reason for a refusal.
 */
#include "engine/storage/LocalStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// Texts come back as malloc'd UTF-8 (emscripten's allocateUTF8) that the caller frees; a null
// pointer means "none".

// clang-format off
EM_JS(char*, furnish_local_storage_probe, (), {
    try {
        // A real write is tried because storage can be readable and still refuse new items, as
        // with a full quota.
        const probe = "furnish/.probe";
        window.localStorage.setItem(probe, "1");
        window.localStorage.removeItem(probe);
        return 0;
    } catch (error) {
        return allocateUTF8(String(error && error.name ? error.name + ": " + error.message : error));
    }
});

EM_JS(int, furnish_local_storage_count, (), {
    try { return window.localStorage.length; } catch (error) { return 0; }
});

EM_JS(char*, furnish_local_storage_key, (int index), {
    try {
        const key = window.localStorage.key(index);
        return key === null ? 0 : allocateUTF8(key);
    } catch (error) { return 0; }
});

EM_JS(char*, furnish_local_storage_get, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        // An item holding empty text still gives a pointer, to a lone terminator, so Get can tell
        // it from a missing item.
        return value === null ? 0 : allocateUTF8(value);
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
std::optional<std::string> TakeText(char* owned) {
    if (!owned) {
        return std::nullopt;
    }
    std::string text(owned);
    std::free(owned);
    return text;
}
} // namespace

std::optional<std::string> LocalStorage::Refusal() {
    return TakeText(furnish_local_storage_probe());
}

// Indexes can shift when items are added or removed, so the names are copied out first and a
// caller may then remove items while looping over the result.
std::vector<std::string> LocalStorage::NamesStartingWith(std::string_view prefix) {
    std::vector<std::string> names;
    const int count = furnish_local_storage_count();
    for (int index = 0; index < count; ++index) {
        std::optional<std::string> name = TakeText(furnish_local_storage_key(index));
        // substr stops at the end of a name shorter than the prefix, which then simply compares
        // unequal.
        if (name && std::string_view(*name).substr(0, prefix.size()) == prefix) {
            names.push_back(std::move(*name));
        }
    }
    return names;
}

std::optional<std::string> LocalStorage::Get(const std::string& name) {
    return TakeText(furnish_local_storage_get(name.c_str()));
}

bool LocalStorage::Set(const std::string& name, const std::string& value) {
    return furnish_local_storage_set(name.c_str(), value.c_str()) != 0;
}

bool LocalStorage::Remove(const std::string& name) {
    return furnish_local_storage_remove(name.c_str()) != 0;
}

} // namespace furnish
