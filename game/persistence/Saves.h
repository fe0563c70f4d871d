#pragma once

// Every value the game stores, with its key and default, in one static
// table. The table is built once, on the first use of any member, row by row
// in the order below; each row reads the store as it is built, and the two
// date rows write their default ("now") when the store has none. Key texts
// are what earlier versions of the game stored, misspellings and lower-case
// included, and must not change.

#include "game/persistence/PrefsDate.h"
#include "game/persistence/PrefsDouble.h"
#include "game/persistence/PrefsInt.h"
#include "game/persistence/PrefsString.h"

#include <memory>

namespace furnish {

class Saves {
public:
    // Rewarded shows that failed for lack of an ad since the last rewarded start.
    static constexpr const char* REWARDED_NO_ADS_FAIL_COUNT_KEY = "REWARDED_NO_ADS_FAIL_COUNT_KEY";
    static PrefsInt& RewardedNoAdsFailCount();
    // Rewarded shows that failed for lack of a connection since the last rewarded start.
    static constexpr const char* REWARDED_NO_INTERNET_FAIL_COUNT_KEY = "REWARDED_NO_INTERNET_FAIL_COUNT_KEY";
    static PrefsInt& RewardedNoInternetFailCount();
    // Interstitial shows that failed for lack of an ad since the last interstitial.
    static constexpr const char* INTERSTITIAL_NO_ADS_FAIL_COUNT_KEY = "INTERSTITIAL_NO_ADS_FAIL_COUNT_KEY";
    static PrefsInt& InterstitialNoAdsFailCount();
    // Interstitial shows that failed for lack of a connection since the last interstitial.
    static constexpr const char* INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY =
        "INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY";
    static PrefsInt& InterstitialNoInternetFailCount();
    // When the user group was first reported; defaults to the first start.
    static constexpr const char* FIRST_LAUNCH_DATE_KEY = "FIRST_LAUNCH_DATE_KEY";
    static PrefsDate& FirstLaunchDate();
    // 1 once a purchase was completed.
    static constexpr const char* IS_PURCHASE_COMPLETED_KEY = "IS_PURCHASE_COMPLETED_KEY";
    static PrefsInt& IsPurchaseCompleted();
    // 1 once the user accepted the consent screen.
    static constexpr const char* IS_GDPR_ACCEPTED_KEY = "IS_GDPR_ACCEPTED_KEY";
    static PrefsInt& IsGDPRAccepted();
    // 1 once the consent screen was shown.
    static constexpr const char* IS_GDPR_SHOWN_KEY = "IS_GDPR_SHOWN_KEY";
    static PrefsInt& IsGDPRShown();
    // Kept from earlier versions of the game.
    static constexpr const char* LAST_PLAYER_POWER_KEY = "LAST_PLAYER_POWER_KEY";
    static PrefsDouble& LastPlayerPower();
    // Kept from earlier versions of the game.
    static constexpr const char* RAID_BUTTON_UNLOCK_KEY = "RAID_BUTTON_UNLOCK_KEY";
    static PrefsInt& IsRaidButtonUnlocked();
    // Kept from earlier versions of the game.
    static constexpr const char* RAID_BUTTON_KEY = "RAID_BUTTON_KEY";
    static PrefsInt& IsRaidButtonClicked();
    // Kept from earlier versions of the game.
    static constexpr const char* SURVIVE_TOP_SCORE_KEY = "SURVIVE_TOP_SCORE_KEY";
    static PrefsDouble& SurviveTopScore();
    // Kept from earlier versions of the game.
    static constexpr const char* GAMEPLAY_TYPE_KEY = "GAMEPLAY_TYPE_KEY";
    static PrefsString& GameplayType();
    // The level number the player is on, from 1.
    static constexpr const char* CURRENT_LEVEL_KEY = "current_level_key";
    static PrefsInt& CurrentLevel();
    // Kept from earlier versions of the game.
    static constexpr const char* CURRENT_LOCATION_INDEX_KEY = "CURRENT_LOCATION_INDEX_KEY";
    static PrefsInt& CurrentLocationIndex();
    // Kept from earlier versions of the game.
    static constexpr const char* CURRENT_ANALYTICS_LEVEL_KEY = "CURRENT_ANALYTICS_LEVEL_KEY";
    static PrefsInt& CurrentAnalyticsLevel();
    // Kept from earlier versions of the game.
    static constexpr const char* CURRENT_SURVIVE_LEVEL_KEY = "current_survive_level_key";
    static PrefsInt& CurrentSurviveLevel();
    // Kept from earlier versions of the game.
    static constexpr const char* CURRENT_BONUS_LEVEL_KEY = "current_bonus_level_key";
    static PrefsInt& CurrentBonusLevel();
    // The player's soft currency, raised by level rewards.
    static constexpr const char* SOFT_CURRENCY_KEY = "soft_currency_key";
    static PrefsInt& SoftCurrency();
    // Kept from earlier versions of the game.
    static constexpr const char* HARD_CURRENCY_KEY = "hard_currency_key";
    static PrefsInt& HardCurrency();
    // Kept from earlier versions of the game.
    static constexpr const char* SPEND_SOFT_CURRENCY_KEY = "SPEND_SOFT_CURRENCY_KEY";
    static PrefsDouble& SpenSoftCurrency();
    // Interstitials shown.
    static constexpr const char* INTERSTITIAL_SHOW_KEY = "INTERSTITIAL_SHOW_KEY";
    static PrefsInt& InterstitialShowCount();
    // Interstitials shown, in total.
    static constexpr const char* INTERSTITAL_TOTAL_KEY = "INTERSTITAL_TOTAL_KEY";
    static PrefsInt& InterstitialTotalCount();
    // Rewarded ads started.
    static constexpr const char* REWARDED_SHOW_KEY = "REWARDED_SHOW_KEY";
    static PrefsInt& RewardedShowCount();
    // Rewarded ads started, in total.
    static constexpr const char* REWARDED_TOTAL_KEY = "REWARDED_TOTAL_KEY";
    static PrefsInt& RewardedTotalCount();
    // The first start on this device.
    static constexpr const char* FIRST_RUN_DATE_KEY = "FIRST_RUN_DATE_KEY";
    static PrefsDate& FirstRunDate();
    // The last retention day reported.
    static constexpr const char* LAST_RETENTION_DAY_KEY = "LAST_RETENTION_DAY_KEY";
    static PrefsInt& LastRetantionDay();
    // 1 until the first run is over.
    static constexpr const char* IS_FIRST_RUN_KEY = "IS_FIRST_RUN_KEY";
    static PrefsInt& IsFirstRun();
    // The application version; defaults to this build's.
    static constexpr const char* CURRENT_APP_VERSION_KEY = "CURRENT_APP_VERSION_KEY";
    static PrefsString& AppVersion();
    // Kept from earlier versions of the game.
    static constexpr const char* IS_RATE_US_SHOWN_KEY = "IS_RATE_US_SHOWN_KEY";
    static PrefsInt& IsRateUsShown();
    // Kept from earlier versions of the game.
    static constexpr const char* CHEST_KEYS_COUNT_KEY = "CHEST_KEYS_COUNT_KEY";
    static PrefsInt& ChestKeysCount();
    // Kept from earlier versions of the game.
    static constexpr const char* CHEST_ROOM_NUMBER_KEY = "CHEST_ROOM_NUMBER_KEY";
    static PrefsInt& ChestRoomNumber();
    // Kept from earlier versions of the game.
    static constexpr const char* TOTAL_STARS_COUNT_KEY = "TOTAL_STARS_COUNT_KEY";
    static PrefsInt& TotalStarsCount();
    // Kept from earlier versions of the game.
    static constexpr const char* START_STARS_COUNT_KEY = "START_STARS_COUNT_KEY";
    static PrefsInt& StartStarsCount();
    // Kept from earlier versions of the game.
    static constexpr const char* AD_REVENUE_KEY = "AD_REVENU_KEY";
    static PrefsDouble& AdRevenue();

    // Wipes the key-value store and every file directly inside the data directory (sub-directories
    // stay). Value objects already built keep their cached values until the next start.
    static void DeleteAll();

    // TEST ONLY: forgets the built table, so the next use builds it again from the store as the next
    // start of the application would. References to the old value objects dangle afterwards.
    static void DiscardTableForTesting();

private:
    // The value objects, in row order.
    struct Table;
    // Holds the table once built.
    static std::unique_ptr<Table>& Storage();
    // The table, built on the first call.
    static Table& Built();
};

} // namespace furnish
