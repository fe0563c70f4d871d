#pragma once

// Counts the syncs SQLite makes while one of these is alive. It stands in for
// the default file layer and hands every call on to it; only a file's sync is
// counted on the way. Connections opened while it is alive must close before
// it goes.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>

namespace furnish::testing {

class CountingVfs {
public:
    CountingVfs() : _base(sqlite3_vfs_find(nullptr)), _vfs(*_base) {
        _vfs.zName = "furnish-counting";
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        syncs = 0;
        EXPECT_EQ(sqlite3_vfs_register(&_vfs, 1), SQLITE_OK);
    }
    ~CountingVfs() {
        sqlite3_vfs_unregister(&_vfs);
        sqlite3_vfs_register(_base, 1);
    }
    CountingVfs(const CountingVfs&) = delete;
    CountingVfs& operator=(const CountingVfs&) = delete;

    // Syncs of any file (a database, its log or journal) since this was made.
    static int Syncs() { return syncs; }

private:
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        sqlite3_vfs* base = static_cast<CountingVfs*>(vfs->pAppData)->_base;
        const int code = base->xOpen(base, name, file, flags, outFlags);
        if (code == SQLITE_OK && file->pMethods) {
            // The files of one kind share their methods, so one counting copy serves them all.
            auto [copy, added] = counted.try_emplace(file->pMethods, *file->pMethods);
            if (added) {
                copy->second.xSync = &Sync;
                originals[&copy->second] = file->pMethods;
            }
            file->pMethods = &copy->second;
        }
        return code;
    }
    static int Sync(sqlite3_file* file, int flags) {
        ++syncs;
        return originals.at(file->pMethods)->xSync(file, flags);
    }

    static inline int syncs = 0;
    static inline std::map<const sqlite3_io_methods*, sqlite3_io_methods> counted;
    static inline std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> originals;

    sqlite3_vfs* _base;
    sqlite3_vfs _vfs;
};

} // namespace furnish::testing
