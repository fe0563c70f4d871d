#pragma once

// A picture named by content, as a design variant's icon. Pictures are found
// by name where they are drawn (the interface's picture atlas), so the name is
// all a component needs to carry; the design picker compares icons by it.

#include "engine/content/FieldTraits.h"

#include <string>
#include <utility>

namespace furnish {

class Sprite {
public:
    // No picture.
    Sprite() = default;
    // The picture of that name.
    explicit Sprite(std::string name) : _name(std::move(name)) {}

    // The picture's name; empty for no picture.
    const std::string& Name() const { return _name; }
    // True when a picture is named.
    bool IsSet() const { return !_name.empty(); }

    friend bool operator==(const Sprite&, const Sprite&) = default;

private:
    std::string _name;
};

// Content writes a sprite as its picture's name, a plain string.
template <>
struct FieldTraits<Sprite> {
    static FieldKind Kind(const ComponentRegistry&) { return FieldKind::Of(ValueKind::String); }
    static void Assign(Sprite& out, const ContentValue& value, const InstanceLinks&) {
        out = Sprite(std::get<std::string>(value.data));
    }
};

} // namespace furnish
