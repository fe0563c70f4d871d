/*
 * Gates and feeds one product-analytics client. Initialize runs the checks and sets _amplitude
 * when they pass; Forward, ForwardUserProperty and LogRevenue test that pointer first, so calls
 * made earlier are lost, not queued. The LogEvent and SetUserProperty overloads funnel into the
 * two forwarding methods, which write a trace line and then call the client. The sampling decision
 * sits in the key-value store and outlasts the run, while the switches are read from the remote
 * settings.
 */
#include "game/analytics/AmplitudeController.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"
#include "engine/storage/KeyValueStore.h"
#include "game/persistence/Saves.h"
#include "services/analytics/AnalyticsServices.h"

namespace furnish {

namespace {
// Null gives an empty list, so an event without parameters still has the trace field. Key "count"
// with text "3" becomes "count=3".
std::vector<std::string> TraceParameters(const analytics::EventParameters* parameters) {
    std::vector<std::string> listed;
    if (parameters) {
        for (const analytics::EventParameter& parameter : *parameters) {
            listed.push_back(parameter.key + "=" + analytics::ParameterText(parameter.value));
        }
    }
    return listed;
}
} // namespace

bool AmplitudeController::Resolved(const AssetRef<RemoteConfigBoolAsset>& setting, const char* name) const {
    // Asks whether a value exists, not whether it is true: a switch resolved to false returns here
    // without the warning.
    if (setting.Get() && setting.Get()->Value()) {
        return *setting.Get()->Value();
    }
    Log::Warning("'{}': {} has no value when the product-analytics sink starts; taken as off", Owner().Path(),
                 name);
    return false;
}

void AmplitudeController::Initialize() {
    // Checked before the store is touched, so a start with the master switch off leaves the
    // sampling decision open.
    if (!Resolved(_masterAvailableRemote, "_masterAvailableRemote")) {
        TraceLine("analytics_sink")
            .Field("sink", "amplitude")
            .Field("started", false)
            .Field("reason", "master off");
        return;
    }
    KeyValueStore& store = KeyValueStore::Current();
    if (!store.HasKey(PREFS_KEY)) {
        // The decision is made once for the installation; an unresolved switch must not make it.
        if (_availableRemote.Get() && _availableRemote.Get()->Value()) {
            store.SetInt(PREFS_KEY, *_availableRemote.Get()->Value() ? 1 : 0);
        } else {
            Log::Warning("'{}': _availableRemote has no value; the sampling decision waits for a later start",
                         Owner().Path());
        }
    }
    // A missing entry reads as 0, so an undecided installation is treated like one decided
    // against. With 0 stored, a completed purchase and the purchase switch on still start the
    // client; with 1 stored neither is looked at. The override is not written back, so a later
    // start checks it again.
    if (store.GetInt(PREFS_KEY, 0) <= 0) {
        if (Saves::IsPurchaseCompleted().Value() <= 0 ||
            !Resolved(_inappPurchaseRemote, "_inappPurchaseRemote")) {
            TraceLine("analytics_sink")
                .Field("sink", "amplitude")
                .Field("started", false)
                .Field("reason", "not sampled");
            return;
        }
    }
    // Keeps only the address, without ownership. From here on IsStarted returns true.
    _amplitude = &analytics::AnalyticsServices::CurrentProduct();
    _amplitude->EnableLogging(true);
    _amplitude->Initialize(_apiKey);
    TraceLine("analytics_sink").Field("sink", "amplitude").Field("started", true);
}

void AmplitudeController::Forward(std::string_view key, const analytics::EventParameters* parameters) {
    if (!_amplitude) {
        return;
    }
    TraceLine("analytics")
        .Field("sink", "amplitude")
        .Field("name", key)
        .Field("parameters", TraceParameters(parameters));
    _amplitude->LogEvent(key, parameters);
}

void AmplitudeController::LogEvent(std::string_view key, const analytics::EventParameters& parameters) {
    Forward(key, &parameters);
}

void AmplitudeController::LogEvent(std::string_view key) {
    // Null reaches the client as "no parameters", distinct from a reference to an empty list.
    Forward(key, nullptr);
}

void AmplitudeController::LogRevenue(std::string_view key, double value) {
    if (!_amplitude) {
        return;
    }
    TraceLine("analytics").Field("sink", "amplitude").Field("revenue", key).Field("price", value);
    // The 1 is the quantity, so value is the price of one unit.
    _amplitude->LogRevenue(key, 1, value);
}

void AmplitudeController::ForwardUserProperty(std::string_view key,
                                              const analytics::UserPropertyValue& value) {
    if (!_amplitude) {
        return;
    }
    TraceLine("analytics")
        .Field("sink", "amplitude")
        .Field("user_property", key)
        .Field("value", analytics::UserPropertyText(value));
    _amplitude->SetUserProperty(key, value);
}

void AmplitudeController::SetUserProperty(std::string_view key, bool value) {
    ForwardUserProperty(key, value);
}

// Pass a std::string: a bare string literal would convert to bool and pick that overload instead.
void AmplitudeController::SetUserProperty(std::string_view key, const std::string& value) {
    ForwardUserProperty(key, value);
}

void AmplitudeController::SetUserProperty(std::string_view key, std::int32_t value) {
    ForwardUserProperty(key, value);
}

void AmplitudeController::SetUserProperty(std::string_view key, double value) {
    ForwardUserProperty(key, value);
}

// _amplitude is left out because Initialize sets it at run time.
void AmplitudeController::Describe(ComponentType<AmplitudeController>& type) {
    type.Field("_apiKey", &AmplitudeController::_apiKey)
        .Field("_availableRemote", &AmplitudeController::_availableRemote)
        .Field("_masterAvailableRemote", &AmplitudeController::_masterAvailableRemote)
        .Field("_inappPurchaseRemote", &AmplitudeController::_inappPurchaseRemote);
}

} // namespace furnish
