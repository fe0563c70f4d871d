/*
 * Looks up an asset by kind and then by name, wording each failure so that it says which of the
 * two was unknown.
 */
#include "engine/content/AssetDatabase.h"

#include "engine/content/JsonFile.h"

#include <fmt/format.h>

namespace furnish {

Result<std::any> AssetDatabase::Resolve(std::type_index kind, std::string_view kindName,
                                        std::string_view name) const {
    const auto found = _kinds.find(kind);
    if (found == _kinds.end()) {
        return Failure{
            fmt::format("no {} assets are registered, so '{}' cannot be found", kindName, Shortened(name))};
    }
    Result<std::any> handle = found->second.lookup(name);
    if (!handle) {
        // An empty error means the lookup does not know the name; any other text is its reason for
        // a failed load and is passed on.
        if (handle.Error().empty()) {
            return Failure{fmt::format("unknown {} '{}'", kindName, Shortened(name))};
        }
        return Failure{fmt::format("cannot load {} '{}': {}", kindName, Shortened(name), handle.Error())};
    }
    return handle;
}

} // namespace furnish
