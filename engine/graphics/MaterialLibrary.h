#pragma once

// The named shared materials of the loaded content ("Wood", "Fabric", ...).
// Content loading adds them; component fields that name a material resolve
// through Find. The library holds a share of each material, so replacing or
// clearing an entry never pulls a material from under a renderer using it.

#include "engine/graphics/Material.h"

#include <cstddef>
#include <string_view>

namespace furnish {

class MaterialLibrary {
public:
    // Adds a material under its name; an entry of the same name is replaced with a logged
    // warning, a null material is refused with a logged error.
    static void Add(MaterialPtr material);
    // The material of that name, or null (after logging an error) when there is none.
    static MaterialPtr Find(std::string_view name);
    // Whether a material of that name exists; logs nothing.
    static bool Contains(std::string_view name);
    // Number of materials.
    static std::size_t Count();
    // Drops every entry (content reload, tests).
    static void Clear();
};

} // namespace furnish
