#pragma once

// What clips may touch on components: per component type, by the name that
// content uses, the float fields a curve may drive and the operations an
// animation event may call. A component type describes itself in
//
//     static void DescribeAnimatable(AnimatableType<ShaderTest>& type) {
//         type.Float("_alpha", &ShaderTest::_alpha).Operation("FadeOut", &ShaderTest::FadeOut);
//     }
//
// and is registered once with AnimationBindingRegistry::Register<ShaderTest>("ShaderTest").
// Types are facts of the program, so the registry is process-wide and entries
// are never removed; registering a name again with the same type does nothing.

#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace furnish {

// A float field that curves may drive.
struct AnimatableFloatField {
    std::string name;
    std::function<float*(Component&)> access; // the field on a component of the type
};

// An operation that animation events may call with their text argument.
struct AnimatableOperation {
    std::string name;
    std::function<void(Component&, std::string_view argument)> invoke;
};

// Everything one component type offers to clips.
struct AnimatableTypeEntry {
    std::string typeName;
    std::type_index type = typeid(void);
    std::function<bool(const Component&)> matches; // true for components of the type or derived types
    std::vector<AnimatableFloatField> floats;
    std::vector<AnimatableOperation> operations;

    const AnimatableFloatField* FindFloat(std::string_view name) const;
    const AnimatableOperation* FindOperation(std::string_view name) const;
};

// The builder handed to T::DescribeAnimatable.
template <typename T>
class AnimatableType {
public:
    explicit AnimatableType(AnimatableTypeEntry& entry) : _entry(entry) {}

    // Exposes a float member to curves.
    AnimatableType& Float(std::string name, float T::*member) {
        _entry.floats.push_back({std::move(name), [member](Component& component) {
                                     return &(static_cast<T&>(component).*member);
                                 }});
        return *this;
    }
    // Exposes an operation without arguments to events (their argument is ignored).
    template <typename R>
    AnimatableType& Operation(std::string name, R (T::*operation)()) {
        _entry.operations.push_back({std::move(name), [operation](Component& component, std::string_view) {
                                         (static_cast<T&>(component).*operation)();
                                     }});
        return *this;
    }
    // Exposes an operation taking text (std::string, const std::string& or std::string_view).
    template <typename R, typename Text>
    AnimatableType& Operation(std::string name, R (T::*operation)(Text)) {
        using TextValue = std::remove_cvref_t<Text>;
        static_assert(std::is_constructible_v<TextValue, std::string_view>, "operations take text");
        _entry.operations.push_back(
            {std::move(name), [operation](Component& component, std::string_view argument) {
                 (static_cast<T&>(component).*operation)(TextValue(argument));
             }});
        return *this;
    }

private:
    AnimatableTypeEntry& _entry;
};

class AnimationBindingRegistry {
public:
    // Registers T under the name, described by T::DescribeAnimatable.
    template <typename T>
    static void Register(std::string typeName) {
        static_assert(std::is_base_of_v<Component, T>);
        AnimatableTypeEntry* entry = BeginRegistration(std::move(typeName), typeid(T));
        if (!entry) {
            return;
        }
        entry->matches = [](const Component& component) {
            return dynamic_cast<const T*>(&component) != nullptr;
        };
        AnimatableType<T> builder(*entry);
        T::DescribeAnimatable(builder);
    }

    // The entry registered under the name, or null.
    static const AnimatableTypeEntry* FindType(std::string_view typeName);
    // True when some registered type offers an operation of this name.
    static bool HasOperation(std::string_view operation);
    // The operation of the first registered type that the component belongs to and
    // that offers one of this name, or null.
    static const AnimatableOperation* FindOperationFor(const Component& component,
                                                       std::string_view operation);

private:
    // A fresh entry to fill, or null when the name already holds this type.
    static AnimatableTypeEntry* BeginRegistration(std::string typeName, std::type_index type);
    static std::vector<std::unique_ptr<AnimatableTypeEntry>>& Entries();
};

} // namespace furnish
