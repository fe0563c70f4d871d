#pragma once

// Switches the process's time zone for one test (TZ + tzset) and puts the
// previous one back. POSIX zone texts count west as positive: "TST-2" is
// two hours east of Greenwich.

#include "game/persistence/DateTime.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

namespace furnish::testing {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            _old = old;
        }
        Set(zone);
    }
    ~ScopedTimeZone() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    // Changes zone again, as a device moved to another zone would.
    static void Set(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> _old;
};

} // namespace furnish::testing

namespace furnish {
// Shows dates readably in test failures.
inline void PrintTo(const DateTime& date, std::ostream* out) {
    *out << date.ToIsoString() << " (" << date.Ticks() << " ticks, kind " << static_cast<int>(date.Kind())
         << ")";
}
} // namespace furnish
