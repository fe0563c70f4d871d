/*
 * Stands between the game and one ad mediator. InitializationTask picks the mediator named by the
 * remote config, removes those of other types and subscribes to its events. Show requests store
 * their placement and go to the mediator; its events come back through the Mediator_ handlers,
 * which add the stored placement, write a trace line and raise the manager's own events. Those
 * handlers also keep the showing flags and the cooldown time that IsInterstitialAvailable reads.
 * Until a mediator is chosen, show requests return without doing anything.
 */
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

// Cooldown ends and trace times both come from this clock, so they can be compared directly.
float AdvertisingManager::Clock() {
    return static_cast<float>(Time::RealtimeSinceStartup());
}

namespace {
// The resolved value of a remote value, absent while it is unresolved or not set in the editor.
template <typename Kind>
auto ValueOf(const AssetRef<Kind>& setting) -> std::remove_cvref_t<decltype(setting.Get()->Value())> {
    // A value can be missing in two ways: the reference has no asset, or the asset's own Value()
    // is empty. Callers see both as an empty optional.
    if (!setting.Get()) {
        return std::nullopt;
    }
    return setting.Get()->Value();
}

// One line for each class-level event the manager raises: what the game was told about its ads.
// Written before the event is raised, so that the line comes ahead of what its handlers trace.
template <typename... More>
void TraceAdEvent(std::string_view name, std::string_view placement, More&&... more) {
    // The callables in more run on this same line in argument order, after the three common
    // fields. With none given, the fold does nothing.
    TraceLine line("ad_event");
    line.Field("name", name).Field("placement", placement).Field("time", AdvertisingManager::Clock());
    (more(line), ...);
}
} // namespace

bool AdvertisingManager::IsInterstitialAvailable() const {
    // An unresolved start level blocks interstitials. With a start level of 5, level 4 is refused
    // and level 5 passes.
    const std::optional<std::int32_t> startLevel = ValueOf(_startInterstitialLevel);
    if (!startLevel || Saves::CurrentLevel().Value() < *startLevel) {
        return false;
    }
    // The clock must be strictly past the stored time: with 130 stored, a clock of exactly 130 is
    // still refused.
    if (!(_nextAvailableInterstitialTime < Clock())) {
        return false;
    }
    return !_isInterstitialShowing && !_isRewardedShowing;
}

bool AdvertisingManager::IsRewardedInterstitialAvailable() const {
    // Level, cooldown and showing flags play no part here, unlike in IsInterstitialAvailable.
    // _mediator is a bare interface pointer that cannot tell whether its component still exists,
    // so the Ref in _mediatorComponent is tested along with it, here and before the other calls to
    // the mediator.
    return _mediator && _mediatorComponent && _mediator->IsInterstitialReady();
}

void AdvertisingManager::ShowInterstitial(const std::string& placement) {
    if (!_mediator || !_mediatorComponent) {
        return;
    }
    // The mediator's events carry no placement, so the handlers read it from here; it has to be
    // stored before the ad is shown.
    _interstitialPlacement = placement;
    // Evaluated once, so the traced answer and the decision below cannot differ.
    const bool allowed = IsInterstitialAvailable();
    TraceLine("interstitial_gate")
        .Field("placement", placement)
        .Field("allowed", allowed)
        .Field("level", Saves::CurrentLevel().Value())
        .Field("time", Clock())
        .Field("next_available", _nextAvailableInterstitialTime);
    if (allowed) {
        HideBanner();
        _mediator->ShowInterstitial();
    }
}

