#pragma once

// The product-analytics sink. It decides once per installation whether this
// device reports (a sampling switch under a master switch, with an override
// for players who bought something), starts the client when it does, and
// forwards events, revenues and user properties to it. Until it is started,
// and for good when it was not, every call is dropped.

#include "engine/content/AssetRef.h"
#include "engine/scene/Component.h"
#include "game/remotes/RemoteConfigAssets.h"
#include "services/analytics/EventParameters.h"
#include "services/analytics/ProductAnalytics.h"

#include <string>
#include <string_view>

namespace furnish {

template <typename T>
class ComponentType;

class AmplitudeController : public Component {
public:
    // The store entry that keeps the installation's sampling decision (1 or 0).
    static constexpr const char* PREFS_KEY = "amplitude_available_key";

    // Decides and, when allowed, starts the client.
    void Initialize();
    void LogEvent(std::string_view key, const analytics::EventParameters& parameters);
    void LogEvent(std::string_view key);
    void LogRevenue(std::string_view key, double value);
    void SetUserProperty(std::string_view key, bool value);
    void SetUserProperty(std::string_view key, const std::string& value);
    void SetUserProperty(std::string_view key, std::int32_t value);
    void SetUserProperty(std::string_view key, double value);

    // True once Initialize started the client.
    bool IsStarted() const { return _amplitude != nullptr; }

    // Content fields: "_apiKey", "_availableRemote", "_masterAvailableRemote", "_inappPurchaseRemote".
    static void Describe(ComponentType<AmplitudeController>& type);

private:
    void Forward(std::string_view key, const analytics::EventParameters* parameters);
    void ForwardUserProperty(std::string_view key, const analytics::UserPropertyValue& value);
    // A switch's resolved value; an unresolved one counts as off, with a log line.
    bool Resolved(const AssetRef<RemoteConfigBoolAsset>& setting, const char* name) const;

    std::string _apiKey;
    AssetRef<RemoteConfigBoolAsset> _availableRemote;
    AssetRef<RemoteConfigBoolAsset> _masterAvailableRemote;
    AssetRef<RemoteConfigBoolAsset> _inappPurchaseRemote;
    analytics::IProductAnalytics* _amplitude = nullptr;
};

} // namespace furnish
