// The contract every store keeps, run against the memory store and the
// SQLite store alike.

#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace furnish;
using furnish::testing::TemporaryDirectory;

namespace {

// Makes the store for one test; it needs no files.
struct MemoryStoreMaker {
    std::unique_ptr<KeyValueStore> Make() { return std::make_unique<MemoryKeyValueStore>(); }
};

// Owns the directory that holds the database, so it has to outlive the store it makes.
struct SqliteStoreMaker {
    TemporaryDirectory directory;
    std::unique_ptr<KeyValueStore> Make() {
        auto store = SqliteKeyValueStore::Open(directory / "store.sqlite3");
        // An ASSERT cannot be used in a function that returns a value. The failure is noted here,
        // and the null result then stops the test in SetUp.
        EXPECT_TRUE(store) << store.Error();
        return store ? std::move(store).Value() : nullptr;
    }
};

// Runs each test below once per maker, with a new maker and store every time.
template <typename Maker>
class KeyValueStoreContract : public ::testing::Test {
protected:
    void SetUp() override {
        _store = _maker.Make();
        ASSERT_NE(_store, nullptr);
    }
    KeyValueStore& Store() { return *_store; }

private:
    // Declared before the store so that it is destroyed after it: the database is closed before
    // its directory goes.
    Maker _maker;
    std::unique_ptr<KeyValueStore> _store;
};

using StoreMakers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
TYPED_TEST_SUITE(KeyValueStoreContract, StoreMakers);

TYPED_TEST(KeyValueStoreContract, AbsentKeysGiveTheDefault) {
    auto& store = this->Store();
    EXPECT_FALSE(store.HasKey("missing"));
    EXPECT_EQ(store.GetInt("missing", -7), -7);
    EXPECT_EQ(store.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    EXPECT_EQ(store.GetString("missing"), "");
}

TYPED_TEST(KeyValueStoreContract, IntegersRoundTrip) {
    auto& store = this->Store();
    for (const std::int32_t value :
         {0, 1, -1, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        store.SetInt("number", value);
        EXPECT_TRUE(store.HasKey("number"));
        // The default 42 is none of the values written, so a lost value cannot pass as a stored
        // one.
        EXPECT_EQ(store.GetInt("number", 42), value);
    }
}

TYPED_TEST(KeyValueStoreContract, FloatsRoundTripBitForBit) {
    auto& store = this->Store();
    for (const float value :
         {0.1f, -0.0f, 1e-45f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::infinity()}) {
        store.SetFloat("ratio", value);
        const float read = store.GetFloat("ratio", 42.0f);
        EXPECT_EQ(read, value);
        // Needed because -0.0f == 0.0f: a store that dropped the sign would pass the comparison
        // above.
        EXPECT_EQ(std::signbit(read), std::signbit(value)) << value;
    }
    store.SetFloat("ratio", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal even to itself, so it is checked apart from the loop.
    EXPECT_TRUE(std::isnan(store.GetFloat("ratio", 42.0f)));
}

TYPED_TEST(KeyValueStoreContract, TextsRoundTripExactly) {
    auto& store = this->Store();
    // The length is given because the constructor would otherwise stop at the zero byte and keep
    // only "a".
    const std::string withZero("a\0b", 3);
    const std::string cases[] = {"", "plain", "h\xC3\xA9llo \xE2\x98\x83", withZero,
                                 std::string(100000, 'x')};
    for (const auto& value : cases) {
        store.SetString("text", value);
        // Empty text is a stored value, not the same as an absent key.
        EXPECT_TRUE(store.HasKey("text"));
        EXPECT_EQ(store.GetString("text", "default"), value);
    }
}

TYPED_TEST(KeyValueStoreContract, KeysAreDataNotCode) {
    auto& store = this->Store();
    const std::string keys[] = {"", "'; DROP TABLE entries; --", "key with spaces", "KEY", "key"};
    // All keys are written before any is read, so keys that were folded together would show. If
    // case were ignored, "KEY" would read 4 instead of 3.
    for (std::size_t index = 0; index < std::size(keys); ++index) {
        store.SetInt(keys[index], static_cast<std::int32_t>(index));
    }
    for (std::size_t index = 0; index < std::size(keys); ++index) {
        EXPECT_EQ(store.GetInt(keys[index], -1), static_cast<std::int32_t>(index))
            << "key '" << keys[index] << "'";
    }
}

TYPED_TEST(KeyValueStoreContract, WritingAnotherKindReplacesTheValue) {
    auto& store = this->Store();
    store.SetInt("key", 5);
    store.SetString("key", "five");
    // A key holds one value of one kind. Reading it as another kind gives the default and converts
    // nothing, so the 5.5 stored below does not read as 5.
    EXPECT_EQ(store.GetInt("key", -1), -1);
    EXPECT_EQ(store.GetFloat("key", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("key", "none"), "five");

    store.SetFloat("key", 5.5f);
    EXPECT_EQ(store.GetString("key", "none"), "none");
    EXPECT_EQ(store.GetString("key"), "");
    EXPECT_EQ(store.GetInt("key", -1), -1);
    EXPECT_EQ(store.GetFloat("key", -1.0f), 5.5f);

    store.SetInt("key", 6);
    EXPECT_EQ(store.GetFloat("key", -1.0f), -1.0f);
    EXPECT_EQ(store.GetInt("key", -1), 6);
}

TYPED_TEST(KeyValueStoreContract, DeleteAllRemovesEveryKeyAndTheStoreStaysUsable) {
    auto& store = this->Store();
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    // Puts three keys behind a commit, so that DeleteAll meets both committed and pending entries.
    store.Commit();
    store.SetInt("d", 4); // not committed yet: goes as well
    store.DeleteAll();
    for (const char* key : {"a", "b", "c", "d"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    store.SetInt("a", 10);
    store.Commit();
    EXPECT_EQ(store.GetInt("a", 0), 10);
    EXPECT_FALSE(store.HasKey("b"));
}

TEST(KeyValueStoreCurrent, FallsBackToAMemoryStoreAndFollowsInstallation) {
    KeyValueStore& fallback = KeyValueStore::Current();
    fallback.SetInt("fallback-key", 1);

    MemoryKeyValueStore installed;
    // Install keeps a plain pointer to a local object, so it must be taken out again before this
    // test returns.
    KeyValueStore::Install(&installed);
    EXPECT_EQ(&KeyValueStore::Current(), &installed);
    EXPECT_FALSE(KeyValueStore::Current().HasKey("fallback-key"));

    KeyValueStore::Install(nullptr);
    // The same fallback object comes back with its contents, not a new one.
    EXPECT_EQ(&KeyValueStore::Current(), &fallback);
    EXPECT_EQ(KeyValueStore::Current().GetInt("fallback-key", 0), 1);
    // The fallback outlives this test, so its key is removed to leave nothing behind for others.
    fallback.DeleteAll();
}

} // namespace
