/*
 * Turns the manager's requests into calls on the current ad network, and the network's
 * notifications back into the mediator's own events. The handlers are attached only while the
 * component is active, so it has to be active before Initialize for the first load's outcome to be
 * heard. Interstitials run in a loop: a close, a failed show or a failed load leads to the next
 * load. A rewarded request leaves a completion and a reward flag behind for the close handler to
 * read.
 */
#include "game/advertising/IronSourceMediator.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/ads/Reachability.h"
#include "services/analytics/AnalyticsServices.h"

#include <algorithm>
#include <cmath>

namespace furnish::Advertising {

namespace {
// The back-off doubles up to 2^6 = 64 seconds.
constexpr std::int32_t MAX_BACKOFF_EXPONENT = 6;

ads::IAdNetwork& Network() {
    return ads::IAdNetwork::Current();
}
} // namespace

float IronSourceMediator::Now() {
    return static_cast<float>(Time::RealtimeSinceStartup());
}

// Judged by reachability at the moment of the failed request, not by any earlier load error.
RewardedFailedType IronSourceMediator::ReasonForMissingAd() {
    return ads::CurrentReachability() == ads::NetworkReachability::NotReachable
               ? RewardedFailedType::NoInternet
               : RewardedFailedType::NoVideoAvailable;
}

void IronSourceMediator::Initialize() {
    ads::IAdNetwork& network = Network();
    network.SetUserId(analytics::AnalyticsServices::CurrentAttribution().InstallId());
    network.Initialize(_apiKeyAndroid);
    // Rewarded ads have no load call here, so their wait is measured from this point, and later
    // from each close.
    _startLoadRewardedTime = Now();
    LoadInterstitial();
}

void IronSourceMediator::LoadInterstitial() {
    // Each attempt restarts the timer, so failed tries and back-off waits are not counted: asked
    // at 8 s, failed at 10 s, retried at 12 s and ready at 15 s reports 3 seconds, not 7.
    _startLoadInterstitialTime = Now();
    Network().LoadInterstitial();
}

void IronSourceMediator::ShowInterstitial() {
    OnTryShowInterstitial.Raise();
    if (Network().IsInterstitialReady()) {
        Network().ShowInterstitial();
        return;
    }
    OnInterstitialFailed.Raise(ReasonForMissingAd());
}

void IronSourceMediator::ShowRewarded(std::function<void(bool)> onComplete,
                                      std::function<void()> onStartShow) {
    _onRewardedShown = std::move(onComplete);
    // Cleared before the show, so a reward earned in an earlier ad cannot count for this one.
    _shouldRecieveReward = false;
    if (Network().IsRewardedVideoAvailable()) {
        Network().ShowRewardedVideo();
        if (onStartShow) {
            onStartShow();
        }
    } else {
        OnRewardedShowFailed.Raise(ReasonForMissingAd());
    }
    OnTryShowRewarded.Raise();
}

void IronSourceMediator::ShowBanner() {
    Network().DisplayBanner();
}

void IronSourceMediator::HideBanner() {
    Network().HideBanner();
}

void IronSourceMediator::LoadBanner() {
    Network().LoadBanner(ads::BannerSize::Smart, ads::BannerPosition::Bottom);
}

bool IronSourceMediator::IsInterstitialReady() const {
    return Network().IsInterstitialReady();
}

bool IronSourceMediator::IsRewardedReady() const {
    return Network().IsRewardedVideoAvailable();
}

void IronSourceMediator::OnBecameActive() {
    SubscribeNetwork(true);
}

void IronSourceMediator::OnBecameInactive() {
    SubscribeNetwork(false);
}

void IronSourceMediator::SubscribeNetwork(bool subscribe) {
    if (subscribe) {
        _subscribedNetwork = &Network();
    } else if (!_subscribedNetwork) {
        return;
    }
    ads::IAdNetwork& network = *_subscribedNetwork;
    // One list of pairs serves both directions, so a handler added below is also removed on
    // deactivation.
    auto wire = [this, subscribe](auto& event, auto handler) {
        if (subscribe) {
            event.Add(this, handler);
        } else {
            event.Remove(this, handler);
        }
    };
    wire(network.InterstitialShowSucceeded, &IronSourceMediator::InterstitialOnAdShowSucceededEvent);
    wire(network.InterstitialShowFailed, &IronSourceMediator::InterstitialOnAdShowFailedEvent);
    wire(network.InterstitialReady, &IronSourceMediator::InterstitialOnAdReadyEvent);
    wire(network.InterstitialClosed, &IronSourceMediator::InterstitialOnAdClosedEvent);
    wire(network.InterstitialLoadFailed, &IronSourceMediator::InterstitialOnAdLoadFailed);
    wire(network.RewardedVideoRewarded, &IronSourceMediator::RewardedVideoOnAdRewardedEvent);
    wire(network.RewardedVideoOpened, &IronSourceMediator::RewardedVideoOnAdOpenedEvent);
    wire(network.RewardedVideoAvailabilityChanged, &IronSourceMediator::RewardedVideoOnAdAvailable);
    wire(network.RewardedVideoClosed, &IronSourceMediator::RewardedVideoOnAdClosedEvent);
    wire(network.ImpressionSucceeded, &IronSourceMediator::ImpressionSuccessEvent);
    wire(network.BannerLoaded, &IronSourceMediator::BannerOnAdLoadedEvent);
    wire(network.BannerLoadFailed, &IronSourceMediator::BannerOnAdLoadFailedEvent);
    if (!subscribe) {
        _subscribedNetwork = nullptr;
    }
}

void IronSourceMediator::InterstitialOnAdShowSucceededEvent() {
    OnShowInterstitial.Raise();
}

void IronSourceMediator::InterstitialOnAdShowFailedEvent(std::string /*error*/) {
    LoadInterstitial();
}

void IronSourceMediator::InterstitialOnAdReadyEvent() {
    // The next failure starts the back-off again at 2 seconds.
    _interstitialRetryAttempt = 0;
    OnInterstitialPrepared.Raise(Now() - _startLoadInterstitialTime);
}

void IronSourceMediator::InterstitialOnAdClosedEvent() {
    LoadInterstitial();
    OnCloseInterstitial.Raise();
}

void IronSourceMediator::InterstitialOnAdLoadFailed(std::string /*error*/) {
    ++_interstitialRetryAttempt;
    // The count is raised first, so the first failure waits 2 seconds, the second 4, and the sixth
    // and later ones 64; the count itself goes on growing.
    const float delay =
        std::pow(2.0f, static_cast<float>(std::min(MAX_BACKOFF_EXPONENT, _interstitialRetryAttempt)));
    Invoke(&IronSourceMediator::LoadInterstitial, delay);
}

void IronSourceMediator::RewardedVideoOnAdRewardedEvent(std::string /*placement*/) {
    // Only noted here; the completion receives it at the close, so it gets true only if this ran
    // before.
    _shouldRecieveReward = true;
}

void IronSourceMediator::RewardedVideoOnAdOpenedEvent() {
    Log::Debug(">>>>>>>>>>>AD manager start show rewarded");
    OnStartShowRewarded.Raise();
}

void IronSourceMediator::RewardedVideoOnAdAvailable(bool available) {
    if (available) {
        OnRewardedPrepared.Raise(Now() - _startLoadRewardedTime);
    }
}

void IronSourceMediator::RewardedVideoOnAdClosedEvent() {
    if (_onRewardedShown) {
        // Taken out first: the completion may ask for the next rewarded ad, which stores a new one.
        std::function<void(bool)> completion = std::move(_onRewardedShown);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly and a
        // repeated close finds no completion to run. Doing this after the call would wipe a
        // completion stored by a new request.
        _onRewardedShown = nullptr;
        completion(_shouldRecieveReward);
    }
    _startLoadRewardedTime = Now();
    OnClosedRewarded.Raise();
}

void IronSourceMediator::ImpressionSuccessEvent(const ads::ImpressionRecord* record) {
    if (!record) {
        return;
    }
    ImpressionData data;
    data.AdUnitFormat = record->adUnit.value_or("");
    data.NetworkName = record->adNetwork.value_or("");
    // A missing revenue becomes 0.0, so subscribers always get a value here and cannot tell it
    // from a reported zero.
    data.PublisherRevenue = record->revenue.value_or(0.0);
    OnImpressionDataRecieved.Raise(data);
}

// Banner readiness is the remembered result of the last load notification, while the other two
// readiness queries ask the network each time. Hiding the banner does not reset it.
void IronSourceMediator::BannerOnAdLoadedEvent() {
    _isBannerReady = true;
}

void IronSourceMediator::BannerOnAdLoadFailedEvent(std::string /*error*/) {
    _isBannerReady = false;
}

void IronSourceMediator::Describe(ComponentType<IronSourceMediator>& type) {
    type.Field("_apiKeyAndroid", &IronSourceMediator::_apiKeyAndroid)
        .Field("_apiKeyIos", &IronSourceMediator::_apiKeyIos);
}

} // namespace furnish::Advertising
