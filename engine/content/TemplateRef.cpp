/*
 * Gives empty references one shared empty string, so Name can return by reference.
 */
#include "engine/content/TemplateRef.h"

#include "engine/content/Template.h"

namespace furnish {

const std::string& TemplateRef::Name() const {
    static const std::string none;
    return _template ? _template->Name() : none;
}

} // namespace furnish
