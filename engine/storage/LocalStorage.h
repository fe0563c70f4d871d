#pragma once

// The browser's localStorage as the web build's stores use it. Every call
// into localStorage can throw (storage disabled, a sandboxed frame, a full
// quota); these catch it on the JavaScript side and report a failure, since a
// JavaScript exception must not unwind through wasm.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class LocalStorage {
public:
    // Why the browser refuses storage (an item cannot be written and removed), or none when it takes it.
    static std::optional<std::string> Refusal();
    // The names of every item that start with prefix.
    static std::vector<std::string> NamesStartingWith(std::string_view prefix);
    // The item's text; none when there is no such item or the browser would not read it.
    static std::optional<std::string> Get(const std::string& name);
    // False when the browser refused (the quota, storage turned off since).
    static bool Set(const std::string& name, const std::string& value);
    static bool Remove(const std::string& name);
};

} // namespace furnish
