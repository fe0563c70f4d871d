/*
 * Turns game and ad events into analytics calls. Becoming active wires the handlers; each one
 * updates counters in Saves, remembers a latency or builds an event, and events go through
 * SendEvent to the services. Failure counts gather between ads, travel with the next ad shown and
 * are then set to zero. Initialize has to run before events that product analytics should receive,
 * because its sink drops whatever comes before it is started. The retention day is worked out from
 * dates in Saves by a task that Initialize starts.
 */
#include "game/analytics/GameAnalyticsController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/advertising/AdvertisingManager.h"
#include "game/analytics/AmplitudeController.h"
#include "game/analytics/GameAnalytics.h"
#include "game/gameplay/GameEvents.h"
#include "game/persistence/Saves.h"
#include "services/analytics/AnalyticsServices.h"

#include <fmt/format.h>

#include <cmath>

namespace furnish {

using Advertising::AdvertisingManager;
using Advertising::RewardedFailedType;

namespace {
// Gives the "key=value" texts for the engine and attribution trace lines; null yields an empty
// list.
std::vector<std::string> TraceParameters(const analytics::EventParameters* parameters) {
    std::vector<std::string> listed;
    if (parameters) {
        for (const analytics::EventParameter& parameter : *parameters) {
            listed.push_back(parameter.key + "=" + analytics::ParameterText(parameter.value));
        }
    }
    return listed;
}

// The counts live in Saves rather than in this component, so they carry on from one start to the
// next.
void Increment(PrefsInt& value) {
    value.SetValue(value.Value() + 1);
}
} // namespace

// useAmplitude holds back only the product-analytics step; the other two services get the event
// either way. Handlers pass the address of a local, so nothing called from here may keep the
// pointer after the call.
void GameAnalyticsController::SendEvent(std::string_view key, const analytics::EventParameters* parameters,
                                        bool useAmplitude) {
    // Logged before any service is called, so a log line shows that an event was raised, not that
    // product analytics took it.
    if (_logEvents) {
        if (parameters) {
            std::string message = fmt::format("Log Event: {}\n", key);
            for (const analytics::EventParameter& parameter : *parameters) {
                message +=
                    fmt::format("{} : {} \n", parameter.key, analytics::ParameterText(parameter.value));
            }
            Log::Info("{}", message);
        } else {
            Log::Info("Log Event: {}", key);
        }
    }
    // A set _amplitude only means that a sink is attached. A sink that has not started drops the
    // event itself, while the services below still receive it.
    if (_amplitude && useAmplitude) {
        if (parameters) {
            _amplitude->LogEvent(key, *parameters);
        } else {
            _amplitude->LogEvent(key);
        }
    }
    TraceLine("analytics")
        .Field("sink", "engine")
        .Field("name", key)
        .Field("parameters", TraceParameters(parameters));
    analytics::AnalyticsServices::CurrentEngineAnalytics().CustomEvent(key, parameters);
    SendAppsflyerEvent(key, parameters);
}

// The last step of SendEvent. It has its own trace line, so one event can leave three: one from a
// started sink, one for the engine and one here.
void GameAnalyticsController::SendAppsflyerEvent(std::string_view key,
                                                 const analytics::EventParameters* parameters) {
    // Every value travels as text; the attribution client writes each one in its default form.
    TraceLine("analytics")
        .Field("sink", "appsflyer")
        .Field("name", key)
        .Field("parameters", TraceParameters(parameters));
    analytics::AnalyticsServices::CurrentAttribution().SendEvent(key, parameters);
}

// User properties go to product analytics alone. Without an attached sink the method returns
// before the log line, so nothing is printed either.
void GameAnalyticsController::SetUserProperty(std::string_view key, double value) {
    if (!_amplitude) {
        return;
    }
    if (_logEvents) {
        Log::Info("Log User Property: {}\n{}", key, value);
    }
    _amplitude->SetUserProperty(key, value);
}

// Keeps whole numbers whole: a show count of 5 reaches the sink's integer overload instead of
// being widened to a double.
void GameAnalyticsController::SetUserProperty(std::string_view key, std::int32_t value) {
    if (!_amplitude) {
        return;
    }
    if (_logEvents) {
        Log::Info("Log User Property: {}\n{}", key, value);
    }
    _amplitude->SetUserProperty(key, value);
}

void GameAnalyticsController::SetUserProperty(std::string_view key, const std::string& value) {
    if (!_amplitude) {
        return;
    }
    if (_logEvents) {
        Log::Info("Log User Property: {}\n{}", key, value);
    }
    _amplitude->SetUserProperty(key, value);
}

// Writes no log line even with _logEvents set; a started sink leaves the trace line.
void GameAnalyticsController::LogRevenue(std::string_view key, double revenue) {
    if (_amplitude) {
        _amplitude->LogRevenue(key, revenue);
    }
}

void GameAnalyticsController::Initialize() {
    if (_amplitude) {
        // Must finish before ApplicationManager raises the group event, which it does right after
        // Initialize returns. A sink started later would miss that event, and it is raised only
        // once per installation.
        _amplitude->Initialize();
    }
    // Nothing else starts the retention task, so it runs here, once per start, after the sink can
    // take its event.
    StartTask(RetentionTask());
}

void GameAnalyticsController::OnBecameActive() {
    Subscribe(true);
}

void GameAnalyticsController::OnBecameInactive() {
    Subscribe(false);
}

// One list serves both directions, so a new handler needs a single line here and cannot be added
// without also being removed. An event raised while the component is inactive is missed, not
// replayed.
void GameAnalyticsController::Subscribe(bool subscribe) {
    // Generic because the events have different argument types. Remove gets the same object and
    // method pair as Add, which is what identifies the subscription.
    auto wire = [this, subscribe](auto& event, auto handler) {
        if (subscribe) {
            event.Add(this, handler);
        } else {
            event.Remove(this, handler);
        }
    };
    wire(GameEvents::OnGroupRecieved, &GameAnalyticsController::OnGroupRecieved);
    wire(AdvertisingManager::OnShowInterstitial,
         &GameAnalyticsController::AdvertisingManager_OnShowInterstitial);
    wire(AdvertisingManager::OnStartShowRewarded,
         &GameAnalyticsController::AdvertisingManager_OnShowRewarded);
    wire(AdvertisingManager::OnInterstitialFailed,
         &GameAnalyticsController::AdvertisingManager_OnInterstitialFailed);
    wire(AdvertisingManager::OnRewardedShowFailed,
         &GameAnalyticsController::AdvertisingManager_OnRewardedShowFailed);
    wire(AdvertisingManager::OnInterstitialPrepared,
         &GameAnalyticsController::AdvertisingManager_OnInterstitialPrepared);
    wire(AdvertisingManager::OnRewardedPrepared,
         &GameAnalyticsController::AdvertisingManager_OnRewardedPrepared);
    wire(AdvertisingManager::OnImpressionDataRecieved,
         &GameAnalyticsController::AdvertisingManager_OnImpressionDataRecieved);
    wire(GameEvents::OnLevelStarted, &GameAnalyticsController::OnLevelStarted);
    wire(GameEvents::OnNextLevel, &GameAnalyticsController::OnNextLevel);
    wire(GameEvents::OnConfigGroupRecieved, &GameAnalyticsController::OnConfigGroupRecieved);
}

void GameAnalyticsController::OnLevelStarted() {
    const analytics::EventParameters parameters{{"num", Saves::CurrentLevel().Value()}};
    SendEvent(GameAnalytics::Keys::LEVEL_START, &parameters, true);
}

void GameAnalyticsController::OnNextLevel() {
    // The saved level is taken to have moved on already: when it reads 5, the level finished is 4,
    // matching the number its start event carried.
    const analytics::EventParameters parameters{{"num", Saves::CurrentLevel().Value() - 1}};
    SendEvent(GameAnalytics::Keys::LEVEL_FINISH, &parameters, true);
}

void GameAnalyticsController::AdvertisingManager_OnInterstitialFailed(std::string /*placement*/,
                                                                      RewardedFailedType errorType) {
    // The reason picks the counter; None changes neither. Nothing is sent here, as the count waits
    // for the next interstitial shown.
    if (errorType == RewardedFailedType::NoVideoAvailable) {
        Increment(Saves::InterstitialNoAdsFailCount());
    } else if (errorType == RewardedFailedType::NoInternet) {
        Increment(Saves::InterstitialNoInternetFailCount());
    }
}

void GameAnalyticsController::AdvertisingManager_OnRewardedShowFailed(std::string /*placement*/,
                                                                      RewardedFailedType errorType) {
    // Rewarded ads have their own pair of counters, so their failures never show up in an
    // interstitial's event.
    if (errorType == RewardedFailedType::NoVideoAvailable) {
        Increment(Saves::RewardedNoAdsFailCount());
    } else if (errorType == RewardedFailedType::NoInternet) {
        Increment(Saves::RewardedNoInternetFailCount());
    }
}

void GameAnalyticsController::AdvertisingManager_OnInterstitialPrepared(float latency) {
    // Kept in memory only and not cleared after a show. An ad shown without a new report carries
    // the previous latency, or 0 if none has come since the start.
    _latencyInterstitial = latency;
}

void GameAnalyticsController::AdvertisingManager_OnRewardedPrepared(float latency) {
    _latencyRewarded = latency;
}

void GameAnalyticsController::AdvertisingManager_OnImpressionDataRecieved(
    std::string /*placement*/, Advertising::ImpressionData /*data*/) {
    // Ad revenue is not reported to any service.
}

// Shared by both kinds of ad, so their events have the same five parameters. The caller passes the
// counts by value and may reset the stored ones afterwards.
void GameAnalyticsController::SendAdShown(const char* eventName, std::int32_t count,
                                          const std::string& placement, std::int32_t noAdsFail,
                                          std::int32_t noInternetFail, float latency) {
    const analytics::EventParameters parameters{
        {GameAnalytics::Params::COUNT_SHOW_INTERSTITIAL, count},
        {GameAnalytics::Params::PLACEMENT, placement},
        {GameAnalytics::Params::FAILED_NO_ADS_COUNT, noAdsFail},
        {GameAnalytics::Params::FAILED_NO_INET_COUNT, noInternetFail},
        {GameAnalytics::Params::LATENCY, latency},
    };
    SendEvent(eventName, &parameters, true);
}

void GameAnalyticsController::AdvertisingManager_OnShowInterstitial(std::string placement) {
    // Counted before sending, so the event includes this show. With 4 shows stored, two no-ad
    // failures and one network failure, it sends count 5, no_ads_fail 2 and no_inet_fail 1. The
    // total count is raised alongside but not sent.
    Increment(Saves::InterstitialTotalCount());
    Increment(Saves::InterstitialShowCount());
    SendAdShown(GameAnalytics::Keys::INTERSTITIAL_SHOW, Saves::InterstitialShowCount().Value(), placement,
                Saves::InterstitialNoAdsFailCount().Value(), Saves::InterstitialNoInternetFailCount().Value(),
                _latencyInterstitial);
    SetUserProperty(GameAnalytics::UserProperties::INTERSTITIALS_COUNT,
                    Saves::InterstitialShowCount().Value());
    // Reset only after SendAdShown has read them; an earlier reset would always report zero
    // failures.
    Saves::InterstitialNoInternetFailCount().SetValue(0);
    Saves::InterstitialNoAdsFailCount().SetValue(0);
}

// Wired to the start of a rewarded ad, so an ad counts as shown whether or not the player watches
// it to the end.
void GameAnalyticsController::AdvertisingManager_OnShowRewarded(std::string placement) {
    Increment(Saves::RewardedShowCount());
    Increment(Saves::RewardedTotalCount());
    SendAdShown(GameAnalytics::Keys::VIDEO_SHOW, Saves::RewardedShowCount().Value(), placement,
                Saves::RewardedNoAdsFailCount().Value(), Saves::RewardedNoInternetFailCount().Value(),
                _latencyRewarded);
    SetUserProperty(GameAnalytics::UserProperties::VIDEO_COUNT, Saves::RewardedShowCount().Value());
    Saves::RewardedNoInternetFailCount().SetValue(0);
    Saves::RewardedNoAdsFailCount().SetValue(0);
}

void GameAnalyticsController::OnGroupRecieved(std::string group) {
    // The group is part of the event name and there are no parameters: group "a" gives
    // "Groupid_a".
    SendEvent(fmt::format("Groupid_{}", group), nullptr, true);
    SetUserProperty(GameAnalytics::UserProperties::USER_GROUP_ID, group);
    // Separate from FirstRunDate, which RetentionTask sets and CheckRetention counts from.
    Saves::FirstLaunchDate().SetValue(DateTime::Now());
}

void GameAnalyticsController::OnConfigGroupRecieved(std::string id) {
    // Sends an event only; unlike OnGroupRecieved it sets no user property and no date.
    SendEvent("GroupidConfig_" + id, nullptr, true);
}

Task GameAnalyticsController::RetentionTask() {
    // Initialize does not wait for this, so the rest of the start sequence, including the group
    // event, goes ahead meanwhile.
    co_await WaitForSeconds(1.0f);
    if (Saves::IsFirstRun().Value() > 0) {
        // The date is the base for later day counts. Storing day 0 and clearing the flag make
        // later starts take the other branch, where day 0 is not sent again because 0 is not less
        // than 0.
        Saves::FirstRunDate().SetValue(DateTime::Now());
        Saves::LastRetantionDay().SetValue(0);
        Saves::IsFirstRun().SetValue(0);
        SendEvent(fmt::format("Retentionsd_{}_day", 0), nullptr, true);
    } else {
        CheckRetention();
    }
}

void GameAnalyticsController::CheckRetention() {
    const DateTime now = DateTime::Now();
    // Counting to noon today makes the hour of this start irrelevant. After a first run on Monday
    // at 10:00, Tuesday gives 26 hours, about 1.08 days, so day 1. After one at 18:00, Tuesday
    // gives 18 hours, 0.75 days, so day 0, and Wednesday gives 42 hours, 1.75 days, so day 1.
    const DateTime todayNoon(now.Year(), now.Month(), now.Day(), 12, 0, 0, 0, DateTimeKind::Unspecified);
    const double days = static_cast<double>(todayNoon.Ticks() - Saves::FirstRunDate().Value().Ticks()) /
                        static_cast<double>(DateTime::TICKS_PER_DAY);
    // Cuts toward zero: a first run at 18:00 and a restart that evening give -6 hours, -0.25 days,
    // so day 0.
    const auto day = static_cast<std::int32_t>(std::trunc(days));
    // Repeated starts on one day send one event, and a clock set back sends none. Days without a
    // start are not made up: with 1 stored and 5 computed, only day 5 is sent.
    if (Saves::LastRetantionDay().Value() < day) {
        Saves::LastRetantionDay().SetValue(day);
        SendEvent(fmt::format("Retentionsd_{}_day", day), nullptr, true);
    }
}

// The latencies and the retention state are left out, since they come from events and from Saves.
void GameAnalyticsController::Describe(ComponentType<GameAnalyticsController>& type) {
    type.Field("_amplitude", &GameAnalyticsController::_amplitude)
        .Field("_logEvents", &GameAnalyticsController::_logEvents);
}

} // namespace furnish
