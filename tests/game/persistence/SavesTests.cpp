// The table of stored values over a real SQLite store in a temporary data
// directory. A restart is the engine's last commit, the store closed and
// opened again, and the table built anew.

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "game/persistence/Saves.h"
#include "tests/engine/storage/TemporaryDirectory.h"
#include "tests/game/persistence/ScopedTimeZone.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace furnish;
using namespace furnish::testing;

namespace {

// Fixture that gives each test its own directory and an empty store file. The table behind Saves
// is shared by the whole process, so it is discarded both before and after a test; otherwise
// values built over one store would show up in the next test.
class SavesTest : public ::testing::Test {
protected:
    // The store is opened and installed before any test body touches Saves, because the first
    // access builds the table from the installed store. The override points code that asks
    // DataDirectory for its path at the same directory that StorePath uses.
    void SetUp() override {
        DataDirectory::SetOverride(directory.Path());
        OpenStore();
        Saves::DiscardTableForTesting();
    }
    // Undoes SetUp in reverse: the table goes first, then the store it was built over, and last
    // the directory override, cleared with an empty path.
    void TearDown() override {
        Saves::DiscardTableForTesting();
        CloseStore();
        DataDirectory::SetOverride({});
    }

    // The application stops and starts again.
    void Restart() {
        // The table must go as well as the store, or the old values would still answer from
        // memory. It is not rebuilt here: the next access through Saves does that, so a test can
        // still capture the log or take a time in between.
        Saves::DiscardTableForTesting();
        CloseStore();
        OpenStore();
    }

