// The drag workload of the item controller against our physics world and
// against Bullet, on the same room and the same rays: one pointer ray onto
// the floor, then two downward rays under every footprint cell.
//
// per_ray is the time of one ray query; the DragUpdate time is one whole
// update. Before timing, both engines answer every ray of the workload and
// the agreement is printed, so a fast wrong answer cannot pass unnoticed.

#include "BenchRoom.h"
#include "BulletRoom.h"
#include "FurnishRoom.h"
#include "SceneRoom.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

using namespace furnish;
using namespace furnish::bench;

namespace {

constexpr float LOWEST_HEIGHT = -0.22f;

template <typename Room>
const Room& SharedRoom() {
    static const Room room(BuildRoom(ROOM_SEED));
    return room;
}

const std::vector<Vec3>& Targets() {
    static const std::vector<Vec3> targets = DragTargets(DRAG_SEED, DRAG_STEPS);
    return targets;
}

// One drag update; returns the height the item would take, and the number of
// rays cast through rayCount.
template <typename Room>
float DragUpdate(const Room& room, Vec3 target, int cells, std::vector<BenchRay>& rays,
                 std::size_t& rayCount) {
    const BenchRay pointer = PointerRay(target);
    const std::optional<BenchHit> floor = room.Raycast(pointer);
    rayCount = 1;
    if (!floor) {
        return LOWEST_HEIGHT;
    }
    FootprintRays(pointer.origin + pointer.direction * floor->distance, cells, rays);
    float height = LOWEST_HEIGHT;
    for (const BenchRay& ray : rays) {
        if (const std::optional<BenchHit> hit = room.Raycast(ray)) {
            height = std::max(height, ray.origin.y - hit->distance);
        }
    }
    rayCount += rays.size();
    return height;
}

template <typename Room>
void BM_DragUpdate(benchmark::State& state) {
    const Room& room = SharedRoom<Room>();
    const int cells = static_cast<int>(state.range(0));
    std::vector<BenchRay> rays;
    rays.reserve(2 * 40);
    std::size_t step = 0;
    std::size_t totalRays = 0;
    for (auto _ : state) {
        std::size_t rayCount = 0;
        benchmark::DoNotOptimize(DragUpdate(room, Targets()[step], cells, rays, rayCount));
        totalRays += rayCount;
        step = (step + 1) % DRAG_STEPS;
    }
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(totalRays),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The rays of one kind (0 pointer, 1 footprint onto surfaces, 2 footprint onto
// items) of the 9-cell workload, cast one after another.
std::vector<BenchRay> RaysOfKind(int kind) {
    const FurnishRoom& room = SharedRoom<FurnishRoom>();
    std::vector<BenchRay> result;
    std::vector<BenchRay> footprint;
    for (const Vec3 target : Targets()) {
        const BenchRay pointer = PointerRay(target);
        if (kind == 0) {
            result.push_back(pointer);
            continue;
        }
        const std::optional<BenchHit> floor = room.Raycast(pointer);
        if (!floor) {
            continue;
        }
        FootprintRays(pointer.origin + pointer.direction * floor->distance, 9, footprint);
        for (std::size_t i = static_cast<std::size_t>(kind - 1); i < footprint.size(); i += 2) {
            result.push_back(footprint[i]);
        }
    }
    return result;
}

template <typename Room>
void BM_Ray(benchmark::State& state) {
    const Room& room = SharedRoom<Room>();
    const std::vector<BenchRay> rays = RaysOfKind(static_cast<int>(state.range(0)));
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(room.Raycast(rays[index]));
        index = index + 1 == rays.size() ? 0 : index + 1;
    }
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK_TEMPLATE(BM_DragUpdate, FurnishRoom)->Arg(1)->Arg(9)->Arg(40);
BENCHMARK_TEMPLATE(BM_DragUpdate, BulletRoom)->Arg(1)->Arg(9)->Arg(40);
BENCHMARK_TEMPLATE(BM_DragUpdate, SceneRoom)->Arg(1)->Arg(9)->Arg(40);
BENCHMARK_TEMPLATE(BM_Ray, FurnishRoom)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_TEMPLATE(BM_Ray, BulletRoom)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

// Bullet's ray test against convex shapes stops once it is within 0.01 of
// the surface, so its distances are that far off and rays that pass that
// close to a box may or may not hit it.
constexpr float BULLET_TOLERANCE = 0.02f;

// Whether the ray passes within the tolerance of a box's surface: it meets the
// box grown by the tolerance but not the box shrunk by it.
bool GrazesBox(const RoomBox& box, const BenchRay& ray) {
    const auto withMargin = [&](float margin) {
        return OrientedBox::FromRotation(box.center, box.rotation,
                                         glm::max(box.halfExtents + margin, Vec3(0.0f)));
    };
    return withMargin(BULLET_TOLERANCE)
               .IntersectRay(ray.origin, ray.direction, ray.maxDistance)
               .has_value() &&
           !withMargin(-BULLET_TOLERANCE)
                .IntersectRay(ray.origin, ray.direction, ray.maxDistance)
                .has_value();
}

// Casts every ray of the 40-cell workload in both engines and counts where
// they disagree beyond Bullet's tolerance.
bool EnginesAgree() {
    const std::vector<RoomBox> boxes = BuildRoom(ROOM_SEED);
    const FurnishRoom& ours = SharedRoom<FurnishRoom>();
    const BulletRoom& bullet = SharedRoom<BulletRoom>();
    std::size_t total = 0;
    std::size_t hits = 0;
    std::size_t withinTolerance = 0;
    std::size_t mismatches = 0;
    std::vector<BenchRay> footprint;
    for (const Vec3 target : Targets()) {
        std::vector<BenchRay> rays{PointerRay(target)};
        if (const auto floor = ours.Raycast(rays[0])) {
            FootprintRays(rays[0].origin + rays[0].direction * floor->distance, 40, footprint);
            rays.insert(rays.end(), footprint.begin(), footprint.end());
        }
        for (const BenchRay& ray : rays) {
            ++total;
            const auto a = ours.Raycast(ray);
            const auto b = bullet.Raycast(ray);
            hits += a ? 1 : 0;
            if (a && b && a->box == b->box && std::abs(a->distance - b->distance) <= BULLET_TOLERANCE) {
                withinTolerance += a->distance != b->distance ? 1 : 0;
                continue;
            }
            if (!a && !b) {
                continue;
            }
            // Different answers are fine when each box that only one engine
            // reports is one the ray barely touches.
            const bool explained =
                (!a || GrazesBox(boxes[a->box], ray) || (b && b->distance < a->distance)) &&
                (!b || GrazesBox(boxes[b->box], ray) || (a && a->distance < b->distance));
            if (explained) {
                ++withinTolerance;
                continue;
            }
            if (++mismatches <= 5) {
                fmt::print(
                    "  ray ({}, {}, {}) along ({}, {}, {}) mask {:#x}: ours {} at {}, Bullet's {} at {}\n",
                    ray.origin.x, ray.origin.y, ray.origin.z, ray.direction.x, ray.direction.y,
                    ray.direction.z, ray.mask.value, a ? static_cast<int>(a->box) : -1,
                    a ? a->distance : 0.0f, b ? static_cast<int>(b->box) : -1, b ? b->distance : 0.0f);
            }
        }
    }
    fmt::print(
        "{} boxes; {} rays compared, {} hits; {} disagree; {} differ within Bullet's tolerance of {}\n",
        boxes.size(), total, hits, mismatches, withinTolerance, BULLET_TOLERANCE);
    return mismatches == 0;
}

} // namespace

int main(int argc, char** argv) {
#ifndef NDEBUG
    fmt::print(
        "warning: built without optimisation; use the release preset for figures that mean something\n");
#endif
    const bool agree = EnginesAgree();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return agree ? 0 : 1;
}
