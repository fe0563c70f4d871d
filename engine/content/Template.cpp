/*
 * Turns a template's stored tree into live objects. The member overloads all build through
 * InstantiateDetached and finish with SceneObject::Attach, which leaves a gap between the two
 * where the root can still be posed before its hooks run. The free function adds the check for an
 * empty reference.
 */
#include "engine/content/Template.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

#include <cassert>

namespace furnish {

Template::Template(std::string name, std::string file, ContentTree tree)
    : _name(std::move(name)), _file(std::move(file)), _tree(std::move(tree)) {
    assert(_tree.RootCount() == 1 && "a template holds one object tree");
}

std::unique_ptr<SceneObject> Template::InstantiateDetached() const {
    std::vector<std::unique_ptr<SceneObject>> roots = _tree.Build();
    // The constructor asserts that there is exactly one root, which front() relies on.
    return std::move(roots.front());
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
    return SceneObject::Attach(InstantiateDetached(), parent);
}

SceneObject* Template::Instantiate(SceneObject* parent, Vec3 position, Quat rotation) const {
    std::unique_ptr<SceneObject> root = InstantiateDetached();
    // Place the root before attaching it, so the first hooks already see the final pose.
    if (parent) {
        root->SetLocalPosition(parent->InverseTransformPoint(position));
        // World rotation is the parent's times the local one, so the local one is the parent's
        // inverse times the world one, in that order. A parent turned 90 degrees about an axis and
        // the same wanted rotation give no local turn.
        root->SetLocalRotation(glm::inverse(parent->Rotation()) * rotation);
    } else {
        root->SetLocalPosition(position);
        root->SetLocalRotation(rotation);
    }
    return SceneObject::Attach(std::move(root), parent);
}

SceneObject* Template::Instantiate(Scene& scene) const {
    return SceneObject::Attach(InstantiateDetached(), nullptr, &scene);
}

SceneObject* Instantiate(const TemplateRef& reference, SceneObject* parent, Vec3 position, Quat rotation) {
    if (!reference) {
        Log::Error("cannot instantiate an empty template reference{}{}", parent ? " under " : "",
                   parent ? parent->Path() : std::string());
        return nullptr;
    }
    return reference->Instantiate(parent, position, rotation);
}

} // namespace furnish