    // Every key in the store file, committed first so another connection sees it.
    std::vector<std::string> StoredKeys() {
        store->Commit();
        std::vector<std::string> keys;
        sqlite3* database = nullptr;
        // A second, read-only connection sees just what has been committed to the file, and it
        // does not create the file if it is absent. EXPECT is used because ASSERT cannot return
        // from a function that yields a value.
        EXPECT_EQ(sqlite3_open_v2(StorePath().c_str(), &database, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(database, "SELECT key FROM entries ORDER BY key", -1, &statement, nullptr),
            SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite owns this text and may release it at the next step or at finalize, so it is
            // copied into the vector at once.
            keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        // The statement must be finalized first: sqlite3_close refuses to close a connection that
        // still has one.
        sqlite3_finalize(statement);
        sqlite3_close(database);
        return keys;
    }

    std::filesystem::path StorePath() const { return directory / DataDirectory::STORE_FILE_NAME; }

    // Two hours east of Greenwich with no summer time, so the offset is the same on any machine
    // and date. Declared first, it is restored last, after the store and the directory are gone.
    ScopedTimeZone zone{"TST-2"};
    TemporaryDirectory directory;
    // The fixture owns the store; KeyValueStore::Install gets a plain pointer to it. Declared
    // after the directory, it is destroyed before the directory that holds its file.
    std::unique_ptr<SqliteKeyValueStore> store;

private:
    void OpenStore() {
        auto opened = SqliteKeyValueStore::Open(StorePath());
        ASSERT_TRUE(opened) << opened.Error();
        store = std::move(opened).Value();
        KeyValueStore::Install(store.get());
    }
    void CloseStore() {
        // Uninstalled before it is destroyed, so the installed pointer never refers to a dead
        // store.
        KeyValueStore::Install(nullptr);
        store.reset(); // closing commits, as the engine does at exit
    }
};

// The Describe overloads turn each kind of value into text, so that one table of rows can hold
// integers, doubles and strings with a single type of expected default.
std::string Describe(const PrefsInt& value) {
    return std::to_string(value.Value());
}
std::string Describe(const PrefsDouble& value) {
    // Prints the shortest form, so a zero double reads "0" like the integer rows, without trailing
    // decimals.
    return fmt::format("{}", value.Value());
}
std::string Describe(const PrefsString& value) {
    // A missing string shows as "null", which keeps it apart from the empty text that GameplayType
    // is expected to start with.
    return value.Value().value_or("null");
}

// Pins the exact key texts as literals, apart from the constants. A value is found in a player's
// store by this text alone, so a changed letter or case would leave saved progress behind under
// the old key.
TEST_F(SavesTest, EveryRowHasItsKeyTextAndDefault) {
    struct Row {
        const char* key;
        const char* expectedKey;
        // A function, not a ready value: the table is read when the loop reaches the row.
        std::function<std::string()> value;
        std::string expectedDefault;
    };
    // clang-format off
    const Row rows[] = {
        {Saves::REWARDED_NO_ADS_FAIL_COUNT_KEY, "REWARDED_NO_ADS_FAIL_COUNT_KEY", [] { return Describe(Saves::RewardedNoAdsFailCount()); }, "0"},
        {Saves::REWARDED_NO_INTERNET_FAIL_COUNT_KEY, "REWARDED_NO_INTERNET_FAIL_COUNT_KEY", [] { return Describe(Saves::RewardedNoInternetFailCount()); }, "0"},
        {Saves::INTERSTITIAL_NO_ADS_FAIL_COUNT_KEY, "INTERSTITIAL_NO_ADS_FAIL_COUNT_KEY", [] { return Describe(Saves::InterstitialNoAdsFailCount()); }, "0"},
        {Saves::INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY, "INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY", [] { return Describe(Saves::InterstitialNoInternetFailCount()); }, "0"},
        {Saves::IS_PURCHASE_COMPLETED_KEY, "IS_PURCHASE_COMPLETED_KEY", [] { return Describe(Saves::IsPurchaseCompleted()); }, "0"},
        {Saves::IS_GDPR_ACCEPTED_KEY, "IS_GDPR_ACCEPTED_KEY", [] { return Describe(Saves::IsGDPRAccepted()); }, "0"},
        {Saves::IS_GDPR_SHOWN_KEY, "IS_GDPR_SHOWN_KEY", [] { return Describe(Saves::IsGDPRShown()); }, "0"},
        {Saves::LAST_PLAYER_POWER_KEY, "LAST_PLAYER_POWER_KEY", [] { return Describe(Saves::LastPlayerPower()); }, "0"},
        {Saves::RAID_BUTTON_UNLOCK_KEY, "RAID_BUTTON_UNLOCK_KEY", [] { return Describe(Saves::IsRaidButtonUnlocked()); }, "0"},
        {Saves::RAID_BUTTON_KEY, "RAID_BUTTON_KEY", [] { return Describe(Saves::IsRaidButtonClicked()); }, "0"},
        {Saves::SURVIVE_TOP_SCORE_KEY, "SURVIVE_TOP_SCORE_KEY", [] { return Describe(Saves::SurviveTopScore()); }, "0"},
        {Saves::GAMEPLAY_TYPE_KEY, "GAMEPLAY_TYPE_KEY", [] { return Describe(Saves::GameplayType()); }, ""},
        {Saves::CURRENT_LEVEL_KEY, "current_level_key", [] { return Describe(Saves::CurrentLevel()); }, "1"},
        {Saves::CURRENT_LOCATION_INDEX_KEY, "CURRENT_LOCATION_INDEX_KEY", [] { return Describe(Saves::CurrentLocationIndex()); }, "0"},
        {Saves::CURRENT_ANALYTICS_LEVEL_KEY, "CURRENT_ANALYTICS_LEVEL_KEY", [] { return Describe(Saves::CurrentAnalyticsLevel()); }, "1"},
        {Saves::CURRENT_SURVIVE_LEVEL_KEY, "current_survive_level_key", [] { return Describe(Saves::CurrentSurviveLevel()); }, "1"},
        {Saves::CURRENT_BONUS_LEVEL_KEY, "current_bonus_level_key", [] { return Describe(Saves::CurrentBonusLevel()); }, "0"},
        {Saves::SOFT_CURRENCY_KEY, "soft_currency_key", [] { return Describe(Saves::SoftCurrency()); }, "0"},
        {Saves::HARD_CURRENCY_KEY, "hard_currency_key", [] { return Describe(Saves::HardCurrency()); }, "0"},
        {Saves::SPEND_SOFT_CURRENCY_KEY, "SPEND_SOFT_CURRENCY_KEY", [] { return Describe(Saves::SpenSoftCurrency()); }, "0"},
        {Saves::INTERSTITIAL_SHOW_KEY, "INTERSTITIAL_SHOW_KEY", [] { return Describe(Saves::InterstitialShowCount()); }, "0"},
        {Saves::INTERSTITAL_TOTAL_KEY, "INTERSTITAL_TOTAL_KEY", [] { return Describe(Saves::InterstitialTotalCount()); }, "0"},
        {Saves::REWARDED_SHOW_KEY, "REWARDED_SHOW_KEY", [] { return Describe(Saves::RewardedShowCount()); }, "0"},
        {Saves::REWARDED_TOTAL_KEY, "REWARDED_TOTAL_KEY", [] { return Describe(Saves::RewardedTotalCount()); }, "0"},
        {Saves::LAST_RETENTION_DAY_KEY, "LAST_RETENTION_DAY_KEY", [] { return Describe(Saves::LastRetantionDay()); }, "0"},
        {Saves::IS_FIRST_RUN_KEY, "IS_FIRST_RUN_KEY", [] { return Describe(Saves::IsFirstRun()); }, "1"},
        {Saves::CURRENT_APP_VERSION_KEY, "CURRENT_APP_VERSION_KEY", [] { return Describe(Saves::AppVersion()); }, FURNISH_VERSION},
        {Saves::IS_RATE_US_SHOWN_KEY, "IS_RATE_US_SHOWN_KEY", [] { return Describe(Saves::IsRateUsShown()); }, "0"},
        {Saves::CHEST_KEYS_COUNT_KEY, "CHEST_KEYS_COUNT_KEY", [] { return Describe(Saves::ChestKeysCount()); }, "0"},
        {Saves::CHEST_ROOM_NUMBER_KEY, "CHEST_ROOM_NUMBER_KEY", [] { return Describe(Saves::ChestRoomNumber()); }, "0"},
        {Saves::TOTAL_STARS_COUNT_KEY, "TOTAL_STARS_COUNT_KEY", [] { return Describe(Saves::TotalStarsCount()); }, "0"},
        {Saves::START_STARS_COUNT_KEY, "START_STARS_COUNT_KEY", [] { return Describe(Saves::StartStarsCount()); }, "-1"},
        {Saves::AD_REVENUE_KEY, "AD_REVENU_KEY", [] { return Describe(Saves::AdRevenue()); }, "0"},
    };
    // clang-format on
    for (const auto& row : rows) {
        // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
        EXPECT_STREQ(row.key, row.expectedKey);
        // Nothing has been stored under these keys, so what comes back is the default of the row.
        EXPECT_EQ(row.value(), row.expectedDefault) << row.expectedKey;
    }
    // The two dates start from the current time and have no fixed default to list, so only their
    // keys are checked here.
    EXPECT_STREQ(Saves::FIRST_LAUNCH_DATE_KEY, "FIRST_LAUNCH_DATE_KEY");
    EXPECT_STREQ(Saves::FIRST_RUN_DATE_KEY, "FIRST_RUN_DATE_KEY");
    // The objects carry the same keys.
    EXPECT_EQ(Saves::CurrentLevel().Key(), "current_level_key");
    // The stored text lacks the last E of REVENUE that the constant's name has. Both the constant
    // and the object must keep the text as it is.
    EXPECT_EQ(Saves::AdRevenue().Key(), "AD_REVENU_KEY");
    EXPECT_EQ(Saves::FirstRunDate().Key(), "FIRST_RUN_DATE_KEY");
}

TEST_F(SavesTest, AFreshInstallWritesTheTwoDatesAndNothingElseUntilAValueChanges) {
    const DateTime before = DateTime::Now();
    // Reading any one value builds the whole table, and that is what writes the dates. The clock
    // is read on both sides so the dates can be bounded without knowing the exact moment.
    EXPECT_EQ(Saves::CurrentLevel().Value(), 1);
    const DateTime after = DateTime::Now();
    // The level was read as 1 but has no entry: a default is handed out without being stored.
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"FIRST_LAUNCH_DATE_KEY", "FIRST_RUN_DATE_KEY"}));

