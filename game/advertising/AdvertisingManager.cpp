#include "game/advertising/AdvertisingManager.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "game/persistence/Saves.h"

#include <typeinfo>
#include <vector>

namespace furnish::Advertising {

float AdvertisingManager::Now() {
    return static_cast<float>(Time::RealtimeSinceStartup());
}

void AdvertisingManager::SetTunables(const Tunables& tunables) {
    _startInterstitialLevel = tunables.startInterstitialLevel;
    _afterInterstitialCooldown = tunables.afterInterstitialCooldown;
    _afterRewardedCooldown = tunables.afterRewardedCooldown;
    _bannerAvailabilityConfig = tunables.bannerAvailabilityConfig;
    _bannerStartLevelConfig = tunables.bannerStartLevelConfig;
    _mediatorType = tunables.mediatorType;
}

bool AdvertisingManager::IsInterstitialAvailable() const {
    if (!_startInterstitialLevel || !_startInterstitialLevel->Value() ||
        Saves::CurrentLevel().Value() < *_startInterstitialLevel->Value()) {
        return false;
    }
    if (!(_nextAvailableInterstitialTime < Now())) {
        return false;
    }
    return !_isInterstitialShowing && !_isRewardedShowing;
}

bool AdvertisingManager::IsRewardedInterstitialAvailable() const {
    return _mediator && _mediatorComponent && _mediator->IsInterstitialReady();
}

void AdvertisingManager::ShowInterstitial(const std::string& placement) {
    if (!_mediator || !_mediatorComponent) {
        return;
    }
    _interstitialPlacement = placement;
    const bool allowed = IsInterstitialAvailable();
    TraceLine("interstitial_gate").Field("placement", placement).Field("allowed", allowed);
    if (allowed) {
        HideBanner();
        _mediator->ShowInterstitial();
    }
}

void AdvertisingManager::ShowRewardedInterstitial(const std::string& placement,
                                                  std::function<void()> onComplete) {
    if (!IsRewardedInterstitialAvailable()) {
        return;
    }
    _onRewardedInterstitialCallback = std::move(onComplete);
    _interstitialPlacement = placement;
    HideBanner();
    _mediator->ShowInterstitial();
}

void AdvertisingManager::ShowRewarded(const std::string& placement, std::function<void(bool)> onComplete,
                                      std::function<void()> onStartShow) {
    if (!_mediator || !_mediatorComponent) {
        return;
    }
    _rewardedPlacement = placement;
    Ref<AdvertisingManager> self(this);
    auto completion = [self, onComplete = std::move(onComplete)](bool rewarded) {
        if (onComplete) {
            onComplete(rewarded);
        }
        if (AdvertisingManager* manager = self.Get()) {
            manager->RewardStep(rewarded);
        }
    };
    HideBanner();
    _mediator->ShowRewarded(std::move(completion), std::move(onStartShow));
}

void AdvertisingManager::RewardStep(bool rewarded) {
    if (rewarded) {
        _nextAvailableInterstitialTime =
            Now() + CooldownSeconds(_afterRewardedCooldown, "_afterRewardedCooldown");
    }
}

void AdvertisingManager::ShowBanner() {
    if (!_mediator || !_mediatorComponent) {
        return;
    }
    if (!_bannerAvailabilityConfig || !_bannerAvailabilityConfig->Value() ||
        !*_bannerAvailabilityConfig->Value()) {
        return;
    }
    // Only the presence of the start level is asked for; the level is not compared with it.
    if (!_bannerStartLevelConfig || !_bannerStartLevelConfig->Value()) {
        return;
    }
    if (_mediator->IsBannerReady()) {
        _mediator->ShowBanner();
    } else {
        _mediator->LoadBanner();
    }
}

void AdvertisingManager::HideBanner() {
    if (_mediator && _mediatorComponent) {
        _mediator->HideBanner();
    }
}

void AdvertisingManager::Initialize() {
    StartTask(InitializationTask());
}

Task AdvertisingManager::InitializationTask() {
    bool ready = true;
    co_await WaitUntil([&ready] { return ready; });

    std::vector<IAdMediator*> mediators;
    Owner().GetComponents(mediators);
    const std::string* wanted = _mediatorType && _mediatorType->Value() ? &*_mediatorType->Value() : nullptr;
    IAdMediator* chosen = nullptr;
    for (IAdMediator* mediator : mediators) {
        if (wanted && mediator->MediatorTypeName() == *wanted) {
            chosen = mediator;
            break;
        }
    }
    if (!chosen) {
        // Nothing is destroyed or started: the manager stays without a mediator and shows no ads.
        Log::Warning("'{}': no ad mediator is named '{}'; ads are off for this run", Owner().Path(),
                     wanted ? *wanted : std::string("(the mediator type is not resolved)"));
        TraceLine("ad_mediator").Field("chosen", "").Field("wanted", wanted ? *wanted : std::string());
        co_return;
    }
    for (IAdMediator* mediator : mediators) {
        if (typeid(*mediator) != typeid(*chosen)) {
            Destroy(dynamic_cast<Component*>(mediator));
        }
    }
    _mediator = chosen;
    _mediatorComponent = Ref<Component>(dynamic_cast<Component*>(chosen));
    TraceLine("ad_mediator").Field("chosen", chosen->MediatorTypeName());
    _mediator->Initialize();
    SubscribeRelays(true);
}

void AdvertisingManager::SubscribeRelays(bool subscribe) {
    IAdMediator& mediator = *_mediator;
    auto wire = [this, subscribe](auto& event, auto handler) {
        if (subscribe) {
            event.Add(this, handler);
        } else {
            event.Remove(this, handler);
        }
    };
    wire(mediator.OnImpressionDataRecieved, &AdvertisingManager::Mediator_OnImpressionDataRecieved);
    wire(mediator.OnRewardedShowFailed, &AdvertisingManager::Mediator_OnRewardedShowFailed);
    wire(mediator.OnInterstitialFailed, &AdvertisingManager::Mediator_OnInterstitialFailed);
    wire(mediator.OnTryShowInterstitial, &AdvertisingManager::Mediator_OnTryShowInterstitial);
    wire(mediator.OnShowInterstitial, &AdvertisingManager::Mediator_OnShowInterstitial);
    wire(mediator.OnTryShowRewarded, &AdvertisingManager::Mediator_OnTryShowRewarded);
    wire(mediator.OnStartShowRewarded, &AdvertisingManager::Mediator_OnStartShowRewarded);
    wire(mediator.OnInterstitialPrepared, &AdvertisingManager::Mediator_OnInterstitialPrepared);
    wire(mediator.OnRewardedPrepared, &AdvertisingManager::Mediator_OnRewardedPrepared);
    wire(mediator.OnCloseInterstitial, &AdvertisingManager::Mediator_OnCloseInterstitial);
    wire(mediator.OnClosedRewarded, &AdvertisingManager::Mediator_OnClosedRewarded);
}

void AdvertisingManager::OnBecameInactive() {
    if (_mediator && _mediatorComponent) {
        SubscribeRelays(false);
    }
}

float AdvertisingManager::CooldownSeconds(const RemoteConfigInt* setting, const char* name) const {
    if (setting && setting->Value()) {
        return static_cast<float>(*setting->Value());
    }
    // Unresolved at an ad's close (the start-up did not list it): the editor default is the value the
    // game was tuned with, so the cooldown still holds.
    const std::int32_t fallback = setting ? setting->DefaultValue() : 0;
    Log::Warning("'{}': {} has no value at an ad's close; using its default of {} s", Owner().Path(), name,
                 fallback);
    return static_cast<float>(fallback);
}

void AdvertisingManager::Mediator_OnImpressionDataRecieved(ImpressionData data) {
    const std::string& placement = !_rewardedPlacement.empty()       ? _rewardedPlacement
                                   : !_interstitialPlacement.empty() ? _interstitialPlacement
                                                                     : std::string();
    OnImpressionDataRecieved.Raise(placement, std::move(data));
}

void AdvertisingManager::Mediator_OnRewardedShowFailed(RewardedFailedType errorType) {
    OnRewardedShowFailed.Raise(_rewardedPlacement, errorType);
}

void AdvertisingManager::Mediator_OnInterstitialFailed(RewardedFailedType errorType) {
    OnInterstitialFailed.Raise(_interstitialPlacement, errorType);
}

void AdvertisingManager::Mediator_OnTryShowInterstitial() {
    OnTryShowInterstitial.Raise(_interstitialPlacement);
}

void AdvertisingManager::Mediator_OnShowInterstitial() {
    _isInterstitialShowing = true;
    OnShowInterstitial.Raise(_interstitialPlacement);
}

void AdvertisingManager::Mediator_OnTryShowRewarded() {
    OnTryShowRewarded.Raise(_rewardedPlacement);
}

void AdvertisingManager::Mediator_OnStartShowRewarded() {
    _isRewardedShowing = true;
    OnStartShowRewarded.Raise(_rewardedPlacement);
}

void AdvertisingManager::Mediator_OnInterstitialPrepared(float latency) {
    OnInterstitialPrepared.Raise(latency);
}

void AdvertisingManager::Mediator_OnRewardedPrepared(float latency) {
    OnRewardedPrepared.Raise(latency);
}

void AdvertisingManager::Mediator_OnCloseInterstitial() {
    _nextAvailableInterstitialTime =
        Now() + CooldownSeconds(_afterInterstitialCooldown, "_afterInterstitialCooldown");
    if (_onRewardedInterstitialCallback) {
        std::function<void()> callback = std::move(_onRewardedInterstitialCallback);
        _onRewardedInterstitialCallback = nullptr;
        callback();
    }
    OnCloseInterstitial.Raise(_interstitialPlacement);
    _isInterstitialShowing = false;
    _interstitialPlacement.clear();
}

void AdvertisingManager::Mediator_OnClosedRewarded() {
    OnCloseRewarded.Raise(_rewardedPlacement);
    _isRewardedShowing = false;
    _rewardedPlacement.clear();
}

void AdvertisingManager::ClearEventsForTesting() {
    OnImpressionDataRecieved.Clear();
    OnRewardedShowFailed.Clear();
    OnInterstitialFailed.Clear();
    OnTryShowInterstitial.Clear();
    OnShowInterstitial.Clear();
    OnCloseInterstitial.Clear();
    OnTryShowRewarded.Clear();
    OnStartShowRewarded.Clear();
    OnCloseRewarded.Clear();
    OnInterstitialPrepared.Clear();
    OnRewardedPrepared.Clear();
}

} // namespace furnish::Advertising
