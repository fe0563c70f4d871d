// What the SQLite store adds to the contract: writes held in memory until
// the frame's commit, reopening, failing commits, and what it does with files
// it cannot use.

#include "engine/core/Log.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "tests/engine/storage/CountingVfs.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace furnish;
using namespace furnish::testing;

namespace {

// Checks the store by what its file holds: one store writes, another opened on the same path reads
// back, and RunSql changes the file behind the store's back. Closing a store commits what is
// pending and lets SQLite fold its log into the main file, so the inner blocks and reset() calls
// decide what is on disk at each step. OpenStore reports a failed Open as a test failure and
// returns null, which a test has to check before going on. The damaged files come from a table of
// small functions, and one parameterised test runs over them all.
std::unique_ptr<SqliteKeyValueStore> OpenStore(const std::filesystem::path& path) {
    auto store = SqliteKeyValueStore::Open(path);
    EXPECT_TRUE(store) << store.Error();
    return store ? std::move(store).Value() : nullptr;
}

class SqliteKeyValueStoreTest : public ::testing::Test {
protected:
    // googletest builds the fixture anew for each test, so no test sees a file left by another.
    TemporaryDirectory directory;
    // Members are initialised in the order they are declared, so this one has to stay below the
    // directory it is built from.
    const std::filesystem::path path = directory / "store.sqlite3";
};

// Runs SQL on the file through a connection of its own, as another program would.
void RunSql(const std::filesystem::path& path, const char* sql) {
    sqlite3* database = nullptr;
    // ASSERT_EQ returns from this helper alone; the calling test carries on after a failed open.
    ASSERT_EQ(sqlite3_open(path.c_str(), &database), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << sql;
    // SQLite allocated the message, so SQLite has to free it. After a success the pointer is null,
    // which sqlite3_free ignores.
    sqlite3_free(error);
    sqlite3_close(database);
}

TEST_F(SqliteKeyValueStoreTest, WritesAreSeenAtOnceAndReachTheFileOnlyAtCommit) {
    auto writer = OpenStore(path);
    ASSERT_TRUE(writer);
    writer->SetInt("level", 3);
    writer->SetString("name", "room");
    EXPECT_TRUE(writer->HasUncommittedWrites());
    EXPECT_EQ(writer->GetInt("level", 0), 3);
    EXPECT_EQ(writer->GetString("name"), "room");
    // A second store on the same path knows only what was committed, so it shows that both values
    // are still in the writer's memory alone.
    EXPECT_FALSE(OpenStore(path)->HasKey("level"));

    writer->Commit();
    EXPECT_FALSE(writer->HasUncommittedWrites());
    EXPECT_EQ(OpenStore(path)->GetInt("level", 0), 3);
    EXPECT_EQ(OpenStore(path)->GetString("name"), "room");

    // Writing what a key already holds leaves nothing to commit.
    writer->SetInt("level", 3);
    writer->SetString("name", "room");
    EXPECT_FALSE(writer->HasUncommittedWrites());

    // A wipe waits for the commit as well, and what is written after it survives it.
    writer->DeleteAll();
    writer->SetInt("level", 4);
    EXPECT_TRUE(writer->HasUncommittedWrites());
    EXPECT_FALSE(writer->HasKey("name"));
    // The writer already answers that "name" is gone while the file still has it. The wipe and the
    // new level then land in the same commit.
    EXPECT_EQ(OpenStore(path)->GetString("name"), "room");
    writer->Commit();
    auto reader = OpenStore(path);
    EXPECT_EQ(reader->GetInt("level", 0), 4);
    EXPECT_FALSE(reader->HasKey("name"));
}

TEST_F(SqliteKeyValueStoreTest, ValuesSurviveReopeningAndClosingCommitsTheLastFrame) {
    {
        auto store = OpenStore(path);
        ASSERT_TRUE(store);
        store->SetInt("committed", 1);
        store->SetFloat("ratio", 0.1f);
        store->Commit();
        // Left uncommitted on purpose, so that the end of the block is what writes it.
        store->SetString("pending", "closing commits me");
    }
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->SetAsidePath().empty());
    EXPECT_EQ(store->GetInt("committed", 0), 1);
    EXPECT_EQ(store->GetFloat("ratio", 0.0f), 0.1f);
    EXPECT_EQ(store->GetString("pending"), "closing commits me");
}

// A new file is built without syncs and synced once, before anything is committed to it; the main
// file then already holds the table, so the store does not rest on a log that was never synced. A
// store that exists needs no sync to open.
TEST_F(SqliteKeyValueStoreTest, ANewFileIsSyncedOnceAndHoldsItsTableBeforeTheFirstCommit) {
    const std::filesystem::path mainFileAlone = directory / "main-file-alone.sqlite3";
    {
        // In place before the store opens and gone after it closes, so the syncs of building the
        // file are counted.
        CountingVfs vfs;
        auto store = OpenStore(path);
        ASSERT_TRUE(store);
        EXPECT_EQ(CountingVfs::Syncs(), 1);
        // Copied while the store is open, before closing can move anything from the log into the
        // main file. The copy has a name of its own and no log beside it, so what is read from it
        // below was in the main file at this point.
        std::filesystem::copy_file(path, mainFileAlone);
        store->SetInt("level", 3);
    }
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open_v2(mainFileAlone.c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // Naming the three columns makes the statement fail unless the table exists in this shape. It
    // needs no rows, and none have been committed yet.
    EXPECT_EQ(sqlite3_exec(database, "SELECT key, kind, value FROM entries", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(database);
    sqlite3_stmt* mode = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(database, "PRAGMA journal_mode", -1, &mode, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    // SQLite records WAL mode in the file's header, so the copy reports it even without a log.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    // A statement still open would make sqlite3_close refuse with SQLITE_BUSY.
    sqlite3_finalize(mode);
    sqlite3_close(database);

    CountingVfs vfs;
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    // Syncs() is static, so this 0 after the 1 above relies on the count starting afresh with the
    // new CountingVfs.
    EXPECT_EQ(CountingVfs::Syncs(), 0);
    EXPECT_EQ(store->GetInt("level", 0), 3);
}

TEST_F(SqliteKeyValueStoreTest, EveryKindOfValueReadsBackFromTheFileBitForBit) {
    const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // Values that a careless conversion would change: 0.1 has no exact binary form, -0 equals +0,
    // 1e-45 rounds to the smallest float above zero, and the last two are the largest finite value
    // and an infinity.
    const float floats[] = {0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity()};
    // An empty text must not read as a missing one. The third text is given its length of 3,
    // because a plain literal would end at the zero byte and test only "a". The last is far longer
    // than a database page.
    const std::string texts[] = {"", "h\xC3\xA9llo", std::string("a\0b", 3), std::string(100000, 'x')};
    {
        auto store = OpenStore(path);
        ASSERT_TRUE(store);
        // Each float key first holds +0, so the second write must count as a change even where
        // the two compare equal.
        for (std::size_t index = 0; index < std::size(floats); ++index) {
            store->SetFloat("float " + std::to_string(index), 0.0f);
        }
        store->Commit();
        for (std::size_t index = 0; index < std::size(ints); ++index) {
            store->SetInt("int " + std::to_string(index), ints[index]);
        }
        for (std::size_t index = 0; index < std::size(floats); ++index) {
            store->SetFloat("float " + std::to_string(index), floats[index]);
        }
        // Kept out of the array because NaN equals nothing, itself included, so the comparison in
        // the loop below would fail on it.
        store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        for (std::size_t index = 0; index < std::size(texts); ++index) {
            store->SetString("text " + std::to_string(index), texts[index]);
        }
    }
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    for (std::size_t index = 0; index < std::size(ints); ++index) {
        // The default, 42, is not among the values written, so a lost row cannot pass for a good
        // one.
        EXPECT_EQ(store->GetInt("int " + std::to_string(index), 42), ints[index]);
    }
    for (std::size_t index = 0; index < std::size(floats); ++index) {
        const float read = store->GetFloat("float " + std::to_string(index), 42.0f);
        EXPECT_EQ(read, floats[index]);
        // The comparison above takes -0 and +0 for the same value; the sign bit tells them apart.
        EXPECT_EQ(std::signbit(read), std::signbit(floats[index])) << floats[index];
    }
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 42.0f)));
    for (std::size_t index = 0; index < std::size(texts); ++index) {
        EXPECT_EQ(store->GetString("text " + std::to_string(index), "default"), texts[index]) << index;
    }
    // Reading values back must not mark them as changed.
    EXPECT_FALSE(store->HasUncommittedWrites());
}

TEST_F(SqliteKeyValueStoreTest, ARowOfAnUnknownKindIsKeptButNeverRead) {
    // The temporary store creates the file with its table and closes again at the end of this
    // statement, leaving a table for the INSERT.
    OpenStore(path);
    RunSql(path, "INSERT INTO entries (key, kind, value) VALUES ('later', 9, 'from a newer build')");
    {
        auto store = OpenStore(path);
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->HasKey("later"));
        // The key exists, yet both getters return their defaults: -1 and "none" are not read from
        // the row.
        EXPECT_EQ(store->GetInt("later", -1), -1);
        EXPECT_EQ(store->GetString("later", "none"), "none");
        // A write to another key makes the closing store commit, and the unknown row has to come
        // through that commit.
        store->SetInt("other", 1);
    }
    ASSERT_TRUE(OpenStore(path)->HasKey("later"));
    // The DELETE matches only if key, kind and value are all still as inserted. Had the store
    // changed the kind or the value, it would match nothing and still succeed, and the key would
    // be found below.
    RunSql(path, "DELETE FROM entries WHERE key = 'later' AND kind = 9 AND value = 'from a newer build'");
    EXPECT_FALSE(OpenStore(path)->HasKey("later")) << "the row was written back changed";
}

TEST_F(SqliteKeyValueStoreTest, AValueThatDoesNotFitItsKindReadsAsTheDefaultWithAWarning) {
    OpenStore(path);
    // Kind 0 is read with GetInt, 1 with GetFloat and 2 with GetString. 4294967296 is 2 to the
    // 32nd, which cut down to 32 bits would read as 0, and 2.5 cut down would read as 2; both must
    // give the default instead.
    RunSql(path, "INSERT INTO entries (key, kind, value) VALUES ('text_as_int', 0, 'seven'), "
                 "('too_large', 0, 4294967296), ('real_as_int', 0, 2.5), ('blob_as_text', 2, x'00ff'), "
                 "('text_as_float', 1, 'x'), ('fine', 0, 7)");
    ScopedLogCapture log;
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    for (const char* key : {"text_as_int", "too_large", "real_as_int"}) {
        EXPECT_EQ(store->GetInt(key, 1), 1) << key;
        EXPECT_TRUE(
            log->Contains(LogLevel::Warning, fmt::format("key '{}' holds a value that does not fit", key)))
            << key;
    }
    EXPECT_EQ(store->GetString("blob_as_text", "none"), "none");
    // The default is NaN, so a text wrongly converted to a number such as 0 would show.
    EXPECT_TRUE(std::isnan(store->GetFloat("text_as_float", std::nanf(""))));
    // One warning for each misfit: three integers, one text and one float. The key "fine" adds
    // none.
    EXPECT_EQ(log->Count(LogLevel::Warning), 5u);
    EXPECT_EQ(store->GetInt("fine", 0), 7);
}

TEST_F(SqliteKeyValueStoreTest, AFailedCommitLandsNothingAndIsRetriedWhole) {
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    store->SetInt("a", 0);
    store->SetInt("b", 0);
    // Puts a known state in the file, a and b both 0, against which a partly landed commit would
    // show.
    store->Commit();
    // Another connection makes one key impossible to write, so the commit fails midway.
    RunSql(path, "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'poison' "
                 "BEGIN SELECT RAISE(ABORT, 'poison refused'); END");

    ScopedLogCapture log;
    // The wipe, the new "a" and the refused key belong to one commit, so the failure comes with
    // other work already under way that has to be undone.
    store->DeleteAll();
    store->SetInt("a", 1);
    store->SetInt("poison", 2);
    store->Commit();
    ASSERT_EQ(log->Count(LogLevel::Error), 1u);
    // The assertion above guarantees at least one entry, without which back() would be undefined.
    const std::string& message = log->Entries().back().message;
    for (const std::string& part :
         {path.string(), std::string("key poison"), std::string("poison refused")}) {
        EXPECT_NE(message.find(part), std::string::npos) << message;
    }
    EXPECT_TRUE(store->HasUncommittedWrites());
    // The failed commit leaves the values in memory as they were set: "a" is 1 and "b" is wiped,
    // while the file still has 0 for both.
    EXPECT_EQ(store->GetInt("a", -1), 1);
    EXPECT_FALSE(store->HasKey("b"));
    {
        auto other = OpenStore(path);
        EXPECT_EQ(other->GetInt("a", -1), 0) << "part of a failed commit landed";
        EXPECT_EQ(other->GetInt("b", -1), 0) << "the wipe of a failed commit landed";
        EXPECT_FALSE(other->HasKey("poison"));
    }

    // Failing again every frame is not logged again.
    store->Commit();
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);

