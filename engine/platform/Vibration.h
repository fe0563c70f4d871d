#pragma once

// A short buzz of the device, where the platform has one: the browser's
// vibration (phones that offer it); nothing on the desktop.

namespace furnish {

class Vibration {
public:
    // Whether this build can vibrate at all.
    static bool Available();
    // Buzzes for the milliseconds given; does nothing where there is no vibration.
    static void Pulse(int milliseconds);
};

} // namespace furnish
