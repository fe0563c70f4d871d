#pragma once

// The builder a component class describes itself with. Each class that content
// can set has a public static member
//
//     static void Describe(ComponentType<Mover>& type) {
//         type.Base<Walker>().Field("speed", &Mover::_speed).Field("target", &Mover::_target);
//     }
//
// Being a member, Describe can name private fields. Base<B>() takes in the base
// class's fields (through B::Describe) and lets references to a B accept this
// type; a class that derives from a described class must call it.

#include "engine/content/ComponentTypeInfo.h"
#include "engine/content/MemberField.h"

#include <memory>
#include <string>
#include <type_traits>

namespace furnish {

class ComponentRegistry;

template <typename T>
class ComponentType {
public:
    // A builder that adds to the description `info`.
    ComponentType(ComponentTypeInfo& info, const ComponentRegistry& registry)
        : _info(info), _registry(registry) {}

    // Declares a data member as the field `name`.
    template <typename M, typename Owner>
    ComponentType& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the class or one of its bases");
        FieldKind kind = FieldTraits<M>::Kind(_registry);
        _info.AddField(std::make_unique<MemberField<Owner, M>>(std::move(name), std::move(kind), member));
        return *this;
    }

    // Declares B as a base class: its fields come first, and references to a B accept this type.
    template <typename B>
    ComponentType& Base() {
        static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>);
        _info.AddBase(typeid(B));
        ComponentType<B> base(_info, _registry);
        DescribeWith<B>(base);
        return *this;
    }

    // Runs C::Describe on a builder if the class has one (marker classes need none).
    template <typename C>
    static void DescribeWith(ComponentType<C>& type) {
        if constexpr (requires { C::Describe(type); }) {
            C::Describe(type);
        } else {
            static_assert(
                !requires { &C::Describe; },
                "Describe must be a public static member taking ComponentType<ThisClass>&; "
                "a derived class calls type.Base<Base>() in its own Describe");
        }
    }

private:
    ComponentTypeInfo& _info;
    const ComponentRegistry& _registry;
};

} // namespace furnish
