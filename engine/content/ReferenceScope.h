#pragma once

// What the value parser asks of the file being compiled (internal to the
// loader): which object or component a reference names, and the templates
// that fields name.

#include "engine/content/TemplateRef.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <typeindex>

namespace furnish {

class ReferenceScope {
public:
    virtual ~ReferenceScope() = default;
    // The object a reference ("#id" or a path) names; the failure says why none.
    virtual Result<std::int32_t> ResolveObject(std::string_view reference) const = 0;
    // The component of class `type` a reference names (a component's id, or an object whose
    // first component of that class is meant); the failure says why none.
    virtual Result<std::int32_t> ResolveComponent(std::string_view reference, std::type_index type) const = 0;
    // Loads the named template; `site` says where it is named, and the failure is a whole message.
    virtual Result<TemplateRef> ResolveTemplate(std::string_view name, const std::string& site) = 0;
};

} // namespace furnish
