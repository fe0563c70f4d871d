#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace furnish {
namespace {
// Whether FURNISH_UPDATE_GOLDEN=1 asks for the goldens to be rewritten.
bool Updating() {
    const char* update = std::getenv("FURNISH_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}
} // namespace

GoldenImage::GoldenImage(std::string goldenDirectory, std::string outputDirectory)
    : _goldenDirectory(std::move(goldenDirectory)), _outputDirectory(std::move(outputDirectory)) {}

double GoldenImage::MismatchFraction(const Image& a, const Image& b, int tolerance) {
    std::size_t mismatched = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        int largest = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            largest = std::max(
                largest, std::abs(static_cast<int>(a.pixels[i + c]) - static_cast<int>(b.pixels[i + c])));
        }
        mismatched += largest > tolerance ? 1 : 0;
    }
    return static_cast<double>(mismatched) / static_cast<double>(a.pixels.size() / 4);
}

::testing::AssertionResult GoldenImage::Matches(const Image& actual, const std::string& name) const {
    const std::filesystem::path goldenPath = std::filesystem::path(_goldenDirectory) / (name + ".png");
    const std::filesystem::path outputDirectory(_outputDirectory);
    std::filesystem::create_directories(outputDirectory);
    const std::filesystem::path actualPath = outputDirectory / (name + ".png");
    if (const Result<void> written = actual.WritePng(actualPath.string()); !written.IsOk()) {
        return ::testing::AssertionFailure() << written.Error();
    }
    if (Updating()) {
        std::filesystem::create_directories(goldenPath.parent_path());
        const Result<void> written = actual.WritePng(goldenPath.string());
        if (!written.IsOk()) {
            return ::testing::AssertionFailure() << written.Error();
        }
        return ::testing::AssertionSuccess() << "rewrote " << goldenPath;
    }
    const Result<Image> golden = Image::ReadPng(goldenPath.string());
    if (!golden.IsOk()) {
        return ::testing::AssertionFailure()
               << golden.Error() << " (run with FURNISH_UPDATE_GOLDEN=1 to create it)";
    }
    if (golden.Value().width != actual.width || golden.Value().height != actual.height) {
        return ::testing::AssertionFailure()
               << goldenPath << " is " << golden.Value().width << "x" << golden.Value().height
               << " but the render is " << actual.width << "x" << actual.height;
    }
    const double mismatch = MismatchFraction(actual, golden.Value(), CHANNEL_TOLERANCE);
    if (mismatch > ALLOWED_MISMATCH) {
        return ::testing::AssertionFailure()
               << name << ": " << mismatch * 100.0 << "% of pixels differ from " << goldenPath
               << " by more than " << CHANNEL_TOLERANCE << "; the render is at " << actualPath;
    }
    return ::testing::AssertionSuccess();
}

} // namespace furnish
