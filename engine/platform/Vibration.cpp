#include "engine/platform/Vibration.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace furnish {

bool Vibration::Available() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

void Vibration::Pulse(int milliseconds) {
#ifdef __EMSCRIPTEN__
    // The browser ignores it where it has no vibration (desktop browsers, iOS Safari).
    emscripten_vibrate(milliseconds);
#else
    (void)milliseconds;
#endif
}

} // namespace furnish
