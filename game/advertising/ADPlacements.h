/*
 * Gives names to the placement strings passed with ad requests, as compile-time constants with no
 * state or behaviour.
 */
#pragma once

// The placement names offered to screens that ask for ads. Two names share
// "get_x3_coins"; LOOT_CHEST_FORMAT takes the chest in place of {0}.

namespace furnish::Advertising {

// The members are plain character pointers, so == between two of them compares addresses. Compare
// them as std::string or std::string_view to compare the text.
struct ADPlacements {
    static constexpr const char* QUESTS_CHEST = "quests_chest";
    static constexpr const char* BATTLE_PASS_SKIP = "battle_pass_skip";
    static constexpr const char* SHUFFLE_CARD = "shuffle_card";
    static constexpr const char* BUILD_COLLECT_ALL_GEMS = "building_collect_all_gems";
    static constexpr const char* REFRESH_QUEST = "refresh_quest";
    static constexpr const char* REVIVE = "revive";
    static constexpr const char* PERKS_REROLL = "perks_reroll";
    static constexpr const char* FREE_GEMS = "free_gems";
    // This is a pattern, not a finished name: put through a formatter with the chest 2 it gives
    // "store_loot_chest_2". Passed on unformatted, the braces would stay in the placement.
    static constexpr const char* LOOT_CHEST_FORMAT = "store_loot_chest_{0}";
    static constexpr const char* UPGRADE = "upgrade";
    static constexpr const char* OFFLINE = "offline_reward";
    static constexpr const char* RESULT_COINS = "get_x3_coins";
    // Begins with the whole text of RESULT_COINS, so telling the two apart takes a full
    // comparison, not a prefix test.
    static constexpr const char* RESULT_BONUS = "get_x3_coins_bonus";
    static constexpr const char* RESULT_HAMMERS = "get_x3_hammers";
    static constexpr const char* SHOP = "get_shop_coins";
    static constexpr const char* CHEST_ROOM = "get_3_keys";
    static constexpr const char* GIFT_SCREEN = "gift_claim";
    static constexpr const char* BUILDING = "build";
    static constexpr const char* CLIENT_SHOP = "get_free_item";
    // Same text as RESULT_COINS, so whoever receives the string cannot tell which of the two
    // constants was used.
    static constexpr const char* BONUS_LEVEL = "get_x3_coins";
    static constexpr const char* BOSS_CHEST = "boss_chest";
    // From here on the texts begin with a capital "Interstitial_", unlike the lower-case names
    // above. Matching by text has to keep that case.
    static constexpr const char* SURVIVE_INTERSTITIAL = "Interstitial_survive";
    static constexpr const char* RESTART = "Interstitial_restart";
    static constexpr const char* AFTER_BACKGROUND = "Interstitial_after_background";
    static constexpr const char* AFTER_TWIST = "Interstitial_after_twist";
    static constexpr const char* AFTER_COLOR = "Interstitial_after_color";
    static constexpr const char* AFTER_RESULT = "Interstitial_after_result";
    static constexpr const char* BEFORE_RESULT = "Interstitial_before_result";
    static constexpr const char* INACTIVITY = "Interstitial_inactivity";
    static constexpr const char* GALLERY_CLOSE = "Interstitial_gallery_close";
    static constexpr const char* SETTINGS_CLOSE = "Interstitial_setting_close";
    static constexpr const char* SHOP_CLOSE = "Interstitial_shop_close";
};

} // namespace furnish::Advertising
