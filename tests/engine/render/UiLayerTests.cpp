/*
 * Checks the data that is prepared before drawing: the UI element list, the reusable render list,
 * the picture atlas with its built-in icons, and image files. These tests work on memory and PNG
 * files alone and create no GL context. Expected failures come back as an invalid id or a failed
 * Result, and the atlas also logs an error.
 */
#include "engine/core/Log.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/Image.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/RenderList.h"

#include <gtest/gtest.h>

namespace furnish {
namespace {

TEST(UiLayer, KeepsOrderAndCopiesText) {
    UiLayer layer;
    layer.AddRect(UiRect{});
    {
        std::string temporary = "Continue";
        layer.AddText(UiText{}, temporary);
        // The string is changed and then destroyed before TextOf() reads the element, so a layer
        // that kept only a view of it would fail.
        temporary = "overwritten";
    }
    layer.AddPicture(UiPicture{});
    // Empty text still takes a slot in the list, so the count below is four.
    layer.AddText(UiText{}, "");
    ASSERT_EQ(layer.Elements().size(), 4u);
    EXPECT_EQ(layer.Elements()[0].kind, UiElementKind::Rect);
    EXPECT_EQ(layer.TextOf(layer.Elements()[1]), "Continue");
    EXPECT_EQ(layer.Elements()[2].kind, UiElementKind::Picture);
    EXPECT_EQ(layer.TextOf(layer.Elements()[3]), "");
}

TEST(UiLayer, TellsElementsThatLeaveEveryPixelAsItWas) {
    const Color clear{1.0f, 1.0f, 1.0f, 0.0f};
    const Color solid{0.5f, 0.4f, 0.3f, 1.0f};
    UiLayer layer;
    layer.AddRect({Vec2(0.0f), Vec2(10.0f), clear, clear, 0.0f, 2.0f, 1.0f});
    // Differs from the fourth rectangle only in its sixth value, 0 against 2: the second colour
    // shows only when that value is above zero.
    layer.AddRect({Vec2(0.0f), Vec2(10.0f), clear, solid, 0.0f, 0.0f, 1.0f});
    layer.AddRect({Vec2(0.0f), Vec2(10.0f), solid, clear, 0.0f, 0.0f, 1.0f});
    layer.AddRect({Vec2(0.0f), Vec2(10.0f), clear, solid, 0.0f, 2.0f, 1.0f});
    // A zero size hides a picture whatever its colour. The default colour is not transparent, as
    // the third picture, with a real size, counts as visible.
    layer.AddPicture({Vec2(0.0f), Vec2(0.0f), PictureId{}, Color{}});
    layer.AddPicture({Vec2(0.0f), Vec2(8.0f), PictureId{}, clear});
    layer.AddPicture({Vec2(0.0f), Vec2(8.0f), PictureId{}, Color{}});
    layer.AddText(UiText{}, "Ready");
    const bool invisible[] = {true, true, false, false, true, true, false, false};
    // The table has one entry per element in the order added, so the sizes must agree before the
    // loop indexes it.
    ASSERT_EQ(layer.Elements().size(), std::size(invisible));
    for (std::size_t i = 0; i < layer.Elements().size(); ++i) {
        EXPECT_EQ(UiLayer::Invisible(layer.Elements()[i]), invisible[i]) << "element " << i;
    }
}

TEST(RenderList, ClearEmptiesListsButKeepsCameraAndCapacity) {
    RenderList list;
    list.camera.position = Vec3(1.0f, 2.0f, 3.0f);
    list.meshes.resize(300);
    list.sprites.resize(4);
    list.ui.AddText(UiText{}, "Ready");
    // Taken after the resize, so the check shows that Clear() keeps the allocation and refilling
    // the list need not allocate again.
    const std::size_t capacity = list.meshes.capacity();
    list.Clear();
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_TRUE(list.sprites.empty());
    EXPECT_TRUE(list.ui.Elements().empty());
    EXPECT_EQ(list.meshes.capacity(), capacity);
    EXPECT_EQ(list.camera.position, Vec3(1.0f, 2.0f, 3.0f));
}

TEST(PictureAtlas, PacksFindsAndRejectsWhatDoesNotFit) {
    PictureAtlas atlas(64, 64);
    const PictureId red = atlas.Add("Red", Image::Filled(20, 10, 0xFF0000FF));
    const PictureId blue = atlas.Add("Blue", Image::Filled(30, 30, 0x0000FFFF));
    EXPECT_EQ(atlas.Find("Red"), red);
    EXPECT_EQ(atlas.Find("Blue"), blue);
    EXPECT_FALSE(atlas.Find("Green").IsValid());

    // The UV rectangle covers exactly the picture's pixels.
    const Vec4 uv = atlas.UvRect(blue);
    // Turns a UV back into a pixel index. Adding 0.5 rounds to nearest, so a product of 21.9999
    // gives 22 and is not cut to 21.
    const int left = static_cast<int>(uv.x * 64.0f + 0.5f);
    const int top = static_cast<int>(uv.w * 64.0f + 0.5f);
    EXPECT_EQ(static_cast<int>((uv.z - uv.x) * 64.0f + 0.5f), 30);
    // V runs downwards: y holds the bottom edge and w the top, so y - w is the positive height.
    EXPECT_EQ(static_cast<int>((uv.y - uv.w) * 64.0f + 0.5f), 30);
    EXPECT_EQ(atlas.Pixels().At(left, top)[2], 255);
    // The last pixel inside is at offset 29, since the picture is 30 wide and high. Channel 2 is
    // blue in the RGBA value 0x0000FFFF.
    EXPECT_EQ(atlas.Pixels().At(left + 29, top + 29)[2], 255);
    EXPECT_EQ(atlas.Pixels().At(left - 1, top)[2], 0) << "a gap separates neighbours";

    ScopedLogCapture log;
    // Height 8 would fit, but width 80 exceeds the 64-pixel atlas.
    EXPECT_FALSE(atlas.Add("Huge", Image::Filled(80, 8, 0xFFFFFFFF)).IsValid());
    EXPECT_TRUE(log->Contains(LogLevel::Error, "\"Huge\""));
}

TEST(BuiltinPictures, AddsIconsWithTransparentCornersAndSolidMiddles) {
    PictureAtlas atlas;
    BuiltinPictures::AddTo(atlas, 32);
    for (const char* name : {"Coin", "Circle"}) {
        const PictureId id = atlas.Find(name);
        ASSERT_TRUE(id.IsValid()) << name;
        const Vec4 uv = atlas.UvRect(id);
        // The factor 256 must match the side of a default-constructed atlas, or the pixel
        // positions below are wrong.
        const int left = static_cast<int>(uv.x * 256.0f + 0.5f);
        const int top = static_cast<int>(uv.w * 256.0f + 0.5f);
        EXPECT_EQ(atlas.Pixels().At(left, top)[3], 0) << name;
        // Offset 16 is the middle of a 32-pixel icon.
        EXPECT_EQ(atlas.Pixels().At(left + 16, top + 16)[3], 255) << name;
    }
    EXPECT_TRUE(atlas.Find("Check").IsValid());
    EXPECT_TRUE(atlas.Find("Cross").IsValid());
}

TEST(Image, PngRoundTripKeepsPixelsAndFailuresNameThePath) {
    Image image = Image::Filled(3, 2, 0x11223344);
    // A filled image has identical rows, so one changed byte is needed to make a flip visible.
    image.pixels[0] = 200; // top-left red
    image.FlipRows();
    EXPECT_EQ(image.At(0, 1)[0], 200) << "the top row moved to the bottom";
    image.FlipRows();
    const std::string path = ::testing::TempDir() + "furnish_image_test.png";
    ASSERT_TRUE(image.WritePng(path).IsOk());
    const Result<Image> read = Image::ReadPng(path);
    ASSERT_TRUE(read.IsOk()) << read.Error();
    // The fill's alpha is 0x44, so equality also shows that colours under partial alpha are stored
    // unchanged.
    EXPECT_EQ(read.Value().pixels, image.pixels);

    const Result<Image> missing = Image::ReadPng("/nonexistent/golden.png");
    EXPECT_FALSE(missing.IsOk());
    EXPECT_NE(missing.Error().find("/nonexistent/golden.png"), std::string::npos);
    const Result<void> unwritable = image.WritePng("/nonexistent/shot.png");
    EXPECT_FALSE(unwritable.IsOk());
    EXPECT_NE(unwritable.Error().find("/nonexistent/shot.png"), std::string::npos);
    // This path was written successfully above, so the failure comes from the empty image.
    EXPECT_FALSE(Image{}.WritePng(path).IsOk());
}

} // namespace
} // namespace furnish
