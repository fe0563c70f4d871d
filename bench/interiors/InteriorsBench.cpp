// The drag update of an item in a furnished room, through the item's own
// pointer handler, for footprints of 1, 4, 9 and 16 cells. The room is the
// interiors test room (content from the test fixtures) with a 12 x 16 floor
// grid and a row of placed tables whose tops the rays also see.

#include "engine/animation/AnimationContent.h"
#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsContent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/app/GameLayers.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayController.h"
#include "game/gameplay/LevelSettings.h"
#include "game/interiors/InteriorObjectGeneralController.h"
#include "game/interiors/InteriorsComponents.h"
#include "game/room/ConnectingCellsParent.h"
#include "game/room/ConnectingCellsParentFloor.h"
#include "game/room/PlacementCellFloor.h"
#include "game/room/RoomComponents.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>

using namespace furnish;

namespace {

// Side of a floor cell in world units, so the 12 x 16 floor covers 6 by 8, from -3 to 3 in x and
// -4 to 4 in z.
constexpr float CELL = 0.5f;
constexpr double FRAME_STEP = 1.0 / 60.0;

// Cells of one side, under `parent`, on the layer, centred around `center`.
void AddCells(SceneObject* parent, const char* layer, Vec3 center, int countX, int countZ) {
    for (int i = 0; i < countZ; ++i) {
        for (int j = 0; j < countX; ++j) {
            SceneObject* cell = SceneObject::Create("Cell", parent);
            cell->SetLayer(PhysicsLayers::LayerFromName(layer));
            // The half cell puts each position at a cell's middle, and half the count shifts the
            // grid around the centre. With 12 columns, j = 0 gives 0.5 * (0.5 - 6) = -2.75 and j =
            // 11 gives 2.75.
            cell->SetPosition(
                center + Vec3(CELL * (static_cast<float>(j) + 0.5f - static_cast<float>(countX) / 2.0f), 0.0f,
                              CELL * (static_cast<float>(i) + 0.5f - static_cast<float>(countZ) / 2.0f)));
            // A thin slab as wide as the cell, so neighbouring cells meet without a gap.
            cell->AddComponent<BoxCollider>()->SetSize({CELL, 0.02f, CELL});
            cell->AddComponent<PlacementCellFloor>();
        }
    }
}

// A furnished room with its own engine, physics and content. DragUpdate builds a new one on each
// run, while the layers, the main camera and the gameplay controller are reached through static
// calls.
class BenchRoom {
public:
    BenchRoom() : _resources(CONTENT_FIXTURES), _animations(std::string(CONTENT_FIXTURES) + "/animation") {
        // The layer names are set up from the defaults each time, before anything below looks a
        // layer up by name.
        PhysicsLayers::ResetToDefaults();
        NameGameLayers();
        RegisterInteriorsComponents(_resources.Components());
        RegisterGameplayComponents(_resources.Components());
        RegisterRoomComponents(_resources.Components());
        RegisterGraphicsComponents(_resources.Components());
        RegisterGraphicsAssets(_resources.Assets());
        RegisterPhysicsComponents(_resources.Components());
        RegisterAnimationComponents(_resources.Components());
        RegisterAnimationAssets(_resources.Assets(), _animations);
        RegisterLevelAssets(_resources);
        _resources.SetLayerLookup(&PhysicsLayers::LayerFromName);

        Result<TemplateRef> gameplay = _resources.LoadTemplate("Gameplay");
        if (!gameplay) {
            // A constructor has no result to return, and without the room there is nothing to
            // measure.
            std::fprintf(stderr, "%s\n", gameplay.Error().c_str());
            std::abort();
        }
        gameplay.Value()->Instantiate(*_scene);
        // One frame runs on the new objects before the controller is asked for its room.
        _engine.RunFrames(1, FRAME_STEP);
        _room = GameplayController::Instance()->CurrentRoom();

        SceneObject* floor = SceneObject::Create("Floor", _room);
        floor->AddComponent<ConnectingCellsParentFloor>();
        AddCells(floor, "ConnectingSurfaceFloor", {0.0f, -0.25f, 0.0f}, 12, 16);
        for (int k = 0; k < 3; ++k) {
            SceneObject* table = SceneObject::Create("Table", _room);
            table->SetLayer(PhysicsLayers::LayerFromName("InteractiveObject"));
            // The tables stand at x = -2, 0 and 2 in a row at z = 3.
            table->SetPosition({-2.0f + 2.0f * static_cast<float>(k), -0.22f, 3.0f});
            table->AddComponent<BoxCollider>()->SetSize({1.0f, 0.8f, 1.0f});
            SceneObject* top = SceneObject::Create("Top", table);
            top->AddComponent<ConnectingCellsParent>();
            // AddCells takes a world position, hence the table's own is added. The 2 x 2 cells
            // cover 1 by 1, the same footprint as the table's box.
            AddCells(top, "ConnectingSurface", table->Position() + Vec3(0.0f, 0.8f, 0.0f), 2, 2);
        }
        // The floor and tables were added after the only frame run here, so their colliders are
        // synced by hand for the rays to find.
        _physics.SyncColliders();
    }

