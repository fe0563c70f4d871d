/*
 * Holds compile-time strings in four nested structs, with no state and no methods.
 * GameAnalyticsController takes an event name from Keys, pairs names from Params with values and
 * hands both to SendEvent; a name from UserProperties goes to SetUserProperty. The strings are
 * passed on as written, so spelling and letter case are part of what the services receive. Some
 * names are built in the controller instead, such as those starting with "Groupid_" and
 * "GroupidConfig_".
 */
#pragma once

// The names the game uses towards its analytics services: event names,
// user-property names, parameter names and parameter values. The tables also
// hold names of features this game does not have; the game sends only
// "Level_start", "Level_finish", "Interstitial_show", "Video_show", the user
// properties "Interstitial_count", "Video_count" and "Group_iD", and the
// parameters "no_ads_fail", "no_inet_fail", "latency", "placement" and "count".

namespace furnish {

// Used only as a scope: the members are static constants, so no instance is needed to read them.
class GameAnalytics {
public:
    // Event names, the first argument of SendEvent. The controller formats the retention event
    // from its own literal, "Retentionsd_{}_day", so a change to RETENTION here does not change
    // what is sent.
    struct Keys {
        static constexpr const char* BATTLE_PASS = "Battle_pass_season_finish";
        static constexpr const char* INAPP_PURCHASED = "Inapp_purchased";
        static constexpr const char* SKIN_UNLOCK = "skin_unlock";
        static constexpr const char* MERGE_COMPLETED = "Merge_completed";
        // The identifier and the text can differ, here slot against cell, so search for both when
        // tracing an event.
        static constexpr const char* NEW_SLOT_UNLOCK = "New_cell_open";
        static constexpr const char* CHEST_LEVEL_REWARD = "Chest_level_reward";
        static constexpr const char* OFFLINE_REWARD = "Offline_reward_claim";
        static constexpr const char* HOME_BUTTON = "main_menu_enter";
        static constexpr const char* RAID_BUTTON_CLICKED = "First_raid_button_enter";
        static constexpr const char* LEVEL_RESTART = "level_restart";
        // Sent with the saved level number when a level starts; LEVEL_FINISH is its counterpart
        // and carries the number of the level just left.
        static constexpr const char* LEVEL_START = "Level_start";
        static constexpr const char* LEVEL_FINISH = "Level_finish";
        static constexpr const char* SURVIVE_START = "Survive_start";
        static constexpr const char* SURVIVE_FINISH = "Survive_finish";
        static constexpr const char* UPGRADE_SKILL = "Upgrade_skill";
        // Sent once for each interstitial shown, together with the failures counted since the
        // previous one.
        static constexpr const char* INTERSTITIAL_SHOW = "Interstitial_show";
        static constexpr const char* INTERSTITIAL_TRY_SHOW = "Interstitial_try_show";
        // The rewarded-ad counterpart of INTERSTITIAL_SHOW, sent when the rewarded ad starts to
        // show.
        static constexpr const char* VIDEO_SHOW = "Video_show";
        static constexpr const char* VIDEO_TRY_SHOW = "Video_try_show";
        // {0} takes the retention day.
        static constexpr const char* RETENTION = "Retentionsd_{0}_day";
        static constexpr const char* LATENCY_INTERSTITIAL = "Latency_interstitial";
        static constexpr const char* LATENCY_VIDEO = "Latency_video";
    };

