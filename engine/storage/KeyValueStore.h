#pragma once

// The engine's key-value store: small named values that outlive the process
// (progress, counters, flags). Each key holds one kind of value at a time;
// writing another kind replaces it, and reading a key as a kind it does not
// hold gives the caller's default. Writes are seen by reads at once; Commit,
// which the engine calls at the end of every frame and at exit, makes them
// durable together.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace furnish {

class KeyValueStore {
public:
    // Backends release their files when destroyed.
    virtual ~KeyValueStore() = default;

    // True when the key holds a value of any kind.
    virtual bool HasKey(std::string_view key) const = 0;
    // The integer under the key, or the default when the key holds no integer.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    // The float under the key, or the default when the key holds no float.
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    // The text under the key, or the default when the key holds no text.
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;
    // The text under the key, or empty text when the key holds no text.
    std::string GetString(std::string_view key) const { return GetString(key, {}); }

    // Stores an integer under the key, replacing whatever it held.
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    // Stores a float under the key, replacing whatever it held.
    virtual void SetFloat(std::string_view key, float value) = 0;
    // Stores a text under the key, replacing whatever it held.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Removes every key.
    virtual void DeleteAll() = 0;
    // Makes every write since the last commit durable in one step. It never waits: a commit that
    // cannot be made now leaves the writes pending for the next one.
    virtual void Commit() = 0;
    // The last commit, at exit: may wait a little for a file another program holds. Returns how
    // many written values are still not durable, which the caller reports (0 for a store that
    // keeps nothing on disk by design).
    virtual std::size_t CommitAtExit() {
        Commit();
        return 0;
    }
    // Why the store cannot keep writes durable (a read-only file, a full disk), or empty while it can.
    virtual std::string SaveProblem() const { return {}; }

    // The store game code uses; a memory store until the application installs another.
    static KeyValueStore& Current();
    // Makes the store current (not owned, must outlive its installation); nullptr restores the
    // memory store.
    static void Install(KeyValueStore* store);

protected:
    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = default;
    KeyValueStore& operator=(const KeyValueStore&) = default;
};

} // namespace furnish
