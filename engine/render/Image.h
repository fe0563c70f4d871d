#pragma once

// An RGBA8 image on the CPU with rows from top to bottom, the order image
// files use. Screenshots, golden images and picture sources pass through it.

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace furnish {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4 bytes, top row first

    // An image of the given size filled with one colour.
    static Image Filled(int width, int height, std::uint32_t rgba);
    // Reads a PNG file, converting it to RGBA8.
    static Result<Image> ReadPng(const std::string& path);
    // Writes the image as a PNG file.
    Result<void> WritePng(const std::string& path) const;
    // Reverses the row order in place (GL reads rows bottom-up).
    void FlipRows();
    // The four bytes of one pixel.
    const std::uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

} // namespace furnish