    const DateTime firstRun = Saves::FirstRunDate().Value();
    EXPECT_EQ(firstRun.Kind(), DateTimeKind::Local);
    EXPECT_GE(firstRun.Ticks(), before.Ticks());
    EXPECT_LE(firstRun.Ticks(), after.Ticks());
    // On a first start both dates are the same to the tick.
    EXPECT_EQ(Saves::FirstLaunchDate().Value(), firstRun);

    Saves::CurrentLevel().SetValue(Saves::CurrentLevel().Value() + 1);
    // The fallback of 0 differs from both the default 1 and the new value 2, so a write that had
    // not reached the store would show.
    EXPECT_EQ(store->GetInt("current_level_key", 0), 2); // written through, before any commit
    // The query sorts by byte value, so upper-case keys come before lower-case ones.
    EXPECT_EQ(StoredKeys(),
              (std::vector<std::string>{"FIRST_LAUNCH_DATE_KEY", "FIRST_RUN_DATE_KEY", "current_level_key"}));
}

TEST_F(SavesTest, ValuesAndDatesReadBackAfterARestart) {
    Saves::CurrentLevel().SetValue(12);
    Saves::SoftCurrency().SetValue(350);
    // No value at all is set here, but the store gives back the empty text after the restart: the
    // difference between the two is not kept.
    Saves::GameplayType().SetValue(std::nullopt);
    Saves::LastPlayerPower().SetValue(0.1);
    // Until the restart the table still holds the full double; compare the value read back below.
    EXPECT_EQ(Saves::LastPlayerPower().Value(), 0.1);
    const DateTime firstLaunch = Saves::FirstLaunchDate().Value();
    const DateTime firstRun = Saves::FirstRunDate().Value();

    Restart();
    EXPECT_EQ(Saves::CurrentLevel().Value(), 12);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 350);
    EXPECT_EQ(Saves::GameplayType().Value(), "");
    // The number went through a 32-bit float in the store. The float nearest to 0.1, widened to
    // double again, is 0.10000000149011612.
    EXPECT_EQ(Saves::LastPlayerPower().Value(), 0.10000000149011612);
    EXPECT_EQ(Saves::FirstLaunchDate().Value(), firstLaunch); // to the tick, still local
    EXPECT_EQ(Saves::FirstRunDate().Value(), firstRun);

    // Checks the stored form of the dates, a negative whole number written as decimal text. Saved
    // files hold this form, so it has to stay readable. stoll throws if the text does not begin
    // with a number.
    for (const char* key : {Saves::FIRST_LAUNCH_DATE_KEY, Saves::FIRST_RUN_DATE_KEY}) {
        const std::string text = store->GetString(key);
        EXPECT_EQ(text.front(), '-') << key << ": " << text;
        EXPECT_LT(std::stoll(text), 0) << key;
    }
}