    // Names of values attached to the user rather than to one event. They go to product analytics
    // alone, not to the engine's analytics or attribution.
    struct UserProperties {
        // Set right after INTERSTITIAL_SHOW to the same show count that the event carried.
        static constexpr const char* INTERSTITIALS_COUNT = "Interstitial_count";
        static constexpr const char* VIDEO_COUNT = "Video_count";
        static constexpr const char* SPEND_GOLD = "Spend_gold";
        static constexpr const char* SPEND_GEMS = "Spend_gems";
        // The mixed letter case is part of the name; changing it would make a different property.
        static constexpr const char* USER_GROUP_ID = "Group_iD";
        static constexpr const char* CONSTRACTION_LVL = "Construction_lvl";
        static constexpr const char* SQUAD = "Squad";
        static constexpr const char* SURVIVE_TIME = "Survive_time";
        static constexpr const char* LEVELS_TIME = "Levels_time";
        static constexpr const char* PLAYER_POWER = "Player_power";
        static constexpr const char* INAPP_REVENUE = "Inapp_revenue";
        static constexpr const char* LEVEL_COUNT = "Level_count";
    };

    // Parameter names, unique only within one event: four constants here are "count" and two are
    // "type", so an event must not combine constants that share a text. The level events use the
    // name "num", which is written directly in the controller and not listed here.
    struct Params {
        static constexpr const char* BATTLE_PASS_SEASON = "season";
        static constexpr const char* REWARD_TIER = "reward_tier";
        static constexpr const char* PRODUCT_ID = "product_id";
        static constexpr const char* SPECIALIST_ID = "specialist_id";
        static constexpr const char* TIER = "tier";
        static constexpr const char* CELL_NUM = "cell_num";
        // Together with FAILED_NO_INET_COUNT this reports failed attempts since the last ad of the
        // same kind was shown, not a lifetime total.
        static constexpr const char* FAILED_NO_ADS_COUNT = "no_ads_fail";
        static constexpr const char* FAILED_NO_INET_COUNT = "no_inet_fail";
        // Carries the latency last reported for that kind of ad.
        static constexpr const char* LATENCY = "latency";
        static constexpr const char* IS_CLAIMED = "claim";
        static constexpr const char* IS_MULTIPLY = "multiply";
        static constexpr const char* SHOW_ADS_RESULT = "result";
        static constexpr const char* ADS_FAILED_TYPE = "failed_type";
        static constexpr const char* MODE = "mode";
        static constexpr const char* ATTEMPT = "attempt";
        static constexpr const char* WINS_COUNT = "wins_count";
        static constexpr const char* SURVIVE_ID = "survive_id";
        static constexpr const char* SKILL_LVL = "skill_lvl";
        static constexpr const char* SKILL_NAME = "skill_name";
        static constexpr const char* SPEND = "spend";
        static constexpr const char* WIN_CONDITION = "win_condition";
        static constexpr const char* TYPE = "type";
        static constexpr const char* PLACEMENT = "placement";
        // SendAdShown uses this constant for rewarded ads too, which works because
        // COUNT_SHOW_VIDEO has the same text. Giving either a different text means changing
        // SendAdShown.
        static constexpr const char* COUNT_SHOW_INTERSTITIAL = "count";
        static constexpr const char* COUNT_TRY_SHOW_INTERSTITIAL = "count";
        static constexpr const char* COUNT_SHOW_VIDEO = "count";
        static constexpr const char* COUNT_TRY_SHOW_VIDEO = "count";
        static constexpr const char* CONTROL_TYPE = "control_type";
        static constexpr const char* LEVEL_NUMBER = "level_num";
        static constexpr const char* LEVEL_QUALITY = "quality";
        static constexpr const char* LEVEL_TIME = "time";
        static constexpr const char* UPGRADE_TYPE = "type";
        static constexpr const char* UPGRADE_LEVEL = "level";
        static constexpr const char* RETENTION_DAY = "day";
        static constexpr const char* VALUE = "value";
    };

    // These texts differ from those of RewardedFailedTypeName: a missing network is "no_internet"
    // here and "NoInternet" there.
    struct Values {
        static constexpr const char* SUCCESS = "success";
        static constexpr const char* FAILED = "failed";
        static constexpr const char* NO_INTERNET = "no_internet";
        static constexpr const char* NO_ADS = "no_ads";
    };
};

} // namespace furnish
