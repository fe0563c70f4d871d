#pragma once

// When queued events leave and how long a failed delivery waits.

#include <cstddef>
#include <vector>

namespace furnish::analytics {

struct UploadTimings {
    // A service's events leave once this many wait...
    std::size_t flushEvents = 30;
    // ...or this many seconds after the last delivery.
    double flushSeconds = 30.0;
    // The wait after a 429.
    double throttlePauseSeconds = 30.0;
    // The waits after consecutive failures; the last one repeats.
    std::vector<double> backoffSeconds{1.0, 8.0, 32.0, 128.0, 300.0};
    // Each wait is stretched or shrunk by up to this share, at random, so that clients that failed
    // together do not come back together.
    double jitter = 0.5;
    // A delivery that has not been answered in this time counts as a network failure.
    double requestTimeoutSeconds = 30.0;
};

} // namespace furnish::analytics
