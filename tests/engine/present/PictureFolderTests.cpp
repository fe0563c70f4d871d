// Content pictures from a folder of PNG files, named after their files.

#include "engine/present/PictureFolder.h"

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/PictureAtlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace furnish;

// Five files cover the outcomes: two pictures that fit, one too large, one that is not a PNG
// despite its extension, and one with another extension. Only the first two count towards the
// result.
TEST(PictureFolder, AddsEveryReadablePngByItsNameAndReportsTheRest) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("furnish-pictures-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, but a crashed run with the same id may have left
    // files that would change the count.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Image::Filled(32, 32, 0xFF8040FFu).WritePng((folder / "Bedroom_Peach.png").string()).IsOk());
    ASSERT_TRUE(Image::Filled(16, 24, 0x4080FFFFu).WritePng((folder / "Bedroom_Sage.png").string()).IsOk());
    // A valid PNG, but 300 pixels cannot fit a 128 x 128 atlas, so it fails at packing, not at
    // reading.
    ASSERT_TRUE(Image::Filled(300, 300, 0xFFFFFFFFu).WritePng((folder / "Huge.png").string()).IsOk());
    std::ofstream(folder / "Broken.png") << "not a picture";
    std::ofstream(folder / "notes.txt") << "ignored";

    PictureAtlas atlas(128, 128);
    ScopedLogCapture log;
    EXPECT_EQ(PictureFolder::AddTo(atlas, folder.string()), 2);
    EXPECT_TRUE(atlas.Find("Bedroom_Peach").IsValid());
    EXPECT_TRUE(atlas.Find("Bedroom_Sage").IsValid());
    EXPECT_FALSE(atlas.Find("Huge").IsValid());
    EXPECT_TRUE(log->Contains(LogLevel::Error, (folder / "Broken.png").string()));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Huge"));
    EXPECT_FALSE(log->Contains("notes"));

    // A folder that does not exist adds nothing and returns 0.
    EXPECT_EQ(PictureFolder::AddTo(atlas, (folder / "missing").string()), 0);
    std::filesystem::remove_all(folder);
}
