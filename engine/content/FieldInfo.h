#pragma once

// One settable field of a component type: its name in content, its kind, and
// the operation that writes a checked value into a component.

#include "engine/content/ContentValue.h"
#include "engine/content/FieldKind.h"

#include <string>

namespace furnish {

class Component;
struct InstanceLinks;

class FieldInfo {
public:
    FieldInfo(std::string name, FieldKind kind);
    virtual ~FieldInfo();
    FieldInfo(const FieldInfo&) = delete;
    FieldInfo& operator=(const FieldInfo&) = delete;

    // The field's name in content files.
    const std::string& Name() const { return _name; }
    // What values the field accepts.
    const FieldKind& Kind() const { return _kind; }
    // Writes the value (checked against Kind at load) into the component's field.
    virtual void Apply(Component& component, const ContentValue& value, const InstanceLinks& links) const = 0;

private:
    std::string _name;
    FieldKind _kind;
};

} // namespace furnish
