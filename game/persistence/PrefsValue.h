#pragma once

// The shape every stored value shares: a key, a cached value that is the
// truth for the running game, and a change event. Reading never touches the
// store; a write that changes the value caches it, writes it through at once
// and tells the subscribers. Each value class supplies how its values compare
// and how they are written.

#include "engine/core/Event.h"

#include <string>
#include <utility>

namespace furnish {

template <typename Derived, typename T>
class PrefsValue {
public:
    // Raised with the new value after each change, inside the write.
    Event<T> OnValueChanged;

    // The cached value.
    const T& Value() const { return _value; }
    // Caches, stores and announces the value, unless it equals the cached one by the class's rule.
    void SetValue(T value) {
        if (Derived::Equal(_value, value)) {
            return;
        }
        _value = std::move(value);
        Derived::Write(_key, _value);
        if (OnValueChanged.HasHandlers()) {
            OnValueChanged.Raise(_value);
        }
    }
    // The key in the key-value store.
    const std::string& Key() const { return _key; }

protected:
    // Starts with the default; the value class then reads the store.
    PrefsValue(std::string key, T value) : _value(std::move(value)), _key(std::move(key)) {}
    ~PrefsValue() = default;
    PrefsValue(const PrefsValue&) = delete;
    PrefsValue& operator=(const PrefsValue&) = delete;

    T _value;
    std::string _key;
};

} // namespace furnish
