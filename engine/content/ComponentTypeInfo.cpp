/*
 * Keeps what is known about one component type: its fields and the classes it counts as.
 * Describing the type fills both lists through AddField and AddBase, and FindField and IsA answer
 * from them by linear search.
 */
#include "engine/content/ComponentTypeInfo.h"

#include "engine/scene/Component.h"

#include <algorithm>
#include <cassert>

namespace furnish {

namespace {
// Keys of a component entry that are not fields.
[[maybe_unused]] bool IsReservedKey(std::string_view name) {
    return name == "type" || name == "id" || name == "enabled";
}
} // namespace

ComponentTypeInfo::ComponentTypeInfo(std::string name, std::type_index type, Factory factory)
    : _name(std::move(name)), _type(type), _factory(factory) {}

const FieldInfo* ComponentTypeInfo::FindField(std::string_view name) const {
    for (const auto& field : _fields) {
        if (field->Name() == name) {
            return field.get();
        }
    }
    return nullptr;
}

std::string ComponentTypeInfo::FieldNameList() const {
    std::string list;
    for (const auto& field : _fields) {
        if (!list.empty()) {
            list += ", ";
        }
        list += field->Name();
    }
    return list.empty() ? "none" : list;
}

bool ComponentTypeInfo::IsA(std::type_index type) const {
    // Component itself is accepted without being recorded, so a reference to a plain Component
    // takes any type. Other bases count only if AddBase was called for them.
    return type == _type || type == std::type_index(typeid(Component)) ||
           std::find(_bases.begin(), _bases.end(), type) != _bases.end();
}

void ComponentTypeInfo::AddField(std::unique_ptr<FieldInfo> field) {
    // Both checks read the field's name, so they must run before the move below empties the
    // pointer. Base class fields sit in the same list, so a derived class cannot reuse one of
    // their names.
    assert(!FindField(field->Name()) && "a component type has two fields of the same name");
    assert(!IsReservedKey(field->Name()) && "\"type\", \"id\" and \"enabled\" are not field names");
    _fields.push_back(std::move(field));
}

void ComponentTypeInfo::AddBase(std::type_index base) {
    if (std::find(_bases.begin(), _bases.end(), base) == _bases.end()) {
        _bases.push_back(base);
    }
}

} // namespace furnish