void AdvertisingManager::ShowRewardedInterstitial(const std::string& placement,
                                                  std::function<void()> onComplete) {
    // When no interstitial is ready, onComplete is dropped without being called.
    if (!IsRewardedInterstitialAvailable()) {
        return;
    }
    // Stored before the show call because Mediator_OnCloseInterstitial takes it from here. It runs
    // when the interstitial closes.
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
    // The completion may run after this manager is gone. Holding a Ref instead of this lets the
    // caller's onComplete still get its result, while the cooldown step is skipped.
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

// An ad closed without a reward leaves the interstitial cooldown as it was. With a reward at time
// 100 and a cooldown of 30, interstitials wait until after 130; the new time replaces the old one.
void AdvertisingManager::RewardStep(bool rewarded) {
    if (rewarded) {
        _nextAvailableInterstitialTime =
            Clock() + CooldownSeconds(_afterRewardedCooldown, "_afterRewardedCooldown");
    }
}

void AdvertisingManager::ShowBanner() {
    if (!_mediator || !_mediatorComponent) {
        return;
    }
    // An unresolved availability value counts as off.
    if (!ValueOf(_bannerAvailabilityConfig).value_or(false)) {
        return;
    }
    // Only the presence of the start level is asked for; the level is not compared with it.
    if (!ValueOf(_bannerStartLevelConfig)) {
        return;
    }
    if (_mediator->IsBannerReady()) {
        _mediator->ShowBanner();
    } else {
        // This only asks for a load; the method does not wait for the banner to be ready.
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
    const std::optional<std::string> wantedType = ValueOf(_mediatorType);
    // Points into wantedType, which must therefore stay alive for the rest of the task.
    const std::string* wanted = wantedType ? &*wantedType : nullptr;
    IAdMediator* chosen = nullptr;
    for (IAdMediator* mediator : mediators) {
        // The first exact match wins. An unresolved type matches nothing, and the task then ends
        // in the warning below.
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
        // Compares the actual classes, so a second mediator of the chosen class is kept. The
        // dynamic_cast is needed because the list holds IAdMediator pointers while Destroy is
        // given a Component.
        if (typeid(*mediator) != typeid(*chosen)) {
            Destroy(dynamic_cast<Component*>(mediator));
        }
    }
    _mediator = chosen;
    _mediatorComponent = Ref<Component>(dynamic_cast<Component*>(chosen));
    TraceLine("ad_mediator").Field("chosen", chosen->MediatorTypeName());
    // The relays are added after this call, so an event the mediator raises inside Initialize is
    // not passed on.
    _mediator->Initialize();
    SubscribeRelays(true);
}

void AdvertisingManager::SubscribeRelays(bool subscribe) {
    IAdMediator& mediator = *_mediator;
    // One list serves both adding and removing, so the two cannot drift apart. A new relay needs
    // one wire call below. _mediator must not be null here.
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
    // SubscribeRelays dereferences the mediator, so detaching is skipped when none was chosen or
    // its component is gone.
    if (_mediator && _mediatorComponent) {
        SubscribeRelays(false);
    }
}

// Without a resolved value the asset's default is used, with a warning on each such call. std::get
// requires that default to hold an int32 and throws otherwise. Without an asset the result is 0,
// and interstitials are allowed again as soon as the clock moves on.
float AdvertisingManager::CooldownSeconds(const AssetRef<RemoteConfigIntAsset>& setting,
                                          const char* name) const {
    if (const std::optional<std::int32_t> seconds = ValueOf(setting)) {
        return static_cast<float>(*seconds);
    }
    // Unresolved at an ad's close (the start-up did not list it): the editor default is the value the
    // game was tuned with, so the cooldown still holds.
    const std::int32_t fallback = setting.Get() ? std::get<std::int32_t>(setting.Get()->DefaultValue()) : 0;
    Log::Warning("'{}': {} has no value at an ad's close; using its default of {} s", Owner().Path(), name,
                 fallback);
    return static_cast<float>(fallback);
}

void AdvertisingManager::Mediator_OnImpressionDataRecieved(ImpressionData data) {
    // An impression does not say which request it belongs to, so a stored rewarded placement is
    // taken first, then an interstitial one, then empty text. Because the last branch is a
    // temporary, the expression yields a copy, and the reference keeps it alive even if the
    // members are cleared meanwhile.
    const std::string& placement = !_rewardedPlacement.empty()       ? _rewardedPlacement
                                   : !_interstitialPlacement.empty() ? _interstitialPlacement
                                                                     : std::string();
    TraceAdEvent("OnImpressionDataRecieved", placement, [&data](TraceLine& line) {
        line.Field("network", data.NetworkName)
            .Field("format", data.AdUnitFormat)
            .Field("revenue", data.PublisherRevenue.value_or(0.0));
    });
    // data is moved away here, so the trace above has to read it first.
    OnImpressionDataRecieved.Raise(placement, std::move(data));
}

void AdvertisingManager::Mediator_OnRewardedShowFailed(RewardedFailedType errorType) {
    TraceAdEvent("OnRewardedShowFailed", _rewardedPlacement,
                 [errorType](TraceLine& line) { line.Field("reason", RewardedFailedTypeName(errorType)); });
    OnRewardedShowFailed.Raise(_rewardedPlacement, errorType);
}

void AdvertisingManager::Mediator_OnInterstitialFailed(RewardedFailedType errorType) {
    TraceAdEvent("OnInterstitialFailed", _interstitialPlacement,
                 [errorType](TraceLine& line) { line.Field("reason", RewardedFailedTypeName(errorType)); });
    OnInterstitialFailed.Raise(_interstitialPlacement, errorType);
}

void AdvertisingManager::Mediator_OnTryShowInterstitial() {
    TraceAdEvent("OnTryShowInterstitial", _interstitialPlacement);
    OnTryShowInterstitial.Raise(_interstitialPlacement);
}

void AdvertisingManager::Mediator_OnShowInterstitial() {
    // Set before the event, so a listener that asks IsInterstitialAvailable already gets false.
    _isInterstitialShowing = true;
    TraceAdEvent("OnShowInterstitial", _interstitialPlacement);
    OnShowInterstitial.Raise(_interstitialPlacement);
}

void AdvertisingManager::Mediator_OnTryShowRewarded() {
    TraceAdEvent("OnTryShowRewarded", _rewardedPlacement);
    OnTryShowRewarded.Raise(_rewardedPlacement);
}

void AdvertisingManager::Mediator_OnStartShowRewarded() {
    _isRewardedShowing = true;
    TraceAdEvent("OnStartShowRewarded", _rewardedPlacement);
    OnStartShowRewarded.Raise(_rewardedPlacement);
}

// Loading is not tied to a placement, so the trace line carries an empty one and the event passes
// just the latency.
void AdvertisingManager::Mediator_OnInterstitialPrepared(float latency) {
    TraceAdEvent("OnInterstitialPrepared", "",
                 [latency](TraceLine& line) { line.Field("latency", latency); });
    OnInterstitialPrepared.Raise(latency);
}

void AdvertisingManager::Mediator_OnRewardedPrepared(float latency) {
    TraceAdEvent("OnRewardedPrepared", "", [latency](TraceLine& line) { line.Field("latency", latency); });
    OnRewardedPrepared.Raise(latency);
}

void AdvertisingManager::Mediator_OnCloseInterstitial() {
    // Set before the callback and the event, so both they and the trace line see the new cooldown
    // end.
    _nextAvailableInterstitialTime =
        Clock() + CooldownSeconds(_afterInterstitialCooldown, "_afterInterstitialCooldown");
    if (_onRewardedInterstitialCallback) {
        // Moved out and cleared before the call, so it runs once and a callback that stores a new
        // one does not have it wiped afterwards. The explicit nullptr is needed because a
        // moved-from std::function is not guaranteed to be empty.
        std::function<void()> callback = std::move(_onRewardedInterstitialCallback);
        _onRewardedInterstitialCallback = nullptr;
        callback();
    }
    TraceAdEvent("OnCloseInterstitial", _interstitialPlacement,
                 [this](TraceLine& line) { line.Field("next_available", _nextAvailableInterstitialTime); });
    OnCloseInterstitial.Raise(_interstitialPlacement);
    // Cleared after the event, so interstitials still count as unavailable while the listeners
    // run. The placement goes last because the trace and the event both use it.
    _isInterstitialShowing = false;
    _interstitialPlacement.clear();
}

void AdvertisingManager::Mediator_OnClosedRewarded() {
    // No cooldown is started here: that is done in RewardStep, from the completion given to
    // ShowRewarded. next_available is the time stored at this moment.
    TraceAdEvent("OnCloseRewarded", _rewardedPlacement,
                 [this](TraceLine& line) { line.Field("next_available", _nextAvailableInterstitialTime); });
    OnCloseRewarded.Raise(_rewardedPlacement);
    _isRewardedShowing = false;
    _rewardedPlacement.clear();
}

void AdvertisingManager::Describe(ComponentType<AdvertisingManager>& type) {
    type.Field("_startInterstitialLevel", &AdvertisingManager::_startInterstitialLevel)
        .Field("_afterInterstitialCooldown", &AdvertisingManager::_afterInterstitialCooldown)
        .Field("_afterRewardedCooldown", &AdvertisingManager::_afterRewardedCooldown)
        .Field("_bannerAvailabilityConfig", &AdvertisingManager::_bannerAvailabilityConfig)
        .Field("_bannerStartLevelConfig", &AdvertisingManager::_bannerStartLevelConfig)
        .Field("_mediatorType", &AdvertisingManager::_mediatorType);
}

// Empties the events' listener lists so that listeners from one test do not carry over into the
// next. An event added to the manager needs its own line here.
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
