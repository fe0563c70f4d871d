// What a drag pays to bring the colliders up to date after the item moved:
// the benchmark room built as scene objects, repeated side by side so that
// the scene holds 1, 4 or 16 times its colliders, and a dragged item (a body,
// a child collider, top cells and footprint cells) moved to the next finger
// point before one ray onto "Floor" (one box a room, so the ray itself costs
// about the same in every scene), as every drag update does. The figure should
// not grow with the room's collider count, only with what moved.

#include "BenchRoom.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace furnish;
using namespace furnish::bench;

namespace {

constexpr float COPY_SPACING = 20.0f; // rooms side by side along x, far enough not to overlap
constexpr int ITEM_CELLS = 3;         // the dragged item's top and footprint are 3 x 3 cells

class MovingScene {
public:
    explicit MovingScene(int copies)
        : _engine(std::make_unique<Engine>()), _physics(std::make_unique<Physics>(*_engine)) {
        NameRoomLayers();
        _floorMask = LayerMask::GetMask({"Floor"});
        Scene* scene = _engine->Scenes().CreateScene("Rooms");
        const std::vector<RoomBox> room = BuildRoom(ROOM_SEED);
        for (int copy = 0; copy < copies; ++copy) {
            SceneObject* root = scene->CreateObject("Room");
            root->SetLocalPosition({COPY_SPACING * static_cast<float>(copy), 0, 0});
            for (const RoomBox& box : room) {
                SceneObject* object = SceneObject::Create("Box", root);
                object->SetLocalPosition(box.center);
                object->SetLocalRotation(box.rotation);
                object->SetLayer(box.layer);
                object->AddComponent<BoxCollider>()->SetSize(box.halfExtents * 2.0f);
            }
        }
        _item = scene->CreateObject("Item");
        _item->SetLayer(PhysicsLayers::LayerFromName("MovingObject"));
        _item->AddComponent<BoxCollider>()->SetSize({1.5f, 0.8f, 1.5f});
        SceneObject* back = SceneObject::Create("Back", _item);
        back->SetLayer(_item->Layer());
        back->AddComponent<BoxCollider>()->SetSize({1.5f, 0.4f, 0.1f});
        for (const char* group : {"Top", "Footprint"}) {
            SceneObject* parent = SceneObject::Create(group, _item);
            for (int i = 0; i < ITEM_CELLS * ITEM_CELLS; ++i) {
                SceneObject* cell = SceneObject::Create("Cell", parent);
                cell->SetLocalPosition({0.5f * static_cast<float>(i % ITEM_CELLS - 1), 0.8f,
                                        0.5f * static_cast<float>(i / ITEM_CELLS - 1)});
                cell->AddComponent<BoxCollider>()->SetSize({0.5f, 0.02f, 0.5f});
            }
        }
        _colliders = _physics->ColliderCount();
    }
    // Moves the item to the point, then casts a ray down onto the floor there.
    bool MoveAndCast(Vec3 point) {
        _item->SetPosition(point);
        const Ray down{point + Vec3(0, 5, 0), Vec3(0, -1, 0)};
        return static_cast<bool>(_physics->Cast(down, 20.0f, _floorMask).collider);
    }
    std::size_t ColliderCount() const { return _colliders; }

private:
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<Physics> _physics;
    SceneObject* _item = nullptr;
    std::size_t _colliders = 0;
    LayerMask _floorMask;
};

void BM_MoveThenRay(benchmark::State& state) {
    MovingScene scene(static_cast<int>(state.range(0)));
    const std::vector<Vec3> targets = DragTargets(DRAG_SEED, DRAG_STEPS);
    std::size_t step = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.MoveAndCast(targets[step]));
        step = (step + 1) % DRAG_STEPS;
    }
    state.counters["colliders"] = static_cast<double>(scene.ColliderCount());
}

} // namespace

BENCHMARK(BM_MoveThenRay)->ArgName("rooms")->Arg(1)->Arg(4)->Arg(16);
