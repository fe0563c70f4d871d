#pragma once

// A registered component type: its name in content, how to make one, its
// fields (its own and those of the base classes it declared), and the classes
// it counts as for references ("a reference to a PlacementCell" accepts a
// PlacementCellWall when that type declared PlacementCell as its base).

#include "engine/content/FieldInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace furnish {

class Component;

class ComponentTypeInfo {
public:
    // Makes a new, unattached component of the type.
    using Factory = std::unique_ptr<Component> (*)();

    ComponentTypeInfo(std::string name, std::type_index type, Factory factory);

    // The type's name in content files.
    const std::string& Name() const { return _name; }
    // The C++ class.
    std::type_index Type() const { return _type; }
    // Makes a component of the type.
    std::unique_ptr<Component> Create() const { return _factory(); }

    // The field with this name, or null.
    const FieldInfo* FindField(std::string_view name) const;
    // Every field, base classes' first, in declaration order.
    const std::vector<std::unique_ptr<FieldInfo>>& Fields() const { return _fields; }
    // The field names joined by ", " (for messages).
    std::string FieldNameList() const;
    // True when a reference to a component of class `type` accepts this type.
    bool IsA(std::type_index type) const;

    // Adds a field; names must be unique within the type (asserted).
    void AddField(std::unique_ptr<FieldInfo> field);
    // Records a base class the type counts as.
    void AddBase(std::type_index base);

private:
    std::string _name;
    std::type_index _type;
    Factory _factory;
    std::vector<std::unique_ptr<FieldInfo>> _fields;
    std::vector<std::type_index> _bases;
};

} // namespace furnish
