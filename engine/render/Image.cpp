/*
 * Creates, loads, saves and flips tightly packed four-channel images, using stb for the PNG work.
 * File errors come back as Failure values with the path in the message.
 */
#include "engine/render/Image.h"

#include <algorithm>

// The implementations stay private to this file so another part of the program
// can compile its own copy of stb without clashing symbols. The optimiser's
// null-pointer analysis flags stb's own allocation paths, which is not our code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace furnish {

Image Image::Filled(int width, int height, std::uint32_t rgba) {
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        // The colour is packed with red in the highest byte: 0x11223344 is stored as 0x11, 0x22,
        // 0x33, 0x44. Each cast keeps only the low eight bits of the shifted value.
        image.pixels[i + 0] = static_cast<std::uint8_t>(rgba >> 24);
        image.pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        image.pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        image.pixels[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return image;
}

Result<Image> Image::ReadPng(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb deliver four channels whatever the file holds; `channels` receives the
    // file's own count and is not used further.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) {
        return Failure{"cannot read PNG " + path + ": " + stbi_failure_reason()};
    }
    Image image;
    image.width = width;
    image.height = height;
    // The pixels are copied into the vector so that stb's buffer can be released right after.
    // Widening to size_t before multiplying keeps the byte count out of int arithmetic.
    image.pixels.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return image;
}

Result<void> Image::WritePng(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        return Failure{"cannot write PNG " + path + ": the image is empty"};
    }
    // The last argument is the distance between rows in bytes, with no padding. stb returns 0 on
    // failure.
    if (stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
        return Failure{"cannot write PNG " + path};
    }
    return {};
}

void Image::FlipRows() {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Swaps rows from the outside in. With height 5 it swaps 0 with 4 and 1 with 3, leaving row 2
    // alone; heights 0 and 1 swap nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         pixels.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    }
}

} // namespace furnish
