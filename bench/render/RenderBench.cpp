// Frames at phone resolution (720x1280), rendered offscreen and waited for with
// glFinish so the time is the whole frame, not just its submission. Two rooms:
// the game's busiest view (FurnishedRoomScene: what a player sees, nothing the
// game leaves undrawn), and a stress room of a floor, two walls and about 300
// boxes that all cast shadows, with a footprint sprite and a button.

#include "FurnishedRoomScene.h"

#include "bench/support/ProcessCpuTime.h"
#include "engine/render/BuiltinPictures.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <memory>

namespace furnish {
namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

MeshDraw Box(const MeshLibrary& meshes, const char* name, Vec3 position, Vec3 size, Color color) {
    MeshDraw draw;
    draw.mesh = meshes.Find(name);
    draw.world = glm::translate(Mat4(1.0f), position) * glm::scale(Mat4(1.0f), size);
    draw.material.baseColor = color;
    return draw;
}

void FillRoom(RenderList& list, const MeshLibrary& meshes, int boxes) {
    list.Clear();
    list.camera.position = Vec3(0.0f, 9.0f, -7.5f);
    list.camera.rotation = QuatFromEulerDegrees(Vec3(50.0f, 0.0f, 0.0f));
    list.camera.fieldOfViewDegrees = 50.0f;
    MeshDraw floor =
        Box(meshes, "Plane", Vec3(0.0f), Vec3(8.0f, 1.0f, 8.0f), Color{0.88f, 0.78f, 0.66f, 1.0f});
    floor.castsShadow = false;
    list.meshes.push_back(floor);
    list.meshes.push_back(
        Box(meshes, "Cube", Vec3(4.1f, 1.5f, 0.0f), Vec3(0.2f, 3.0f, 8.0f), Color{0.93f, 0.88f, 0.8f, 1.0f}));
    list.meshes.push_back(
        Box(meshes, "Cube", Vec3(0.0f, 1.5f, 4.1f), Vec3(8.0f, 3.0f, 0.2f), Color{0.93f, 0.88f, 0.8f, 1.0f}));
    const int side = 18;
    for (int i = 0; i < boxes; ++i) {
        const float x = -3.6f + 7.2f * static_cast<float>(i % side) / static_cast<float>(side - 1);
        const float z = -3.6f + 7.2f * static_cast<float>(i / side) / static_cast<float>(side - 1);
        const float height = 0.2f + 0.1f * static_cast<float>(i % 7);
        MeshDraw box =
            Box(meshes, i % 2 == 0 ? "RoundedCube" : "Cube", Vec3(x, height * 0.5f, z),
                Vec3(0.3f, height, 0.3f), Color{0.5f + 0.05f * static_cast<float>(i % 8), 0.7f, 0.6f, 1.0f});
        // One in ten stands faded, as while a carpet is dragged.
        if (i % 10 == 0) {
            box.material.shader = ShaderLibrary::Translucent();
        }
        list.meshes.push_back(box);
    }
    SpriteDraw footprint;
    footprint.world = glm::translate(Mat4(1.0f), Vec3(0.0f, 0.01f, 0.0f)) *
                      glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1.0f, 0.0f, 0.0f));
    footprint.size = Vec2(1.5f, 1.0f);
    footprint.pattern = SpritePattern::Outlined;
    list.sprites.push_back(footprint);
    list.ui.AddRect({Vec2(220.0f, 80.0f), Vec2(280.0f, 100.0f), Color{0.42f, 0.74f, 0.45f, 1.0f},
                     Color{0.22f, 0.48f, 0.27f, 1.0f}, 36.0f, 4.0f, 1.0f});
    UiText label;
    label.position = Vec2(220.0f, 80.0f);
    label.size = Vec2(280.0f, 100.0f);
    label.fontSize = 56.0f;
    list.ui.AddText(label, "Ready");
}

