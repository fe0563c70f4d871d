/*
 * Keeps a process-wide list of shared materials, found by a linear search on their names.
 */
#include "engine/graphics/MaterialLibrary.h"

#include "engine/core/Log.h"

#include <vector>

namespace furnish {

namespace {
std::vector<MaterialPtr>& Entries() {
    static std::vector<MaterialPtr> entries;
    return entries;
}
MaterialPtr* FindEntry(std::string_view name) {
    for (MaterialPtr& entry : Entries()) {
        // Compares the name the material carries now, so SetName changes what finds it.
        if (entry->Name() == name) {
            return &entry;
        }
    }
    return nullptr;
}
} // namespace

void MaterialLibrary::Add(MaterialPtr material) {
    if (!material) {
        Log::Error("material library: a null material cannot be added");
        return;
    }
    if (MaterialPtr* existing = FindEntry(material->Name())) {
        // Logged before the move, which leaves the parameter null. The replacement takes over the
        // old slot, while holders of the old handle keep the old material.
        Log::Warning("material library: '{}' added again, the new one replaces the old", material->Name());
        *existing = std::move(material);
        return;
    }
    Entries().push_back(std::move(material));
}

MaterialPtr MaterialLibrary::Find(std::string_view name) {
    if (MaterialPtr* entry = FindEntry(name)) {
        return *entry;
    }
    Log::Error("material library: no material named '{}'", name);
    return nullptr;
}

bool MaterialLibrary::Contains(std::string_view name) {
    return FindEntry(name) != nullptr;
}

std::size_t MaterialLibrary::Count() {
    return Entries().size();
}

void MaterialLibrary::Clear() {
    // Releases only the library's share; materials held elsewhere live on.
    Entries().clear();
}

} // namespace furnish