TEST_F(SavesTest, DatesKeepTheirInstantWhenTheZoneChangesBetweenStarts) {
    const DateTime written = Saves::FirstRunDate().Value();
    // From two hours east to five hours west, a step of seven hours. The static Set leaves the
    // fixture's saved zone alone, so the original one still comes back at the end.
    ScopedTimeZone::Set("TST+5");
    Restart();
    const DateTime read = Saves::FirstRunDate().Value();
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    // Ticks count local wall-clock time, so the same instant has seven hours fewer of them in the
    // new zone.
    EXPECT_EQ(read.Ticks(), written.Ticks() - 7 * 3600 * DateTime::TICKS_PER_SECOND);
    // Adding 24 keeps the hour from going negative: written at 3, it reads (3 + 24 - 7) % 24 = 20,
    // on the day before.
    EXPECT_EQ(read.Hour(), (written.Hour() + 24 - 7) % 24); // the wall clock follows the new zone
}

TEST_F(SavesTest, DeleteAllWipesTheStoreAndTheDataFilesButNotBuiltValuesOrSubdirectories) {
    Saves::CurrentLevel().SetValue(5);
    const DateTime firstRun = Saves::FirstRunDate().Value();
    WriteFile(directory / "progress.dat", "saved object");
    WriteFile(directory / "notes.txt", "more");
    std::filesystem::create_directories(directory / "keep" / "deeper");
    WriteFile(directory / "keep" / "inner.dat", "stays");
    WriteFile(directory / "keep" / "deeper" / "more.dat", "stays too");

    // Removes the plain files directly in the data directory and empties the store, without
    // descending into subdirectories.
    Saves::DeleteAll();
    EXPECT_FALSE(std::filesystem::exists(directory / "progress.dat"));
    EXPECT_FALSE(std::filesystem::exists(directory / "notes.txt"));
    EXPECT_EQ(ReadFile(directory / "keep" / "inner.dat"), "stays");
    EXPECT_EQ(ReadFile(directory / "keep" / "deeper" / "more.dat"), "stays too");
    // StoredKeys opens the file by its path, so this also shows that the store file is emptied and
    // not removed with the others.
    EXPECT_TRUE(StoredKeys().empty());
    // The values already built keep answering from memory; the wipe shows in them only once the
    // table is built anew.
    EXPECT_EQ(Saves::CurrentLevel().Value(), 5);
    EXPECT_EQ(Saves::FirstRunDate().Value(), firstRun);

    // The store is still the open store: later writes land and survive.
    Saves::SoftCurrency().SetValue(40);
    Restart();
    // The 5 lived on only in the discarded table, so the level is back at its default, while the
    // 40 written after the wipe was stored.
    EXPECT_EQ(Saves::CurrentLevel().Value(), 1);
    EXPECT_EQ(Saves::SoftCurrency().Value(), 40);
    // The old date was wiped, so the rebuilt table takes a new one, which cannot be earlier.
    EXPECT_GE(Saves::FirstRunDate().Value().Ticks(), firstRun.Ticks());
    EXPECT_EQ(StoredKeys(),
              (std::vector<std::string>{"FIRST_LAUNCH_DATE_KEY", "FIRST_RUN_DATE_KEY", "soft_currency_key"}));
}

