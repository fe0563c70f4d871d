/*
 * Plays the part of an ad network on a clock moved only by Tick. A load request draws its end time
 * and its outcome at once and waits in an optional; Tick later ends it, sets the ready flag and
 * raises the notification. Interstitials and banners load on request, whereas rewarded ads keep
 * themselves loading from Initialize on. One screen slot serves both full-screen kinds, so neither
 * can open over the other. The draws share one generator, so the order of calls decides what a
 * given seed produces.
 */
#include "services/ads/SimulatedAdNetwork.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "services/ads/Reachability.h"

#include <algorithm>
#include <chrono>

namespace furnish::ads {

namespace {
// The placement name a rewarded ad reports its reward with.
constexpr const char* REWARD_PLACEMENT = "DefaultRewardedVideo";

void TraceNotification(std::string_view notification) {
    TraceLine("ad_network").Field("notification", notification);
}

// A load needs the network when it ends, as a real one does to fetch its ad.
bool Online() {
    return CurrentReachability() != NetworkReachability::NotReachable;
}
} // namespace

// The seed is read from _settings because the parameter has been moved from by then; this needs
// _settings to stay declared before _random.
SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings)
    : _settings(std::move(settings)),
      _random(_settings.seed != 0
                  ? _settings.seed
                  : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
}

// The draw lies in [0, 1), so a probability of 0 never succeeds and 1 always does.
bool SimulatedAdNetwork::Chance(double probability) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(_random) < probability;
}

// The outcome is drawn now with the current fill rate, so a later SetFillRate leaves this load as
// it is.
SimulatedAdNetwork::PendingLoad SimulatedAdNetwork::StartLoad() {
    // The bounds are put in order here as well, because a distribution whose lower bound exceeds
    // its upper one is undefined.
    const double low = std::max(0.0, _settings.minLatencySeconds);
    const double high = std::max(low, _settings.maxLatencySeconds);
    // The distribution leaves out its upper bound; moving that one step up lets the maximum itself
    // be drawn and keeps the range from being empty when both bounds are equal.
    const double latency =
        std::uniform_real_distribution<double>(low, std::nextafter(high, high + 1.0))(_random);
    return PendingLoad{_now + latency, Chance(_settings.fillRate)};
}

void SimulatedAdNetwork::StartRewardedLoad(double delay) {
    _rewardedLoad = StartLoad();
    // The delay comes on top of the latency: at time 10, a latency of 1.2 and a delay of 5 end the
    // load at 16.2.
    _rewardedLoad->endsAt += delay;
}

void SimulatedAdNetwork::Initialize(std::string_view appKey) {
    if (_initialized) {
        // A second call must not start another rewarded load over the one under way.
        return;
    }
    _initialized = true;
    // The key is the application's; it has no business in a log.
    Log::Info("ad network: initialised (simulated, {} app key, fill rate {})", appKey.empty() ? "no" : "an",
              _settings.fillRate);
    TraceNotification("initialised");
    // Rewarded ads load by themselves once the network runs.
    StartRewardedLoad(0.0);
}

void SimulatedAdNetwork::LoadInterstitial() {
    // A request during a load is dropped, so the load keeps its first end time and raises one
    // result.
    if (_interstitialLoad) {
        return;
    }
    _interstitialLoad = StartLoad();
    if (!_initialized) {
        // The load still runs its latency and then fails in Tick, so the caller hears of it
        // through the usual notification.
        _interstitialLoad->filled = false;
    }
}

void SimulatedAdNetwork::ShowInterstitial() {
    if (!_interstitialReady || _screenAd != ScreenAdKind::None) {
        TraceNotification("interstitial_show_failed");
        InterstitialShowFailed.Raise(_interstitialReady ? "another ad is on screen"
                                                        : "no interstitial loaded");
        return;
    }
    // The state changes before the notifications, so a handler that asks finds the ad on screen
    // and the loaded one used up.
    _interstitialReady = false;
    _screenAd = ScreenAdKind::Interstitial;
    TraceLine("ad_overlay").Field("shown", "interstitial");
    TraceNotification("interstitial_show_succeeded");
    InterstitialShowSucceeded.Raise();
    ReportImpression("interstitial");
}

void SimulatedAdNetwork::ShowRewardedVideo() {
    if (!_rewardedAvailable || _screenAd != ScreenAdKind::None) {
        // Unlike an interstitial, a refused rewarded ad raises no notification.
        return;
    }
    _rewardedAvailable = false;
    _screenAd = ScreenAdKind::Rewarded;
    // Opened at time 7 with a countdown of 5, the ad pays in the first Tick at 12 or later.
    _rewardedPaysAt = _now + _settings.rewardedCountdownSeconds;
    _rewardPaid = false;
    TraceLine("ad_overlay").Field("shown", "rewarded");
    TraceNotification("rewarded_opened");
    RewardedVideoOpened.Raise();
    TraceNotification("rewarded_availability_false");
    RewardedVideoAvailabilityChanged.Raise(false);
    ReportImpression("rewarded_video");
}

