/*
 * Empties the frame's draw lists; a vector's clear keeps its storage.
 */
#include "engine/render/RenderList.h"

namespace furnish {

void RenderList::Clear() {
    meshes.clear();
    sprites.clear();
    ui.Clear();
}

} // namespace furnish