TEST_F(SavesTest, AnUnreadableStoredDateGivesNowWithOneWarningAndTheRestOfTheTableWorks) {
    const DateTime firstLaunch = Saves::FirstLaunchDate().Value();
    Saves::CurrentLevel().SetValue(3);
    // Written past the table, straight into the store, so the bad text is first met when the table
    // is rebuilt after the restart.
    store->SetString(Saves::FIRST_RUN_DATE_KEY, "not a date");

    // Must be in place before the table is rebuilt, since the warning is given then.
    ScopedLogCapture log;
    Restart();
    const DateTime before = DateTime::Now();
    const DateTime firstRun = Saves::FirstRunDate().Value();
    EXPECT_GE(firstRun.Ticks(), before.Ticks());
    EXPECT_EQ(firstRun.Kind(), DateTimeKind::Local);
    EXPECT_EQ(log->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "FIRST_RUN_DATE_KEY"));
    // The unreadable text is left as it was; the current time stands in for it in memory only.
    EXPECT_EQ(store->GetString(Saves::FIRST_RUN_DATE_KEY), "not a date");
    EXPECT_EQ(Saves::FirstLaunchDate().Value(), firstLaunch);
    EXPECT_EQ(Saves::CurrentLevel().Value(), 3);
}

TEST_F(SavesTest, StoredNumbersOutsideTheGamesRangeStartAgainFromTheDefaultWithAWarning) {
    struct Case {
        const char* key;
        // Puts the bad number directly into the store, as a damaged save would have it, without
        // going through the table.
        std::function<void(KeyValueStore&)> store;
        std::function<std::int32_t()> read;
        std::int32_t expected;
    };
    // The level refuses 0 as well as negative numbers and falls back to 1; the currencies refuse
    // negative numbers, -1 being the nearest, and fall back to 0.
    const Case cases[] = {
        {Saves::CURRENT_LEVEL_KEY, [](KeyValueStore& s) { s.SetInt(Saves::CURRENT_LEVEL_KEY, INT32_MIN); },
         [] { return Saves::CurrentLevel().Value(); }, 1},
        {Saves::CURRENT_LEVEL_KEY, [](KeyValueStore& s) { s.SetInt(Saves::CURRENT_LEVEL_KEY, 0); },
         [] { return Saves::CurrentLevel().Value(); }, 1},
        {Saves::SOFT_CURRENCY_KEY, [](KeyValueStore& s) { s.SetInt(Saves::SOFT_CURRENCY_KEY, -40); },
         [] { return Saves::SoftCurrency().Value(); }, 0},
        {Saves::HARD_CURRENCY_KEY, [](KeyValueStore& s) { s.SetInt(Saves::HARD_CURRENCY_KEY, -1); },
         [] { return Saves::HardCurrency().Value(); }, 0},
    };
    for (const Case& c : cases) {
        c.store(*store);
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        ScopedLogCapture log;
        Restart();
        EXPECT_EQ(c.read(), c.expected) << c.key;
        EXPECT_TRUE(log->Contains(LogLevel::Warning, fmt::format("stored value '{}'", c.key))) << c.key;
        // Clears the bad entry, which would otherwise warn again in the following cases and in the
        // count of zero at the end.
        store->DeleteAll();
    }
    // The ends of the range are the player's own.
    store->SetInt(Saves::CURRENT_LEVEL_KEY, INT32_MAX);
    store->SetInt(Saves::SOFT_CURRENCY_KEY, INT32_MAX);
    ScopedLogCapture log;
    Restart();
    EXPECT_EQ(Saves::CurrentLevel().Value(), INT32_MAX);
    EXPECT_EQ(Saves::SoftCurrency().Value(), INT32_MAX);
    EXPECT_EQ(log->Count(LogLevel::Warning), 0u);
}

} // namespace
