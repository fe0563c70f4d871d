/*
 * Validates the two clients' sections: the host first, then the section's own field, then the
 * retry limits, returning the first failure.
 */
#include "services/settings/RemoteServiceSettings.h"

#include "services/settings/AddressFields.h"

#include <cctype>

namespace furnish {

Result<void> RemoteSettingsServiceSettings::Check() const {
    if (Result<void> checked = CheckHostField("host", host); !checked) {
        return checked;
    }
    // The path is appended directly to a host that has no trailing '/', so it must bring its own.
    if (path.empty() || path.front() != '/') {
        return Failure{"path must begin with '/'"};
    }
    return retry.Check();
}

Result<void> RemoteConfigurationSettings::Check() const {
    if (Result<void> checked = CheckHostField("host", host); !checked) {
        return checked;
    }
    // 8-4-4-4-12 hexadecimal digits.
    bool guid = environmentId.size() == 36;
    // The length is tested first and the loop stops at the first misfit; dashes sit at 8, 13, 18
    // and 23.
    for (std::size_t index = 0; guid && index < environmentId.size(); ++index) {
        const char c = environmentId[index];
        const bool dash = index == 8 || index == 13 || index == 18 || index == 23;
        guid = dash ? c == '-' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    }
    if (!guid) {
        return Failure{"environmentId must be a 36-character GUID (8-4-4-4-12 hexadecimal digits)"};
    }
    return retry.Check();
}

} // namespace furnish