void SimulatedAdNetwork::ReportImpression(std::string_view adUnit) {
    ImpressionRecord record;
    // Each field has its own draw, made whether or not the others are kept, so an impression takes
    // three draws from the generator. The placement, ab and auctionId fields stay empty.
    if (!Chance(_settings.missingFieldRate)) {
        record.adUnit = std::string(adUnit);
    }
    if (!Chance(_settings.missingFieldRate)) {
        record.adNetwork = _settings.networkName;
    }
    if (!Chance(_settings.missingFieldRate)) {
        record.revenue = _settings.impressionRevenue;
    }
    record.country = "ZZ";
    TraceLine("ad_network")
        .Field("notification", "impression_succeeded")
        .Field("ad_unit", record.adUnit.value_or(""))
        .Field("ad_network", record.adNetwork.value_or(""))
        .Field("has_revenue", record.revenue.has_value());
    // The record is a local, so a handler must copy what it wants to keep beyond the call.
    ImpressionSucceeded.Raise(&record);
}

double SimulatedAdNetwork::ScreenAdSecondsLeft() const {
    if (_screenAd != ScreenAdKind::Rewarded || _rewardPaid) {
        return 0.0;
    }
    // With payment due at 12 and the last Tick at 9.5 this gives 2.5; it does not move between
    // ticks.
    return std::max(0.0, _rewardedPaysAt - _now);
}

void SimulatedAdNetwork::CloseScreenAd() {
    if (_screenAd == ScreenAdKind::Interstitial) {
        _screenAd = ScreenAdKind::None;
        TraceLine("ad_overlay").Field("closed", "interstitial");
        TraceNotification("interstitial_closed");
        InterstitialClosed.Raise();
    } else if (_screenAd == ScreenAdKind::Rewarded && _rewardPaid) {
        // Reached only once the reward is paid; an earlier close falls through both branches and
        // the ad stays up.
        _screenAd = ScreenAdKind::None;
        TraceLine("ad_overlay").Field("closed", "rewarded");
        TraceNotification("rewarded_closed");
        RewardedVideoClosed.Raise();
        // The next rewarded ad starts loading only after this one closes, timed from the last
        // Tick.
        StartRewardedLoad(0.0);
    }
}

void SimulatedAdNetwork::LoadBanner(BannerSize /*size*/, BannerPosition /*position*/) {
    if (!_bannerLoad) {
        _bannerLoad = StartLoad();
    }
}

void SimulatedAdNetwork::DisplayBanner() {
    // A banner must have loaded first; a call made too early is not remembered and has to be
    // repeated after BannerLoaded.
    if (_bannerReady && !_bannerShown) {
        _bannerShown = true;
        TraceLine("ad_overlay").Field("shown", "banner");
    }
}

void SimulatedAdNetwork::HideBanner() {
    if (_bannerShown) {
        _bannerShown = false;
        TraceLine("ad_overlay").Field("closed", "banner");
    }
}

void SimulatedAdNetwork::Tick(double now) {
    // Set before any load ends, because loads started by handlers or by the retry below are timed
    // from it.
    _now = now;
    if (_interstitialLoad && now >= _interstitialLoad->endsAt) {
        const bool online = Online();
        const bool filled = _interstitialLoad->filled && online;
        // Cleared before the notification, so a handler can ask for the next interstitial at once;
        // LoadInterstitial would otherwise drop the request.
        _interstitialLoad.reset();
        if (filled) {
            _interstitialReady = true;
            TraceNotification("interstitial_ready");
            InterstitialReady.Raise();
        } else {
            TraceNotification("interstitial_load_failed");
            InterstitialLoadFailed.Raise(!_initialized ? "not initialised"
                                         : !online     ? "no network"
                                                       : "no fill");
        }
    }
    if (_rewardedLoad && now >= _rewardedLoad->endsAt) {
        const bool filled = _rewardedLoad->filled && Online();
        _rewardedLoad.reset();
        if (filled) {
            _rewardedAvailable = true;
            TraceNotification("rewarded_availability_true");
            RewardedVideoAvailabilityChanged.Raise(true);
        } else {
            // An unfilled rewarded load raises nothing and simply starts over, so attempts go on
            // until one is filled.
            StartRewardedLoad(_settings.rewardedRetrySeconds);
        }
    }
    if (_bannerLoad && now >= _bannerLoad->endsAt) {
        // A banner asked for before Initialize can still fill if the network is running by the
        // time its load ends.
        const bool filled = _bannerLoad->filled && _initialized && Online();
        _bannerLoad.reset();
        _bannerReady = filled;
        TraceNotification(filled ? "banner_loaded" : "banner_load_failed");
        if (filled) {
            BannerLoaded.Raise();
        } else {
            BannerLoadFailed.Raise("no fill");
        }
    }
    if (_screenAd == ScreenAdKind::Rewarded && !_rewardPaid && now >= _rewardedPaysAt) {
        // Set before the notification, so the reward is raised once per ad and a handler may
        // already close it.
        _rewardPaid = true;
        TraceNotification("rewarded_rewarded");
        RewardedVideoRewarded.Raise(REWARD_PLACEMENT);
    }
}

} // namespace furnish::ads
