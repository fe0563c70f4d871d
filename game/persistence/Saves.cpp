/*
 * All stored values live in one lazily built table, and each accessor hands out a reference into
 * it. The first accessor call constructs every row, so every key is read from the store then, not
 * when its own accessor is first used. Later reads come from the rows' cached values, and changes
 * go through the rows to the store. DeleteAll clears the store and the files but leaves the table
 * standing, so cached values and store differ until the table is built again.
 */
#include "game/persistence/Saves.h"

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/KeyValueStore.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#ifndef FURNISH_VERSION
#error "FURNISH_VERSION must be set to the application's version by the build"
#endif

namespace furnish {

// The rows in table order: members are constructed in declaration order, and each one reads the
// store as it is constructed. Both date rows share one "now", taken when the build starts.
struct Saves::Table {
    // Must stay above the date rows, since their initializers read it and members are initialized
    // in declaration order.
    const DateTime now = DateTime::Now();
    PrefsInt RewardedNoAdsFailCount{Saves::REWARDED_NO_ADS_FAIL_COUNT_KEY, 0};
    PrefsInt RewardedNoInternetFailCount{Saves::REWARDED_NO_INTERNET_FAIL_COUNT_KEY, 0};
    PrefsInt InterstitialNoAdsFailCount{Saves::INTERSTITIAL_NO_ADS_FAIL_COUNT_KEY, 0};
    PrefsInt InterstitialNoInternetFailCount{Saves::INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY, 0};
    // Writes `now` to the store when the key is absent, so merely building the table can change
    // the store.
    PrefsDate FirstLaunchDate{Saves::FIRST_LAUNCH_DATE_KEY, now};
    // Yes-or-no values are kept as integers 0 and 1.
    PrefsInt IsPurchaseCompleted{Saves::IS_PURCHASE_COMPLETED_KEY, 0};
    PrefsInt IsGDPRAccepted{Saves::IS_GDPR_ACCEPTED_KEY, 0};
    PrefsInt IsGDPRShown{Saves::IS_GDPR_SHOWN_KEY, 0};
    PrefsDouble LastPlayerPower{Saves::LAST_PLAYER_POWER_KEY, 0};
    PrefsInt IsRaidButtonUnlocked{Saves::RAID_BUTTON_UNLOCK_KEY, 0};
    PrefsInt IsRaidButtonClicked{Saves::RAID_BUTTON_KEY, 0};
    PrefsDouble SurviveTopScore{Saves::SURVIVE_TOP_SCORE_KEY, 0};
    PrefsString GameplayType{Saves::GAMEPLAY_TYPE_KEY, std::string()};
    // A level number below 1 builds no level, and the coins never go negative.
    PrefsInt CurrentLevel{Saves::CURRENT_LEVEL_KEY, 1, 1, std::numeric_limits<std::int32_t>::max()};
    PrefsInt CurrentLocationIndex{Saves::CURRENT_LOCATION_INDEX_KEY, 0};
    PrefsInt CurrentAnalyticsLevel{Saves::CURRENT_ANALYTICS_LEVEL_KEY, 1};
    PrefsInt CurrentSurviveLevel{Saves::CURRENT_SURVIVE_LEVEL_KEY, 1};
    PrefsInt CurrentBonusLevel{Saves::CURRENT_BONUS_LEVEL_KEY, 0};
    // The range makes Add stop at 0: with 30 cached, Add(-50) leaves 0 and returns false, so a
    // caller that spends must check the balance before or the result after.
    PrefsInt SoftCurrency{Saves::SOFT_CURRENCY_KEY, 0, 0, std::numeric_limits<std::int32_t>::max()};
    PrefsInt HardCurrency{Saves::HARD_CURRENCY_KEY, 0, 0, std::numeric_limits<std::int32_t>::max()};
    PrefsDouble SpenSoftCurrency{Saves::SPEND_SOFT_CURRENCY_KEY, 0};
    PrefsInt InterstitialShowCount{Saves::INTERSTITIAL_SHOW_KEY, 0};
    PrefsInt InterstitialTotalCount{Saves::INTERSTITAL_TOTAL_KEY, 0};
    PrefsInt RewardedShowCount{Saves::REWARDED_SHOW_KEY, 0};
    PrefsInt RewardedTotalCount{Saves::REWARDED_TOTAL_KEY, 0};
    PrefsDate FirstRunDate{Saves::FIRST_RUN_DATE_KEY, now};
    PrefsInt LastRetantionDay{Saves::LAST_RETENTION_DAY_KEY, 0};
    PrefsInt IsFirstRun{Saves::IS_FIRST_RUN_KEY, 1};
    // The default is not written, so while nothing is stored under the key each start gives the
    // running build's version; once stored, the old text is read back even after an update.
    PrefsString AppVersion{Saves::CURRENT_APP_VERSION_KEY, std::string(FURNISH_VERSION)};
    PrefsInt IsRateUsShown{Saves::IS_RATE_US_SHOWN_KEY, 0};
    PrefsInt ChestKeysCount{Saves::CHEST_KEYS_COUNT_KEY, 0};
    PrefsInt ChestRoomNumber{Saves::CHEST_ROOM_NUMBER_KEY, 0};
    PrefsInt TotalStarsCount{Saves::TOTAL_STARS_COUNT_KEY, 0};
    PrefsInt StartStarsCount{Saves::START_STARS_COUNT_KEY, -1};
    // Sums keep double precision only until the table is next built; the store holds a 32-bit
    // float, so 16777217 comes back as 16777216.
    PrefsDouble AdRevenue{Saves::AD_REVENUE_KEY, 0};
};

// A function-local static is created on the first call, so the table can be used from other static
// initializers whatever their order.
std::unique_ptr<Saves::Table>& Saves::Storage() {
    static std::unique_ptr<Table> table;
    return table;
}

Saves::Table& Saves::Built() {
    auto& table = Storage();
    if (!table) {
        // The pointer is assigned only after every row is constructed. A row's constructor must
        // therefore not call a Saves accessor, which would find no table and start building
        // another.
        table = std::make_unique<Table>();
    }
    return *table;
}

void Saves::DiscardTableForTesting() {
    // Destroys the rows together with their change events, so subscribers are lost too; the store
    // itself is not touched.
    Storage().reset();
}

// As with every accessor here, the reference stays valid until the table is discarded, so callers
// may keep it and subscribe to its event.
PrefsInt& Saves::RewardedNoAdsFailCount() {
    return Built().RewardedNoAdsFailCount;
}
PrefsInt& Saves::RewardedNoInternetFailCount() {
    return Built().RewardedNoInternetFailCount;
}
PrefsInt& Saves::InterstitialNoAdsFailCount() {
    return Built().InterstitialNoAdsFailCount;
}
PrefsInt& Saves::InterstitialNoInternetFailCount() {
    return Built().InterstitialNoInternetFailCount;
}
PrefsDate& Saves::FirstLaunchDate() {
    return Built().FirstLaunchDate;
}
PrefsInt& Saves::IsPurchaseCompleted() {
    return Built().IsPurchaseCompleted;
}
PrefsInt& Saves::IsGDPRAccepted() {
    return Built().IsGDPRAccepted;
}
PrefsInt& Saves::IsGDPRShown() {
    return Built().IsGDPRShown;
}
PrefsDouble& Saves::LastPlayerPower() {
    return Built().LastPlayerPower;
}
PrefsInt& Saves::IsRaidButtonUnlocked() {
    return Built().IsRaidButtonUnlocked;
}
PrefsInt& Saves::IsRaidButtonClicked() {
    return Built().IsRaidButtonClicked;
}
PrefsDouble& Saves::SurviveTopScore() {
    return Built().SurviveTopScore;
}
PrefsString& Saves::GameplayType() {
    return Built().GameplayType;
}
PrefsInt& Saves::CurrentLevel() {
    return Built().CurrentLevel;
}
PrefsInt& Saves::CurrentLocationIndex() {
    return Built().CurrentLocationIndex;
}
PrefsInt& Saves::CurrentAnalyticsLevel() {
    return Built().CurrentAnalyticsLevel;
}
PrefsInt& Saves::CurrentSurviveLevel() {
    return Built().CurrentSurviveLevel;
}
PrefsInt& Saves::CurrentBonusLevel() {
    return Built().CurrentBonusLevel;
}
PrefsInt& Saves::SoftCurrency() {
    return Built().SoftCurrency;
}
PrefsInt& Saves::HardCurrency() {
    return Built().HardCurrency;
}
PrefsDouble& Saves::SpenSoftCurrency() {
    return Built().SpenSoftCurrency;
}
PrefsInt& Saves::InterstitialShowCount() {
    return Built().InterstitialShowCount;
}
PrefsInt& Saves::InterstitialTotalCount() {
    return Built().InterstitialTotalCount;
}
PrefsInt& Saves::RewardedShowCount() {
    return Built().RewardedShowCount;
}
PrefsInt& Saves::RewardedTotalCount() {
    return Built().RewardedTotalCount;
}
PrefsDate& Saves::FirstRunDate() {
    return Built().FirstRunDate;
}
PrefsInt& Saves::LastRetantionDay() {
    return Built().LastRetantionDay;
}
PrefsInt& Saves::IsFirstRun() {
    return Built().IsFirstRun;
}
PrefsString& Saves::AppVersion() {
    return Built().AppVersion;
}
PrefsInt& Saves::IsRateUsShown() {
    return Built().IsRateUsShown;
}
PrefsInt& Saves::ChestKeysCount() {
    return Built().ChestKeysCount;
}
PrefsInt& Saves::ChestRoomNumber() {
    return Built().ChestRoomNumber;
}
PrefsInt& Saves::TotalStarsCount() {
    return Built().TotalStarsCount;
}
PrefsInt& Saves::StartStarsCount() {
    return Built().StartStarsCount;
}
PrefsDouble& Saves::AdRevenue() {
    return Built().AdRevenue;
}

void Saves::DeleteAll() {
    // Builds the table before the wipe, so the outcome does not depend on whether a value was used
    // earlier. Built afterwards, it would start from defaults and write the two dates into the
    // store just emptied.
    Built();
    // The rows still compare against their cached values: with 50 cached, SetValue(50) writes
    // nothing and the key stays absent, while Add(10) stores 60.
    KeyValueStore::Current().DeleteAll();

    const auto directory = DataDirectory::Path();
    if (!directory) {
        Log::Error("Saves.DeleteAll wiped the key-value store but no files: {}", directory.Error());
        return;
    }
    // Collect first, so the listing does not change under the iteration.
    std::vector<std::filesystem::path> files;
    // With an error code the iterator does not throw; a directory that cannot be opened sets
    // `error` and the loop body never runs.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(directory.Value(), error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from `error` so that one entry whose type cannot be read does not end the
        // listing; such an entry counts as not a directory.
        std::error_code kindError;
        // The store's own files are emptied by the store above; deleting them under its open connection
        // would lose every later write.
        if (!entry->is_directory(kindError) && !DataDirectory::IsStoreFile(entry->path())) {
            files.push_back(entry->path());
        }
    }
    // No return here: the files gathered before the listing failed are still deleted.
    if (error) {
        Log::Error("Saves.DeleteAll cannot list {}: {}", directory.Value().string(), error.message());
    }
    for (const auto& file : files) {
        // Each call sets or clears `error` afresh, so one failure is logged and the rest are still
        // tried. A file that has already gone is not an error.
        std::filesystem::remove(file, error);
        if (error) {
            Log::Error("Saves.DeleteAll cannot delete {}: {}", file.string(), error.message());
        }
    }
}

} // namespace furnish