    RunSql(path, "DROP TRIGGER refuse");
    store->Commit();
    EXPECT_FALSE(store->HasUncommittedWrites());
    // The two failures are the first Commit and its repetition, and the third attempt succeeds.
    EXPECT_TRUE(log->Contains(LogLevel::Info, "committed after 2 failed attempts"));
    store.reset();
    auto reopened = OpenStore(path);
    EXPECT_EQ(reopened->GetInt("a", -1), 1);
    EXPECT_EQ(reopened->GetInt("poison", -1), 2);
    // The wipe was retried along with the writes; had it been dropped after the failure, b would
    // still be here.
    EXPECT_FALSE(reopened->HasKey("b"));
}

// Builds a real store of several pages, closed so that everything sits in the main file.
std::string ValidStoreBytes(const std::filesystem::path& path) {
    {
        auto store = OpenStore(path);
        for (int index = 0; index < 400; ++index) {
            // The values alone come to 400 times 200, or 80000 bytes, which the damage functions
            // rely on to have pages to cut off or overwrite.
            store->SetString("key " + std::to_string(index),
                             std::string(200, static_cast<char>('a' + index % 26)));
        }
    }
    std::string bytes = ReadFile(path);
    EXPECT_GT(bytes.size(), 16384u);
    return bytes;
}

