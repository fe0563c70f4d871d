/*
 * Builds the descriptors of what fields accept and puts them into words for messages.
 * DescribeExpected reads only the parameters that belong to the kind at hand, so whoever builds an
 * Enum, List or reference kind must have filled those in.
 */
#include "engine/content/FieldKind.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/EnumInfo.h"

#include <cassert>

namespace furnish {

FieldKind FieldKind::Of(ValueKind kind) {
    FieldKind result;
    result.kind = kind;
    return result;
}

FieldKind FieldKind::ListOf(FieldKind element) {
    FieldKind result;
    result.kind = ValueKind::List;
    // A struct cannot contain itself by value, so the element sits behind a pointer; copies of the
    // list kind share it, which is fine as it is const.
    result.element = std::make_shared<const FieldKind>(std::move(element));
    return result;
}

std::string DescribeExpected(const FieldKind& kind, const ComponentRegistry& registry) {
    switch (kind.kind) {
    case ValueKind::Bool:
        return "a boolean";
    case ValueKind::Int:
        return "an integer";
    case ValueKind::Float:
    case ValueKind::Double:
        return "a number";
    case ValueKind::String:
        return "a string";
    case ValueKind::Color:
        return "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])";
    case ValueKind::Vector2:
        return "a 2-vector [x, y]";
    case ValueKind::Vector3:
        return "a 3-vector [x, y, z]";
    case ValueKind::EulerRotation:
        return "Euler angles [x, y, z] in degrees";
    case ValueKind::Enum:
        return "one of " + kind.enumeration->NameList();
    case ValueKind::List:
        // Nested lists recurse: a list of lists of integers reads "a list of a list of an
        // integer".
        return "a list of " + DescribeExpected(*kind.element, registry);
    case ValueKind::ObjectRef:
        return "an object reference (\"#id\", a path or null)";
    case ValueKind::ComponentRef:
        return "a reference to a " + registry.NameOf(kind.target) + " component (\"#id\", a path or null)";
    case ValueKind::TemplateRef:
        return "a template name or null";
    case ValueKind::AssetRef:
        return "a " + std::string(kind.assetKind) + " name or null";
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new kind has no case.
    return "a value";
}

const EnumInfo* RegisteredEnum(const ComponentRegistry& registry, std::type_index type) {
    const EnumInfo* info = registry.FindEnum(type);
    // The pointer is stored in the field's kind and later dereferenced without a check by
    // DescribeExpected, so a missing enum has to be caught here.
    assert(info && "register an enum with RegisterEnum before a component that has a field of it");
    return info;
}

} // namespace furnish
