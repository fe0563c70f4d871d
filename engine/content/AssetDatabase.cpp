#include "engine/content/AssetDatabase.h"

#include <fmt/format.h>

namespace furnish {

Result<std::any> AssetDatabase::Resolve(std::type_index kind, std::string_view kindName,
                                        std::string_view name) const {
    const auto found = _kinds.find(kind);
    if (found == _kinds.end()) {
        return Failure{fmt::format("no {} assets are registered, so '{}' cannot be found", kindName, name)};
    }
    std::any handle = found->second.lookup(name);
    if (!handle.has_value()) {
        return Failure{fmt::format("unknown {} '{}'", kindName, name)};
    }
    return handle;
}

} // namespace furnish