// Overwrites a few pages after the first, where the rows live.
std::string Garbled(std::string bytes) {
    // The range runs from byte 8192 to 20479: with pages of 4096 bytes, the third to the fifth.
    // The header stays intact, so the file still looks like a database and only a closer check
    // finds the damage. The file must be at least 20480 bytes long.
    std::fill(bytes.begin() + 8192, bytes.begin() + 8192 + 3 * 4096, static_cast<char>(0xA5));
    return bytes;
}

// Each case leaves at the path a file the store cannot use.
struct DamageCase {
    // Also becomes part of the test's name, with underscores for spaces, so it has to be unique
    // and hold nothing but letters, digits, spaces and underscores.
    const char* name;
    const char* expectedMessage; // part of SQLite's or the check's message
    // A plain function pointer, so the lambdas in the table cannot capture anything. Nothing
    // exists at the path when it is called.
    void (*damage)(const std::filesystem::path& path);
};

const DamageCase DAMAGE_CASES[] = {
    {"garbage bytes", "file is not a database",
     [](const std::filesystem::path& path) {
         std::string bytes(8192, '\0');
         for (std::size_t index = 0; index < bytes.size(); ++index) {
             // Gives the same bytes on every run, beginning 13, 151, 38, which is not how a SQLite
             // file starts.
             bytes[index] = static_cast<char>((index * 7919 + 13) % 251);
         }
         WriteFile(path, bytes);
     }},
    {"truncated database", "malformed",
     [](const std::filesystem::path& path) {
         const std::string bytes = ValidStoreBytes(path);
         // The header survives and still records the full number of pages, so the file is shorter
         // than it claims to be.
         WriteFile(path, bytes.substr(0, bytes.size() / 2));
     }},
    {"garbled pages", "checking the file",
     [](const std::filesystem::path& path) {
         WriteFile(path, Garbled(ValidStoreBytes(path)));
     }},
    {"garbled header", "file is not a database",
     [](const std::filesystem::path& path) {
         std::string bytes = ValidStoreBytes(path);
         // Exactly 16 characters, the length of the mark that opens every SQLite file, so the rest
         // keeps its place and only the mark is wrong.
         bytes.replace(0, 16, "not sqlite here!");
         WriteFile(path, bytes);
     }},
    {"a table of another shape", "has no column named key",
     [](const std::filesystem::path& path) {
         // A sound database that SQLite opens without complaint; the fault is that "entries" is
         // already there with columns the store does not use.
         RunSql(path, "CREATE TABLE entries (name TEXT, amount INTEGER)");
     }},
};

