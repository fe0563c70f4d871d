#pragma once

// Compares rendered images with committed golden PNGs. A pixel matches when no
// channel differs by more than a small tolerance, and an image matches when
// almost every pixel does, which absorbs rounding differences in edge
// antialiasing but not a changed look. With FURNISH_UPDATE_GOLDEN=1 the goldens
// are rewritten instead. Every rendered image is also written to an output
// folder in the build tree, so a failure can be looked at.

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace furnish {

class GoldenImage {
public:
    // Goldens live in goldenDirectory; the images checked are written to outputDirectory.
    GoldenImage(std::string goldenDirectory, std::string outputDirectory);

    // Checks the image against <golden directory>/<name>.png (or rewrites it when updating).
    ::testing::AssertionResult Matches(const Image& actual, const std::string& name) const;
    // The fraction of pixels whose largest channel difference exceeds the tolerance.
    static double MismatchFraction(const Image& a, const Image& b, int tolerance);

    static constexpr int CHANNEL_TOLERANCE = 8;
    static constexpr double ALLOWED_MISMATCH = 0.002;

private:
    std::string _goldenDirectory;
    std::string _outputDirectory;
};

} // namespace furnish