    // A general item of that many cells a side, activated and lifted.
    InteriorObjectGeneralController* LiftedItem(int cells) {
        const float side = CELL * static_cast<float>(cells);
        SceneObject* item = SceneObject::Create("Item", nullptr);
        auto* controller = item->AddComponent<InteriorObjectGeneralController>();
        item->AddComponent<BoxCollider>()->SetSize({side, 1.0f, side});
        item->AddComponent<Animator>()->SetController(_animations.Controller("Item").Value());
        SceneObject::Create("Surface", item);
        SceneObject::Create("Model", item);
        controller->Initialize();
        controller->Activate();
        // The pointer is worked out only now because it depends on the item's finger offset;
        // pressing over the world origin lifts the item.
        controller->OnPointerDown(PointerOver(*controller, {0, 0, 0}));
        return controller;
    }

    // The pointer position whose lifted point lies over the world point.
    PointerEventData PointerOver(const InteriorObjectController& item, Vec3 world) const {
        const Vec3 screen = Camera::Main()->WorldToScreenPoint(world);
        PointerEventData eventData;
        // Taking the offset off here cancels the one the item adds to the finger. For a screen
        // point of (400, 300) and an offset of (0, 80), the pointer is (400, 220).
        eventData.position = Vec2(screen.x, screen.y) - item.FingerOffset();
        return eventData;
    }

private:
    // Members are initialised in this order, so the engine must stay first: the scene and the
    // physics are made from it.
    Engine _engine;
    Scene* _scene = _engine.Scenes().CreateScene("Bench");
    Physics _physics{_engine};
    Resources _resources;
    AnimationLibrary _animations;
    SceneObject* _room = nullptr;
};

void DragUpdate(benchmark::State& state) {
    BenchRoom room;
    // The argument is cells per side, so 1 to 4 give footprints of 1, 4, 9 and 16 cells.
    InteriorObjectGeneralController* item = room.LiftedItem(static_cast<int>(state.range(0)));
    // Over the open floor, across a table top and its edge, and against the +X wall.
    const std::array<PointerEventData, 4> pointers = {
        room.PointerOver(*item, {0.1f, 0, 0.1f}), room.PointerOver(*item, {0.1f, 0, 3.1f}),
        room.PointerOver(*item, {-1.4f, 0, 2.6f}), room.PointerOver(*item, {5.0f, 0, -1.1f})};
    // The four pointers are computed before the loop, so the timing covers the drag handler and
    // not the projection to the screen.
    std::size_t next = 0;
    for (auto _ : state) {
        item->OnDrag(pointers[next]);
        // Cycles 0, 1, 2, 3 and back to 0, so successive drags go to different places instead of
        // repeating one position.
        next = (next + 1) % pointers.size();
    }
    // Reads the placement entries left by the last drag, as a check on the footprint that was
    // measured.
    state.counters["cells"] = static_cast<double>(item->RaycastInfo()._placementInfos.size());
}
BENCHMARK(DragUpdate)->Arg(1)->Arg(2)->Arg(3)->Arg(4);

} // namespace

// Expands to main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
