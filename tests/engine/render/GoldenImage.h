#pragma once

// Compares rendered images with the PNGs committed under golden/. A pixel
// matches when no channel differs by more than a small tolerance, and an image
// matches when almost every pixel does, which absorbs rounding differences in
// edge antialiasing but not a changed look. With FURNISH_UPDATE_GOLDEN=1 the
// goldens are rewritten instead. Every rendered image is also written to the
// build tree, so a failure can be looked at.

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace furnish {

class GoldenImage {
public:
    // Checks the image against golden/<name>.png (or rewrites it when updating).
    static ::testing::AssertionResult Matches(const Image& actual, const std::string& name);
    // The fraction of pixels whose largest channel difference exceeds the tolerance.
    static double MismatchFraction(const Image& a, const Image& b, int tolerance);

    static constexpr int CHANNEL_TOLERANCE = 8;
    static constexpr double ALLOWED_MISMATCH = 0.002;
};

} // namespace furnish
