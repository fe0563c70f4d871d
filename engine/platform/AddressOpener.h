#pragma once

// Opens an address in the system's browser: http and https addresses only,
// handed to the opener program (xdg-open unless the settings name another)
// as its one argument, with no shell in between. Anything else is refused
// with a log line.

#include <string>
#include <string_view>

namespace furnish {

class AddressOpener {
public:
    // True when the opener was started with the address.
    static bool Open(std::string_view address);
    // The program started for each address (looked up on PATH when it has no '/').
    static void SetProgram(std::string program);
    static const std::string& Program();
};

} // namespace furnish
