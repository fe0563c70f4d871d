/*
 * Holds the name and kind common to all fields; subclasses supply Apply.
 */
#include "engine/content/FieldInfo.h"

namespace furnish {

FieldInfo::FieldInfo(std::string name, FieldKind kind) : _name(std::move(name)), _kind(std::move(kind)) {}

FieldInfo::~FieldInfo() = default;

} // namespace furnish
