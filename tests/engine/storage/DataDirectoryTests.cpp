/*
 * Checks where the data directory is placed, that it is created, which errors are reported and
 * which file names belong to the store. The choice depends on state shared by the whole process,
 * namely two environment variables and a static override. The tests therefore set the variables
 * through scoped objects that put them back, and the fixture clears the override after each test.
 */
#include "engine/storage/DataDirectory.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace furnish;
using namespace furnish::testing;

namespace {

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // No value means the variable is unset, which differs from setting it to empty text. The old
    // value is copied because the pointer from getenv may not survive the change that follows.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        Apply(value);
    }
    // Unsets the variable again if it did not exist before.
    ~ScopedEnvironment() { Apply(_old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(_name, value->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    // Not copied, so the name must outlive this object; the tests pass literals.
    const char* _name;
    std::optional<std::string> _old;
};

class DataDirectoryTest : public ::testing::Test {
protected:
    // The override is static and would otherwise carry over into later tests, pointing at a
    // temporary directory that is gone.
    void TearDown() override { DataDirectory::SetOverride({}); }
    TemporaryDirectory root;
};

TEST_F(DataDirectoryTest, ChoosesTheOverrideThenXdgDataHomeThenHomeAndCreatesIt) {
    struct Case {
        const char* name;
        std::optional<std::string> overrideDirectory, dataHome, home;
        std::string expected; // relative to the temporary root
    };
    const std::string base = root.Path().string();
    const Case cases[] = {
        {"override wins", base + "/chosen/deep", base + "/xdg", base + "/home", "chosen/deep"},
        {"xdg data home", std::nullopt, base + "/xdg", base + "/home", "xdg/furnish"},
        {"relative xdg is ignored", std::nullopt, "relative/xdg", base + "/home",
         "home/.local/share/furnish"},
        {"empty xdg is ignored", std::nullopt, "", base + "/home", "home/.local/share/furnish"},
        {"home", std::nullopt, std::nullopt, base + "/home", "home/.local/share/furnish"},
    };
    for (const auto& entry : cases) {
        // Both variables are restored at the end of each round, so no case sees the values of the
        // one before.
        ScopedEnvironment dataHome("XDG_DATA_HOME", entry.dataHome);
        ScopedEnvironment home("HOME", entry.home);
        // An empty override counts as none and lets the environment decide.
        DataDirectory::SetOverride(entry.overrideDirectory.value_or(""));
        const auto path = DataDirectory::Path();
        ASSERT_TRUE(path) << entry.name << ": " << path.Error();
        EXPECT_EQ(path.Value(), root.Path() / entry.expected) << entry.name;
        // Asking for the path creates the directory with its parents, such as both levels of
        // chosen/deep.
        EXPECT_TRUE(std::filesystem::is_directory(path.Value())) << entry.name;
        const auto store = DataDirectory::StoreFile();
        ASSERT_TRUE(store);
        EXPECT_EQ(store.Value(), root.Path() / entry.expected / "store.sqlite3") << entry.name;
    }
}

TEST_F(DataDirectoryTest, ReportsWhatCannotBeUsed) {
    {
        // With no override and neither variable set there is nothing to build a path from, and the
        // error has to name HOME.
        ScopedEnvironment dataHome("XDG_DATA_HOME", std::nullopt);
        ScopedEnvironment home("HOME", std::nullopt);
        const auto path = DataDirectory::Path();
        ASSERT_FALSE(path);
        EXPECT_NE(path.Error().find("HOME"), std::string::npos) << path.Error();
    }
    WriteFile(root / "a-file", "not a directory");
    // Two ways to fail: the path is itself a regular file, or it lies below one, where no
    // directory can be created.
    for (const auto& blocked : {root / "a-file", root / "a-file" / "below"}) {
        DataDirectory::SetOverride(blocked);
        const auto path = DataDirectory::Path();
        ASSERT_FALSE(path) << blocked;
        EXPECT_NE(path.Error().find(blocked.string()), std::string::npos) << path.Error();
    }
}

TEST(DataDirectoryStoreFiles, AreTheStoreAndItsCompanionsOnly) {
    for (const char* name :
         {"store.sqlite3", "store.sqlite3-wal", "store.sqlite3-shm", "store.sqlite3-journal"}) {
        // Only the file name decides, so the directory in front of it need not exist.
        EXPECT_TRUE(DataDirectory::IsStoreFile(std::filesystem::path("/data") / name)) << name;
    }
    for (const char* name : {"store.sqlite3.corrupt-1700000000", "progress.dat", "store.sqlite", "log.txt"}) {
        EXPECT_FALSE(DataDirectory::IsStoreFile(name)) << name;
    }
}

} // namespace
