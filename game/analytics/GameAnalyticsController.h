#pragma once

// The game's analytics router. It listens to the level events of the bus and
// to the ad manager's events, keeps the ad counters in the stored values, and
// sends named events with their parameters to the three services in a fixed
// order: product analytics (through its sink), the engine's analytics and
// attribution. It also reports the user's test groups and, once per start,
// the retention day.

#include "engine/core/Task.h"
#include "engine/scene/SingletonComponent.h"
#include "game/advertising/ImpressionData.h"
#include "game/advertising/RewardedFailedType.h"
#include "services/analytics/EventParameters.h"

#include <string>
#include <string_view>

namespace furnish {

class AmplitudeController;
template <typename T>
class ComponentType;

class GameAnalyticsController : public SingletonComponent<GameAnalyticsController> {
public:
    // Sends one event to every service; null parameters send none.
    void SendEvent(std::string_view key, const analytics::EventParameters* parameters, bool useAmplitude);
    void SetUserProperty(std::string_view key, double value);
    void SetUserProperty(std::string_view key, std::int32_t value);
    void SetUserProperty(std::string_view key, const std::string& value);
    // A revenue on product analytics: product `key`, quantity 1, price `revenue`.
    void LogRevenue(std::string_view key, double revenue);
    // Starts the product-analytics sink, then (once per start) the retention task.
    void Initialize();

    // The latencies last reported, in seconds.
    float LatencyInterstitial() const { return _latencyInterstitial; }
    float LatencyRewarded() const { return _latencyRewarded; }

    // Content fields: "_amplitude", "_logEvents".
    static void Describe(ComponentType<GameAnalyticsController>& type);

protected:
    // Subscribes the eleven handlers, in order.
    void OnBecameActive() override;
    // Removes them in the same order.
    void OnBecameInactive() override;

private:
    void SendAppsflyerEvent(std::string_view key, const analytics::EventParameters* parameters);
    // Sends "Interstitial_show" or "Video_show" with its five parameters.
    void SendAdShown(const char* eventName, std::int32_t count, const std::string& placement,
                     std::int32_t noAdsFail, std::int32_t noInternetFail, float latency);

    void OnGroupRecieved(std::string group);
    void AdvertisingManager_OnShowInterstitial(std::string placement);
    void AdvertisingManager_OnShowRewarded(std::string placement);
    void AdvertisingManager_OnInterstitialFailed(std::string placement,
                                                 Advertising::RewardedFailedType errorType);
    void AdvertisingManager_OnRewardedShowFailed(std::string placement,
                                                 Advertising::RewardedFailedType errorType);
    void AdvertisingManager_OnInterstitialPrepared(float latency);
    void AdvertisingManager_OnRewardedPrepared(float latency);
    void AdvertisingManager_OnImpressionDataRecieved(std::string placement, Advertising::ImpressionData data);
    void OnLevelStarted();
    void OnNextLevel();
    void OnConfigGroupRecieved(std::string id);

    // Subscribes (or, with false, removes) the handlers.
    void Subscribe(bool subscribe);

    // One second of game time after the start, the first run or one day check.
    Task RetentionTask();
    // Reports the retention day when it grew.
    void CheckRetention();

    Ref<AmplitudeController> _amplitude;
#ifdef NDEBUG
    bool _logEvents = false;
#else
    bool _logEvents = true;
#endif
    float _latencyRewarded = 0.0f;
    float _latencyInterstitial = 0.0f;
};

} // namespace furnish
