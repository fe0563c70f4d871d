// What one frame costs per component and per task when there are many: the
// engine's per-frame call of 10,000 components, and the resume of 10,000
// tasks that wait for the next frame. The "per_call" and "per_resume"
// counters are the time of one call or resume (the whole frame divided by
// the count), which is what the targets of 10 ns are set against.

#include "engine/core/TaskWaits.h"
#include "engine/core/Time.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>

using namespace furnish;

namespace {

constexpr int COUNT = 10'000;
constexpr double STEP = 1.0 / 60.0;

// The least a per-frame call can do and still be observable.
class Ticker final : public Component {
public:
    std::uint64_t ticks = 0;

protected:
    void Update() override { ++ticks; }
};

// A component without a per-frame call, to own tasks.
class TaskOwner final : public Component {};

Task TickEveryFrame(std::uint64_t* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

benchmark::Counter PerItem(const benchmark::State& state, int items) {
    return benchmark::Counter(static_cast<double>(state.iterations()) * items,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PerFrameCallsThroughTheFrame(benchmark::State& state) {
    Engine engine;
    Scene* scene = engine.Scenes().CreateScene("Bench");
    for (int index = 0; index < COUNT; ++index) {
        scene->CreateObject("ticker")->AddComponent<Ticker>();
    }
    engine.Frame(STEP); // first runs
    for (auto _ : state) {
        engine.Frame(STEP);
    }
    state.counters["per_call"] = PerItem(state, COUNT);
}
BENCHMARK(PerFrameCallsThroughTheFrame)->Unit(benchmark::kMicrosecond);

void TaskResumesThroughTheFrame(benchmark::State& state) {
    Engine engine;
    Scene* scene = engine.Scenes().CreateScene("Bench");
    std::uint64_t ticks = 0;
    // A hundred owners with a hundred tasks each, so the owner lists are exercised as in a game.
    for (int owner = 0; owner < COUNT / 100; ++owner) {
        auto* component = scene->CreateObject("owner")->AddComponent<TaskOwner>();
        for (int task = 0; task < 100; ++task) {
            component->StartTask(TickEveryFrame(&ticks));
        }
    }
    engine.Frame(STEP);
    for (auto _ : state) {
        engine.Frame(STEP);
    }
    benchmark::DoNotOptimize(ticks);
    state.counters["per_resume"] = PerItem(state, COUNT);
}
BENCHMARK(TaskResumesThroughTheFrame)->Unit(benchmark::kMicrosecond);

// The scheduler alone, without the rest of the frame, to tell the two costs apart.
void TaskResumesInTheScheduler(benchmark::State& state) {
    Time::Reset();
    TaskScheduler scheduler;
    std::uint64_t ticks = 0;
    for (int task = 0; task < COUNT; ++task) {
        scheduler.Start(TickEveryFrame(&ticks), ObjectId{});
    }
    for (auto _ : state) {
        Time::BeginFrame(STEP);
        scheduler.ResumeFrameWaits();
    }
    benchmark::DoNotOptimize(ticks);
    state.counters["per_resume"] = PerItem(state, COUNT);
    Time::Reset();
}
BENCHMARK(TaskResumesInTheScheduler)->Unit(benchmark::kMicrosecond);

// Tasks whose wait has not ended cost a check each per frame; this is that check.
void WaitingTasksThatAreNotDue(benchmark::State& state) {
    Time::Reset();
    TaskScheduler scheduler;
    for (int task = 0; task < COUNT; ++task) {
        scheduler.Start(
            []() -> Task {
                co_await WaitForSeconds(1.0e9f);
            }(),
            ObjectId{});
    }
    for (auto _ : state) {
        Time::BeginFrame(STEP);
        scheduler.ResumeFrameWaits();
    }
    state.counters["per_task"] = PerItem(state, COUNT);
    Time::Reset();
}
BENCHMARK(WaitingTasksThatAreNotDue)->Unit(benchmark::kMicrosecond);

} // namespace
