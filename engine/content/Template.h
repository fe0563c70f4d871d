#pragma once

// A loaded object template: one checked object tree that can be instantiated
// any number of times. Loading did all the checking, so instantiating cannot
// fail and reads no file.

#include "engine/content/ContentTree.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace furnish {

class Scene;
class SceneObject;

class Template {
public:
    Template(std::string name, std::string file, ContentTree tree);

    // The template's name ("DimensionsCell_Object").
    const std::string& Name() const { return _name; }
    // The file it was loaded from.
    const std::string& File() const { return _file; }
    // The checked description.
    const ContentTree& Tree() const { return _tree; }

    // Makes an instance under the parent (or as a root of the active scene), with the
    // template's own local placement under it. Every component's fields and references are
    // set before the first hook runs.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;
    // Makes an instance under the parent (or as a root of the active scene) at this world
    // position and rotation.
    SceneObject* Instantiate(SceneObject* parent, Vec3 position, Quat rotation) const;
    // Makes an instance as a root of the given scene.
    SceneObject* Instantiate(Scene& scene) const;
    // Makes an instance that belongs to no scene; its hooks run when it is attached.
    std::unique_ptr<SceneObject> InstantiateDetached() const;

private:
    std::string _name;
    std::string _file;
    ContentTree _tree;
};

// Instantiates a referenced template under the parent at a world pose; logs and returns
// null when the reference is empty.
SceneObject* Instantiate(const TemplateRef& reference, SceneObject* parent, Vec3 position, Quat rotation);

} // namespace furnish
