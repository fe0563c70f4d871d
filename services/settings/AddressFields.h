#pragma once

// Checks of the settings fields that hold an address. A host is where a
// client appends its own paths, so it is "http[s]://name[:port]" and nothing
// more; an address (the privacy policy) is any http or https address. Empty
// means "none" for both. Messages name the field only: a host may carry
// credentials.

#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace furnish {

Result<void> CheckHostField(std::string_view field, const std::string& host);
Result<void> CheckAddressField(std::string_view field, const std::string& address);

} // namespace furnish