// Deriving from the fixture gives every damage case a folder and a path of its own.
class SqliteDamagedFileTest : public SqliteKeyValueStoreTest,
                              public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqliteDamagedFileTest, IsReportedSetAsideUntouchedAndReplacedByAFreshStore) {
    GetParam().damage(path);
    // Taken before the store opens, as the reference for the set-aside file, which must match it
    // byte for byte.
    const std::string damagedBytes = ReadFile(path);
    ASSERT_FALSE(damagedBytes.empty());

    ScopedLogCapture log;
    auto store = OpenStore(path);
    ASSERT_TRUE(store);

    ASSERT_EQ(log->Count(LogLevel::Error), 1u);
    const std::string& message = log->Entries().back().message;
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expectedMessage), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "the message runs over several lines: " << message;

    const std::filesystem::path aside = store->SetAsidePath();
    // rfind with a start position of 0 can match only at the beginning, so this asks whether the
    // name starts with the original path and the marker.
    EXPECT_EQ(aside.string().rfind(path.string() + ".corrupt-", 0), 0u) << aside;
    EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
    // Compared inside EXPECT_TRUE, so a mismatch does not print two whole binary files.
    EXPECT_TRUE(ReadFile(aside) == damagedBytes) << "the set-aside file differs from the damaged one";

    EXPECT_FALSE(store->HasKey("key 0"));
    store->SetInt("fresh", 1);
    store->Commit();
    store.reset();
    auto reopened = OpenStore(path);
    ASSERT_TRUE(reopened);
    // The replacement has to be a store that opens normally, or every start would set another file
    // aside.
    EXPECT_TRUE(reopened->SetAsidePath().empty());
    EXPECT_EQ(reopened->GetInt("fresh", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, SqliteDamagedFileTest, ::testing::ValuesIn(DAMAGE_CASES),
                         [](const auto& testCase) {
                             std::string name = testCase.param.name;
                             // googletest allows no spaces in parameter names: "garbage bytes"
                             // becomes "garbage_bytes".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(SqliteKeyValueStoreTest, ASecondDamagedFileNeverReplacesTheFirstOneSetAside) {
    ScopedLogCapture log;
    WriteFile(path, std::string(4096, 'A'));
    auto first = OpenStore(path);
    ASSERT_TRUE(first);
    // Closes the fresh store before its file is overwritten, and lets SQLite remove its log. A log
    // left behind could be set aside too and upset the count below.
    first.reset();
    WriteFile(path, std::string(4096, 'B'));
    auto second = OpenStore(path);
    ASSERT_TRUE(second);

    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) {
            ++setAside;
            const std::string bytes = ReadFile(entry.path());
            // Either content will do, since the directory is listed in no particular order.
            EXPECT_TRUE(bytes == std::string(4096, 'A') || bytes == std::string(4096, 'B')) << name;
        }
    }
    // If the second file had taken the first one's name, only one would be left.
    EXPECT_EQ(setAside, 2);
}

