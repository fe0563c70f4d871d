/*
 * Chooses at compile time, from a member's C++ type, how the field is described and how it is
 * written. Kind runs while a component type is being registered, and Assign runs when an instance
 * is built. The two must agree: Assign takes a fixed alternative out of the variant, and std::get
 * throws if another one is stored. Lists delegate to the traits of their element type, while
 * object and component references turn indices into pointers through InstanceLinks.
 */
#pragma once

// How each C++ field type maps to a field kind and how a checked value is
// written into it. Supported: bool, int, float, double, std::string, Color,
// Vec2, Vec3, Quat (Euler degrees in content), registered enums, std::vector
// of any of these, Ref<SceneObject>, Ref<C> for a component class C,
// TemplateRef and AssetRef<Kind>. A field of any other type fails to compile.

#include "engine/content/AssetRef.h"
#include "engine/content/ContentValue.h"
#include "engine/content/FieldKind.h"
#include "engine/content/InstanceLinks.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace furnish {

// Enable is there for the partial specializations below that apply under a condition, such as any
// enum type.
template <typename M, typename Enable = void>
struct FieldTraits {
    // The condition depends on M so that it fails only when an unsupported type is actually used;
    // a plain false could be rejected even if the template were never instantiated.
    static_assert(sizeof(M) == 0, "this field type cannot be set from content");
};

// Types stored as themselves in a ContentValue.
template <typename M, ValueKind KIND>
struct PlainFieldTraits {
    static FieldKind Kind(const ComponentRegistry&) { return FieldKind::Of(KIND); }
    static void Assign(M& out, const ContentValue& value, const InstanceLinks&) {
        // Copies rather than moves, because the description is const and can be built from again.
        out = std::get<M>(value.data);
    }
};

template <>
struct FieldTraits<bool> : PlainFieldTraits<bool, ValueKind::Bool> {};
// Only this exact integer type is covered; a 64-bit or unsigned member falls through to the
// primary template and does not compile.
template <>
struct FieldTraits<std::int32_t> : PlainFieldTraits<std::int32_t, ValueKind::Int> {};
template <>
struct FieldTraits<float> : PlainFieldTraits<float, ValueKind::Float> {};
template <>
struct FieldTraits<double> : PlainFieldTraits<double, ValueKind::Double> {};
template <>
struct FieldTraits<std::string> : PlainFieldTraits<std::string, ValueKind::String> {};
template <>
struct FieldTraits<Color> : PlainFieldTraits<Color, ValueKind::Color> {};
template <>
struct FieldTraits<Vec2> : PlainFieldTraits<Vec2, ValueKind::Vector2> {};
template <>
struct FieldTraits<Vec3> : PlainFieldTraits<Vec3, ValueKind::Vector3> {};
// The value already holds a Quat by the time it is assigned; the Euler form concerns only how
// content writes it.
template <>
struct FieldTraits<Quat> : PlainFieldTraits<Quat, ValueKind::EulerRotation> {};
template <>
struct FieldTraits<TemplateRef> : PlainFieldTraits<TemplateRef, ValueKind::TemplateRef> {};

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldKind Kind(const ComponentRegistry& registry) {
        FieldKind kind = FieldKind::Of(ValueKind::Enum);
        // Looked up while the component is being described, which is why the enum has to be
        // registered first.
        kind.enumeration = RegisteredEnum(registry, typeid(E));
        return kind;
    }
    static void Assign(E& out, const ContentValue& value, const InstanceLinks&) {
        // Enumerators of every underlying type travel as 64-bit integers, as RegisterEnum stored
        // them, and are cast back here.
        out = static_cast<E>(std::get<EnumValue>(value.data).value);
    }
};

template <typename M>
struct FieldTraits<std::vector<M>> {
    static FieldKind Kind(const ComponentRegistry& registry) {
        return FieldKind::ListOf(FieldTraits<M>::Kind(registry));
    }
    static void Assign(std::vector<M>& out, const ContentValue& value, const InstanceLinks& links) {
        const ContentValue::List& list = std::get<ContentValue::List>(value.data);
        // Content replaces the list instead of extending it: a member that starts as {1, 2} and is
        // given [5] ends as {5}.
        out.clear();
        out.reserve(list.size());
        for (const ContentValue& element : list) {
            // Each element is filled as a separate local, so M must be default constructible. This
            // also works for std::vector<bool>, whose elements cannot be bound to a bool
            // reference.
            M item{};
            FieldTraits<M>::Assign(item, element, links);
            out.push_back(std::move(item));
        }
    }
};

template <>
struct FieldTraits<Ref<SceneObject>> {
    static FieldKind Kind(const ComponentRegistry&) { return FieldKind::Of(ValueKind::ObjectRef); }
    static void Assign(Ref<SceneObject>& out, const ContentValue& value, const InstanceLinks& links) {
        // A negative index gives a null pointer here, which is how a null link is represented.
        out = Ref<SceneObject>(links.Object(std::get<ObjectLink>(value.data)));
    }
};

template <typename C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static FieldKind Kind(const ComponentRegistry&) {
        FieldKind kind = FieldKind::Of(ValueKind::ComponentRef);
        // Records the class a target must count as; DescribeExpected also uses it to name the
        // component in messages.
        kind.target = typeid(C);
        return kind;
    }
    static void Assign(Ref<C>& out, const ContentValue& value, const InstanceLinks& links) {
        Component* target = links.ComponentAt(std::get<ComponentLink>(value.data));
        // The loader checked the target's registered type against C.
        assert(!target || dynamic_cast<C*>(target));
        // The static cast is enough in release builds because the type was established before; a
        // null target stays null.
        out = Ref<C>(static_cast<C*>(target));
    }
};

template <typename AssetKind>
struct FieldTraits<AssetRef<AssetKind>> {
    static FieldKind Kind(const ComponentRegistry&) {
        FieldKind kind = FieldKind::Of(ValueKind::AssetRef);
        kind.target = typeid(AssetKind);
        // Kept as a string_view, so the asset kind's name must outlive every FieldKind made from
        // it.
        kind.assetKind = AssetKind::KIND_NAME;
        return kind;
    }
    static void Assign(AssetRef<AssetKind>& out, const ContentValue& value, const InstanceLinks&) {
        const AssetLink& link = std::get<AssetLink>(value.data);
        // Given a pointer, any_cast returns null instead of throwing when the link holds no handle
        // or one of another type. The field then becomes a default AssetRef, replacing whatever
        // the constructor had set.
        const auto* handle = std::any_cast<typename AssetKind::Handle>(&link.handle);
        out = handle ? AssetRef<AssetKind>(link.name, *handle) : AssetRef<AssetKind>();
    }
};

} // namespace furnish
