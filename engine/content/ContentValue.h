#pragma once

// A checked field value of a loaded description, ready to be written into a
// component without looking at the file again. References to objects and
// components of the same file are kept as indices into the description and
// turned into handles of the new instance's objects when it is built.

#include "engine/content/TemplateRef.h"
#include "engine/core/Math.h"

#include <any>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace furnish {

// An object of the description by its index; a negative index names nothing.
struct ObjectLink {
    std::int32_t index = -1;
};

// A component of the description by its index; a negative index names nothing.
struct ComponentLink {
    std::int32_t index = -1;
};

// An enumerator by its numeric value.
struct EnumValue {
    std::int64_t value = 0;
};

// A named asset with the handle its kind's lookup gave; an empty name names nothing.
struct AssetLink {
    std::string name;
    std::any handle;
};

// One value of any field kind.
struct ContentValue {
    // The elements of a list field.
    using List = std::vector<ContentValue>;
    // The value itself; the alternative matches the field's kind.
    std::variant<bool, std::int32_t, float, double, std::string, Color, Vec2, Vec3, Quat, EnumValue, List,
                 ObjectLink, ComponentLink, TemplateRef, AssetLink>
        data;
};

} // namespace furnish
