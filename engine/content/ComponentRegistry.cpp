/*
 * Keeps the registered component types, findable by name or by C++ type, and the registered enums
 * by type. Add and AddEnum fill the tables; the Find methods return null for anything
 * unregistered, and NameOf falls back on the C++ name.
 */
#include "engine/content/ComponentRegistry.h"

#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>

namespace furnish {

ComponentRegistry::ComponentRegistry() = default;
ComponentRegistry::~ComponentRegistry() = default;

ComponentTypeInfo& ComponentRegistry::Add(std::string name, std::type_index type,
                                          ComponentTypeInfo::Factory factory) {
    assert(!name.empty() && !_byName.count(name) && "component type names must be unique");
    assert(!_byType.count(type) && "a class is registered once");
    auto info = std::make_unique<ComponentTypeInfo>(name, type, factory);
    ComponentTypeInfo& result = *info;
    // The name table owns the info and the type table only points at it, so the pointer has to be
    // taken before ownership moves away on the next line.
    _byType.emplace(type, info.get());
    _byName.emplace(std::move(name), std::move(info));
    return result;
}

const EnumInfo& ComponentRegistry::AddEnum(std::type_index type, EnumInfo info) {
    assert(!_enums.count(type) && "an enum is registered once");
    auto& slot = _enums[type];
    // Held on the heap, so the returned reference stays valid when later enums make the table
    // grow.
    slot = std::make_unique<EnumInfo>(std::move(info));
    return *slot;
}

const ComponentTypeInfo* ComponentRegistry::Find(std::string_view name) const {
    const auto found = _byName.find(std::string(name));
    return found == _byName.end() ? nullptr : found->second.get();
}

const ComponentTypeInfo* ComponentRegistry::Find(std::type_index type) const {
    const auto found = _byType.find(type);
    return found == _byType.end() ? nullptr : found->second;
}

const ComponentTypeInfo* ComponentRegistry::TypeOf(const Component& component) const {
    return Find(std::type_index(typeid(component)));
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) const {
    const auto found = _enums.find(type);
    return found == _enums.end() ? nullptr : found->second.get();
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
    if (const ComponentTypeInfo* info = Find(type)) {
        return info->Name();
    }
    // Readable C++ names in messages about unregistered classes.
    int status = 0;
    // The demangler allocates the text with malloc, so it is copied into a string and then freed.
    // If demangling fails, the raw type name is used, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace furnish
