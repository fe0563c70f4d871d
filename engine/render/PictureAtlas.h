#pragma once

// A small RGBA atlas of UI pictures (icons), found by name. Pictures are packed
// on shelves when added; the renderer uploads the atlas again whenever its
// revision changes.

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/UiLayer.h"

#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class PictureAtlas {
public:
    // An empty atlas of the given size in pixels.
    explicit PictureAtlas(int width = 256, int height = 256);

    // Packs a picture under a name; an invalid id (and a logged error) when it does not fit.
    PictureId Add(std::string_view name, const Image& picture);
    // The id of the named picture, or an invalid id.
    PictureId Find(std::string_view name) const;
    // The atlas coordinates of a picture: lower-left in xy, upper-right in zw (rows run downwards).
    Vec4 UvRect(PictureId id) const;
    // The pixels of the whole atlas.
    const Image& Pixels() const { return _image; }
    // Counts changes, so an uploaded copy can tell it is stale.
    std::uint32_t Revision() const { return _revision; }

private:
    struct Entry {
        std::string name;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    Image _image;
    std::vector<Entry> _entries;
    int _shelfX = 1;
    int _shelfY = 1;
    int _shelfHeight = 0;
    std::uint32_t _revision = 0;
};

} // namespace furnish
