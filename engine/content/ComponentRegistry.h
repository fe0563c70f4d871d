#pragma once

// The component types content files can name, with their fields, and the enums
// their fields use. Registration is explicit: each library offers a
// RegisterXComponents(ComponentRegistry&) function that calls Register<T> for
// its classes (self-registering globals would be dropped by static linking).

#include "engine/content/ComponentType.h"
#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/EnumInfo.h"

#include <cassert>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace furnish {

class Component;

class ComponentRegistry {
public:
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Registers a component class under a content name and reads its fields from T::Describe.
    template <typename T>
    const ComponentTypeInfo& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        static_assert(!std::is_abstract_v<T>, "an abstract class is declared as a Base, not registered");
        ComponentTypeInfo& info = Add(std::move(name), typeid(T), &Make<T>);
        ComponentType<T> type(info, *this);
        ComponentType<T>::DescribeWith(type);
        return info;
    }

    // Registers the names of an enum's values; call it before registering types that use the enum.
    template <typename E>
    const EnumInfo& RegisterEnum(std::string name, std::initializer_list<std::pair<const char*, E>> values) {
        static_assert(std::is_enum_v<E>);
        std::vector<EnumInfo::Entry> entries;
        for (const auto& [valueName, value] : values) {
            entries.emplace_back(valueName, static_cast<std::int64_t>(value));
        }
        return AddEnum(typeid(E), EnumInfo(std::move(name), std::move(entries)));
    }

    // The type registered under this name, or null.
    const ComponentTypeInfo* Find(std::string_view name) const;
    // The type registered for this C++ class, or null.
    const ComponentTypeInfo* Find(std::type_index type) const;
    // The registered type of a component, or null when its class is not registered.
    const ComponentTypeInfo* TypeOf(const Component& component) const;
    // The enum registered for this C++ enum, or null.
    const EnumInfo* FindEnum(std::type_index type) const;
    // The registered name of a class, or its C++ name when it is not registered.
    std::string NameOf(std::type_index type) const;
    // Number of registered component types.
    std::size_t Count() const { return _byName.size(); }

private:
    template <typename T>
    static std::unique_ptr<Component> Make() {
        return std::unique_ptr<Component>(new T());
    }
    ComponentTypeInfo& Add(std::string name, std::type_index type, ComponentTypeInfo::Factory factory);
    const EnumInfo& AddEnum(std::type_index type, EnumInfo info);

    std::unordered_map<std::string, std::unique_ptr<ComponentTypeInfo>> _byName;
    std::unordered_map<std::type_index, const ComponentTypeInfo*> _byType;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> _enums;
};

} // namespace furnish