TEST_F(SqliteKeyValueStoreTest, AWriteAheadLogBesideADamagedFileMovesWithIt) {
    // A log left in place would be replayed into the fresh store.
    const std::string mainBytes = ValidStoreBytes(path);
    {
        auto store = OpenStore(path);
        store->SetInt("from the old log", 1);
        store->Commit();
        // The log must be copied while the store is open: closing moves its contents into the main
        // file and removes it.
        std::filesystem::copy_file(path.string() + "-wal", directory / "saved-wal");
    }
    // Goes back to the bytes from before "from the old log" was written, so the saved log is the
    // one place that still holds that key.
    WriteFile(path, Garbled(mainBytes));
    // copy_file fails if the target exists, so this also depends on the closed store having left
    // no log.
    std::filesystem::copy_file(directory / "saved-wal", path.string() + "-wal");

    ScopedLogCapture log;
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    ASSERT_FALSE(store->SetAsidePath().empty());
    EXPECT_TRUE(ReadFile(store->SetAsidePath()) == Garbled(mainBytes)) << "the damaged file was changed";
    EXPECT_TRUE(ReadFile(store->SetAsidePath().string() + "-wal") == ReadFile(directory / "saved-wal"))
        << "the log was not moved with its file, or was changed";
    // The first key would come from a replayed log, the second from the damaged main file; the
    // fresh store may have neither.
    EXPECT_FALSE(store->HasKey("from the old log"));
    EXPECT_FALSE(store->HasKey("key 0"));
}

TEST_F(SqliteKeyValueStoreTest, APathThatCannotHoldAStoreIsAFailureNamingIt) {
    // A folder where the file should be, and a file in a folder that does not exist, which SQLite
    // does not create.
    const std::filesystem::path cases[] = {directory.Path(), directory / "missing" / "store.sqlite3"};
    for (const auto& unusable : cases) {
        // Calls Open directly, because OpenStore would count the expected failure against the
        // test.
        auto store = SqliteKeyValueStore::Open(unusable);
        ASSERT_FALSE(store) << unusable;
        EXPECT_NE(store.Error().find(unusable.string()), std::string::npos) << store.Error();
    }
    // Nothing was set aside: the directory holds exactly what it held.
    EXPECT_TRUE(std::filesystem::is_directory(directory.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

} // namespace
