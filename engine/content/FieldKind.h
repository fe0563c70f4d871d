#pragma once

// What a field holds, as the loader sees it: which JSON values it accepts and
// what they are checked against. Built once per field when a component type
// is registered.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace furnish {

class EnumInfo;
class ComponentRegistry;

// The kinds of value a field can hold.
enum class ValueKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Color,
    Vector2,
    Vector3,
    EulerRotation, // a Quat, written as Euler angles in degrees
    Enum,
    List,
    ObjectRef,
    ComponentRef,
    TemplateRef,
    AssetRef,
};

struct FieldKind {
    // The kind of value.
    ValueKind kind = ValueKind::Bool;
    // The enumerator names of an Enum field.
    const EnumInfo* enumeration = nullptr;
    // The component class of a ComponentRef field, or the asset kind of an AssetRef field.
    std::type_index target = typeid(void);
    // The asset kind's name of an AssetRef field ("mesh", "material").
    std::string_view assetKind;
    // The element kind of a List field.
    std::shared_ptr<const FieldKind> element;

    // A kind without parameters.
    static FieldKind Of(ValueKind kind);
    // A list of elements of the given kind.
    static FieldKind ListOf(FieldKind element);
};

// Says what a field of this kind expects, for messages ("a colour ...", "one of A, B").
std::string DescribeExpected(const FieldKind& kind, const ComponentRegistry& registry);

// The enum registered for a C++ enum type; asserts that it was registered first.
const EnumInfo* RegisteredEnum(const ComponentRegistry& registry, std::type_index type);

} // namespace furnish
