#pragma once

// What every mesh draw of a frame was, by its position in the render list:
// mesh and revision, world matrix, colour, opacity, shader and shadow roles.
// The renderer keeps the last frame's snapshot and the one its view cache was
// drawn from, and compares the frame's draws with them, bitwise, to tell the
// draws that kept still from the ones that moved or changed.

#include "engine/render/RenderList.h"

#include <cstdint>
#include <vector>

namespace furnish {

class DrawSnapshot {
public:
    // Forgets every draw, keeping capacity.
    void Clear() { _draws.clear(); }
    // Adds the next draw of the list with its mesh's library revision.
    void Add(const MeshDraw& draw, std::uint32_t revision);
    // Number of draws.
    std::size_t Count() const { return _draws.size(); }
    // Whether the draw at a position is the same in both; false when either is shorter.
    bool Same(std::size_t position, const DrawSnapshot& other) const;
    // Whether the draw at a position is the same mesh in the same place in both, whatever its
    // material and shadow roles; false when either is shorter.
    bool SamePlace(std::size_t position, const DrawSnapshot& other) const;
    // The shader of the draw at a position.
    ShaderId Shader(std::size_t position) const { return _draws[position].draw.material.shader; }
    // Exchanges the contents (and buffers) of two snapshots.
    void Swap(DrawSnapshot& other) noexcept { _draws.swap(other._draws); }

private:
    struct Entry {
        MeshDraw draw;
        std::uint32_t revision;
    };
    std::vector<Entry> _draws;
};

} // namespace furnish
