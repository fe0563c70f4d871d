#include "engine/present/PictureFolder.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PictureAtlas.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace furnish {

int PictureFolder::AddTo(PictureAtlas& atlas, const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            files.push_back(entry.path());
        }
    }
    // Name order, so the atlas is laid out the same way on every run.
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const std::filesystem::path& file : files) {
        Result<Image> image = Image::ReadPng(file.string());
        if (!image.IsOk()) {
            Log::Error("picture {}: {}", file.string(), image.Error());
            continue;
        }
        // The atlas logs a picture that does not fit.
        if (atlas.Add(file.stem().string(), image.Value()).IsValid()) {
            ++added;
        }
    }
    return added;
}

} // namespace furnish