// Renders frames of the list that `fill` makes (given the seconds of a 60 Hz
// clock) and reports their wall time and the CPU time of every thread.
template <typename FILL>
void MeasureFrames(benchmark::State& state, int samples, RendererSettings settings, bool shadows,
                   const GlobalShaderValues& globals, FILL fill) {
    auto context = OffscreenContext::Create(WIDTH, HEIGHT, samples);
    if (!context.IsOk()) {
        state.SkipWithError(context.Error().c_str());
        return;
    }
    MeshLibrary meshes;
    PictureAtlas pictures;
    BuiltinPictures::AddTo(pictures);
    auto renderer = Renderer::Create(meshes, pictures, settings);
    if (!renderer.IsOk()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    RenderList list;
    int frame = 0;
    const auto next = [&] {
        fill(list, meshes, static_cast<float>(frame++) / 60.0f);
        list.light.castsShadows = shadows;
    };
    const RenderTarget target = context.Value()->Target();
    // Warm up: the first frames compile shader variants.
    for (int i = 0; i < 3; ++i) {
        next();
        renderer.Value()->Render(list, globals, target);
    }
    context.Value()->Finish();
    const double cpuBefore = ProcessCpuSeconds();
    double castersDrawn = 0.0;
    double cachedDraws = 0.0;
    for (auto _ : state) {
        next();
        renderer.Value()->Render(list, globals, target);
        context.Value()->Finish();
        castersDrawn += renderer.Value()->LastFrameStats().shadowCastersDrawn;
        cachedDraws += renderer.Value()->LastFrameStats().cachedDraws;
    }
    const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
    state.counters["allThreadsCpuMs"] = cpuSeconds * 1000.0 / static_cast<double>(state.iterations());
    const RenderStats& stats = renderer.Value()->LastFrameStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    // Casters drawn into the shadow map per frame: none while nothing moves.
    state.counters["shadowCasters"] = castersDrawn / static_cast<double>(state.iterations());
    // Solid draws per frame copied from the view cache instead of drawn.
    state.counters["cachedDraws"] = cachedDraws / static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(context.Value()->RendererName());
    if (const char* path = std::getenv("FURNISH_BENCH_SCREENSHOT")) {
        (void)context.Value()->SaveScreenshot(path);
    }
}

void FrameOfRoom(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    const int shadowMapSize = static_cast<int>(state.range(1));
    const int boxes = static_cast<int>(state.range(2));
    RendererSettings settings;
    settings.shadowMapSize = shadowMapSize > 0 ? shadowMapSize : 16;
    settings.shadowFilter = state.range(3) != 0 ? ShadowFilter::Hard : ShadowFilter::Soft;
    GlobalShaderValues globals;
    globals.SetGlobalFloat("_ObjectAlpha", 0.5f);
    MeasureFrames(
        state, samples, settings, shadowMapSize > 0, globals,
        [boxes](RenderList& list, const MeshLibrary& meshes, float) { FillRoom(list, meshes, boxes); });
}

void FrameOfFurnishedRoom(benchmark::State& state) {
    const auto activity = static_cast<RoomActivity>(state.range(0));
    const bool shadows = state.range(1) != 0;
    const auto roles = static_cast<ShadowRoles>(state.range(2));
    RendererSettings settings;
    settings.shadowFilter = state.range(1) == 2 ? ShadowFilter::Soft : ShadowFilter::Hard;
    GlobalShaderValues globals;
    if (activity == RoomActivity::DraggingRug) {
        globals.SetGlobalFloat("_AlphaGlobal", 1.0f);
        globals.SetGlobalFloat("_ObjectAlpha", 0.5f);
    }
    std::unique_ptr<FurnishedRoomScene> scene;
    MeasureFrames(state, 0, settings, shadows, globals,
                  [&](RenderList& list, const MeshLibrary& meshes, float seconds) {
                      if (!scene) {
                          scene = std::make_unique<FurnishedRoomScene>(meshes, activity, roles);
                      }
                      scene->Fill(list, seconds);
                  });
}

// Arguments: multisample count, shadow map size (0 draws no shadows), boxes in
// the room, shadow filter (0 soft, 1 hard).
BENCHMARK(FrameOfRoom)
    ->ArgNames({"samples", "shadowMap", "boxes", "hard"})
    ->Args({0, 512, 300, 1})
    ->Args({0, 1024, 300, 0})
    ->Args({0, 1024, 300, 1})
    ->Args({4, 1024, 300, 0})
    ->Args({0, 2048, 300, 0})
    ->Args({0, 0, 300, 0})
    ->Args({0, 1024, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Arguments: what the room is doing (0 at rest, 1 an item dragged, 2 a rug
// dragged with the other items faded), shadows (0 none, 1 one lookup, 2 four
// lookups), which draws cast and receive (0 all of them, 1 items onto the floor).
BENCHMARK(FrameOfFurnishedRoom)
    ->ArgNames({"activity", "shadows", "roles"})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({2, 1, 1})
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({0, 2, 1})
    ->Args({0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace furnish
