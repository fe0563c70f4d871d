#pragma once

// Component types the content tests load: one field of every kind, a small
// class tree for typed references, a component that records what it saw in
// OnInitialise, and one that instantiates a template from its own hook.

#include "engine/content/AssetRef.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace furnish::test {

enum class Gait { Idle, Walking, Running = 7 };

// An asset kind whose handles are plain numbers.
struct TestMesh {
    static constexpr std::string_view KIND_NAME = "mesh";
    using Handle = int;
};

// One field of every kind.
class Sampler : public Component {
public:
    static void Describe(ComponentType<Sampler>& type) {
        type.Field("flag", &Sampler::flag)
            .Field("count", &Sampler::count)
            .Field("ratio", &Sampler::ratio)
            .Field("precise", &Sampler::precise)
            .Field("label", &Sampler::label)
            .Field("tint", &Sampler::tint)
            .Field("offset", &Sampler::offset)
            .Field("size", &Sampler::size)
            .Field("turn", &Sampler::turn)
            .Field("gait", &Sampler::gait)
            .Field("weights", &Sampler::weights)
            .Field("tags", &Sampler::tags)
            .Field("gaits", &Sampler::gaits)
            .Field("points", &Sampler::points)
            .Field("target", &Sampler::target)
            .Field("peer", &Sampler::peer)
            .Field("targets", &Sampler::targets)
            .Field("spawn", &Sampler::spawn)
            .Field("mesh", &Sampler::mesh);
    }
    bool flag = false;
    int count = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    Color tint;
    Vec2 offset{0.0f};
    Vec3 size{0.0f};
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    Gait gait = Gait::Idle;
    std::vector<float> weights;
    std::vector<std::string> tags;
    std::vector<Gait> gaits;
    std::vector<Vec3> points;
    Ref<SceneObject> target;
    Ref<Sampler> peer;
    std::vector<Ref<SceneObject>> targets;
    TemplateRef spawn;
    AssetRef<TestMesh> mesh;
};

// A base class with private fields, described by its own Describe.
class Cell : public Component {
public:
    static void Describe(ComponentType<Cell>& type) {
        type.Field("size", &Cell::_size).Field("model", &Cell::_model);
    }
    float Size() const { return _size; }
    SceneObject* Model() const { return _model.Get(); }

private:
    float _size = 1.0f;
    Ref<SceneObject> _model;
};

// Counts as a Cell for references and takes in the Cell fields.
class WallCell : public Cell {
public:
    static void Describe(ComponentType<WallCell>& type) {
        type.Base<Cell>().Field("onWall", &WallCell::_onWall);
    }
    bool OnWall() const { return _onWall; }

private:
    bool _onWall = false;
};

// Holds typed component references.
class Holder : public Component {
public:
    static void Describe(ComponentType<Holder>& type) {
        type.Field("cell", &Holder::cell).Field("cells", &Holder::cells).Field("wall", &Holder::wall);
    }
    Ref<Cell> cell;
    std::vector<Ref<Cell>> cells;
    Ref<Cell> wall;
};

// Records, in OnInitialise, what its references show.
class Probe : public Component {
public:
    static void Describe(ComponentType<Probe>& type) {
        type.Field("target", &Probe::_target).Field("other", &Probe::_other);
    }
    bool initialised = false;
    bool sawScene = false;
    std::string seenTarget;
    std::string seenOtherLabel;

protected:
    void OnInitialise() override {
        initialised = true;
        sawScene = Owner().GetScene() != nullptr;
        const SceneObject* target = _target.Get();
        const Sampler* other = _other.Get();
        seenTarget = target ? target->Path() : "(none)";
        seenOtherLabel = other ? other->label : "(none)";
    }

private:
    Ref<SceneObject> _target;
    Ref<Sampler> _other;
};

// Lays out `count` copies of a cell template under itself when it initialises.
class Footprint : public Component {
public:
    static void Describe(ComponentType<Footprint>& type) {
        type.Field("cell", &Footprint::_cell)
            .Field("count", &Footprint::_count)
            .Field("validColor", &Footprint::_validColor)
            .Field("invalidColor", &Footprint::_invalidColor);
    }
    Color ValidColor() const { return _validColor; }
    Color InvalidColor() const { return _invalidColor; }

protected:
    void OnInitialise() override {
        for (int index = 0; index < _count; ++index) {
            SceneObject* cell = _cell->Instantiate(&Owner());
            cell->SetLocalPosition({static_cast<float>(index), 0.0f, 0.0f});
        }
    }

private:
    TemplateRef _cell;
    int _count = 0;
    Color _validColor;
    Color _invalidColor;
};

inline void RegisterContentTestComponents(ComponentRegistry& registry) {
    registry.RegisterEnum<Gait>(
        "Gait", {{"Idle", Gait::Idle}, {"Walking", Gait::Walking}, {"Running", Gait::Running}});
    registry.Register<Sampler>("Sampler");
    registry.Register<Cell>("Cell");
    registry.Register<WallCell>("WallCell");
    registry.Register<Holder>("Holder");
    registry.Register<Probe>("Probe");
    registry.Register<Footprint>("Footprint");
}

} // namespace furnish::test
