#pragma once

// Where the game keeps what must outlive the process: the key-value store
// and any other file of the player's. A command-line override wins, then the
// XDG data home, then ~/.local/share; the folder is created on first use.

#include "engine/core/Result.h"

#include <filesystem>

namespace furnish {

class DataDirectory {
public:
    // The folder created under the user's data home.
    static constexpr const char* APPLICATION_FOLDER = "furnish";
    // The key-value store's file inside the data directory.
    static constexpr const char* STORE_FILE_NAME = "store.sqlite3";

    // Uses this directory instead of the user's data home (the --data-dir option); empty removes
    // the override.
    static void SetOverride(std::filesystem::path directory);
    // The data directory, created if missing; a failure says which path could not be made.
    static Result<std::filesystem::path> Path();
    // The key-value store's file inside the data directory.
    static Result<std::filesystem::path> StoreFile();
    // True for the store's file and the companion files SQLite keeps beside it, which belong to
    // the open store and must be left to it.
    static bool IsStoreFile(const std::filesystem::path& fileName);
};

} // namespace furnish
