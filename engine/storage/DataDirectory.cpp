/*
 * Works out the data folder anew on each request. Chosen picks a path without touching the disk,
 * Path creates and checks it, and StoreFile appends the store's name to what Path returns.
 * Failures travel up as Result values, so a caller of StoreFile receives the message made lower
 * down. The only state kept is the override, so SetOverride affects later requests but not paths
 * already handed out.
 */
#include "engine/storage/DataDirectory.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace furnish {

namespace {
std::filesystem::path& Override() {
    static std::filesystem::path directory;
    return directory;
}

// An environment variable's value, or empty when it is unset.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

Result<std::filesystem::path> Chosen() {
    if (!Override().empty()) {
        return Override();
    }
    // Relative values of XDG_DATA_HOME are invalid by its definition and are ignored.
    const std::filesystem::path dataHome = Environment("XDG_DATA_HOME");
    // An unset variable gives an empty path, which is not absolute, so it falls through to HOME
    // just as a relative value does.
    if (dataHome.is_absolute()) {
        return dataHome / DataDirectory::APPLICATION_FOLDER;
    }
    const std::filesystem::path home = Environment("HOME");
    if (home.empty()) {
        return Failure{
            "no data directory: neither XDG_DATA_HOME nor HOME is set, and no --data-dir was given"};
    }
    return home / ".local" / "share" / DataDirectory::APPLICATION_FOLDER;
}
} // namespace

void DataDirectory::SetOverride(std::filesystem::path directory) {
    Override() = std::move(directory);
}

Result<std::filesystem::path> DataDirectory::Path() {
    auto chosen = Chosen();
    if (!chosen) {
        return chosen;
    }
    const std::filesystem::path& directory = chosen.Value();
    // With an error_code, these calls report failure instead of throwing; a folder that already
    // exists is no error.
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        return Failure{
            fmt::format("cannot create data directory {}: {}", directory.string(), error.message())};
    }
    if (!std::filesystem::is_directory(directory, error)) {
        return Failure{fmt::format("data directory {} exists but is not a directory", directory.string())};
    }
    return chosen;
}

Result<std::filesystem::path> DataDirectory::StoreFile() {
    auto directory = Path();
    if (!directory) {
        return directory;
    }
    return directory.Value() / STORE_FILE_NAME;
}

// Only the last path component counts: "backup/store.sqlite3-wal" matches, "store.sqlite3.bak"
// does not.
bool DataDirectory::IsStoreFile(const std::filesystem::path& fileName) {
    const std::string name = fileName.filename().string();
    const std::string store = STORE_FILE_NAME;
    return name == store || name == store + "-wal" || name == store + "-shm" || name == store + "-journal";
}

} // namespace furnish
