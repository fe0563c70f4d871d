#pragma once

// A field that is a data member of a component class (public or private:
// the pointer to it is taken inside the class's own Describe).

#include "engine/content/FieldInfo.h"
#include "engine/content/FieldTraits.h"

namespace furnish {

template <typename Owner, typename M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, FieldKind kind, M Owner::*member)
        : FieldInfo(std::move(name), std::move(kind)), _member(member) {}

    void Apply(Component& component, const ContentValue& value, const InstanceLinks& links) const override {
        FieldTraits<M>::Assign(static_cast<Owner&>(component).*_member, value, links);
    }

private:
    M Owner::*_member;
};

} // namespace furnish
