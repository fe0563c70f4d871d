/*
 * Packs pictures left to right on shelves in one RGBA image. Add places a picture at the shelf
 * cursor, copies its pixels and records its rectangle; an id is the index of that record, which
 * UvRect turns into texture coordinates. Entries are never removed, so an id stays good.
 */
#include "engine/render/PictureAtlas.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace furnish {

PictureAtlas::PictureAtlas(int width, int height) : _image(Image::Filled(width, height, 0)) {}

PictureId PictureAtlas::Add(std::string_view name, const Image& picture) {
    // The extra one keeps a free column after each picture. In a 256-wide atlas, pictures 100 wide
    // land at x 1 and 102; a third at 203 would need 304, so it opens a new shelf.
    if (_shelfX + picture.width + 1 > _image.width) {
        _shelfX = 1;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (picture.width + 2 > _image.width || _shelfY + picture.height + 1 > _image.height) {
        Log::Error("picture \"{}\" ({}x{}) does not fit the {}x{} picture atlas", name, picture.width,
                   picture.height, _image.width, _image.height);
        return PictureId{};
    }
    Entry entry{std::string(name), _shelfX, _shelfY, picture.width, picture.height};
    for (int row = 0; row < picture.height; ++row) {
        std::memcpy(&_image.pixels[(static_cast<std::size_t>(entry.y + row) * _image.width + entry.x) * 4],
                    picture.At(0, row), static_cast<std::size_t>(picture.width) * 4);
    }
    _shelfX += picture.width + 1;
    _shelfHeight = std::max(_shelfHeight, picture.height);
    ++_revision;
    // A reused name keeps its id but points at the new pixels; the old rectangle's space is not
    // reclaimed.
    const PictureId existing = Find(name);
    if (existing.IsValid()) {
        _entries[existing.index] = std::move(entry);
        return existing;
    }
    _entries.push_back(std::move(entry));
    return PictureId{static_cast<std::uint32_t>(_entries.size() - 1)};
}

PictureId PictureAtlas::Find(std::string_view name) const {
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].name == name) {
            return PictureId{static_cast<std::uint32_t>(i)};
        }
    }
    return PictureId{};
}

Vec4 PictureAtlas::UvRect(PictureId id) const {
    assert(id.index < _entries.size());
    const Entry& entry = _entries[id.index];
    const float width = static_cast<float>(_image.width);
    const float height = static_cast<float>(_image.height);
    return {static_cast<float>(entry.x) / width, static_cast<float>(entry.y + entry.height) / height,
            static_cast<float>(entry.x + entry.width) / width, static_cast<float>(entry.y) / height};
}

} // namespace furnish
