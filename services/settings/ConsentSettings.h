#pragma once

// The consent gate's settings: the ad service's consent-configuration host
// and the privacy-policy address the consent screen opens.

#include "engine/core/Result.h"
#include "services/settings/AddressFields.h"
#include "services/settings/SettingsFields.h"

#include <string>
#include <string_view>

namespace furnish {

struct ConsentSettings {
    static constexpr std::string_view SECTION = "consent";
    // "https://host[:port]"; the endpoint's path is the game's own. Empty: no endpoint, so the
    // check fails and consent is asked.
    std::string host;
    std::string privacyPolicyUrl = "https://furnish.example/privacy";

    void Describe(SettingsFields& fields) {
        fields("host", host);
        fields("privacyPolicyUrl", privacyPolicyUrl);
    }
    Result<void> Check() const {
        if (Result<void> checked = CheckHostField("host", host); !checked) {
            return checked;
        }
        return CheckAddressField("privacyPolicyUrl", privacyPolicyUrl);
    }
};

} // namespace furnish
