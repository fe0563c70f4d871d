// The runtime's order, as the pieces that depend on it see it: the services
// hook in before input, the scenes' last writes are committed before the
// services end, the trace holds what they write at exit and closes after, and
// the services go after the engine and before the store.

#include "game/app/GameRuntime.h"

#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/MemoryKeyValueStore.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace furnish::test {
namespace {

using Journal = std::vector<std::string>;

// Writes a stored value on its way out, as the game's components do when their scene goes.
class LastWrite : public Component {
public:
    explicit LastWrite(Journal* journal) : _journal(journal) {}
    void OnDestroyed() override {
        KeyValueStore::Current().SetInt("last_write", 1);
        _journal->push_back("scene object goes");
    }

private:
    Journal* _journal;
};

// Notes what it finds of the rest of the runtime at each of its steps.
class RecordingServices final : public RuntimeServices {
public:
    RecordingServices(Journal* journal, const MemoryKeyValueStore* store)
        : _journal(journal), _store(store) {}
    ~RecordingServices() override {
        _journal->push_back(std::string("services go: engine ") + (Engine::HasCurrent() ? "there" : "gone") +
                            ", store " + (&KeyValueStore::Current() == _store ? "installed" : "gone"));
    }
    Result<void> Attach(Engine& engine, KeyValueStore&) override {
        _journal->push_back(std::string("attach: physics ") + (Physics::Current() ? "there" : "not yet"));
        engine.Phase(FramePhase::Input).Add(HandlerKey{this, {1, 0}}, [this] {
            _journal->push_back(std::string("services' input: press ") +
                                (_input && _input->IsPressed() ? "delivered" : "still queued"));
        });
        return {};
    }
    void AtExit() override {
        TraceLine("services_at_exit");
        _journal->push_back("at exit: last write " +
                            std::string(_store->GetInt("last_write", 0) == 1 ? "stored" : "missing") +
                            ", commits " + std::to_string(_store->CommitCount()) + ", trace " +
                            (Trace::IsOpen() ? "open" : "closed"));
    }
    PointerInput* _input = nullptr;

private:
    Journal* _journal;
    const MemoryKeyValueStore* _store;
};

TEST(GameRuntime, EndsTheRunBeforeItsWorldGoesAndTakesTheWorldDownInReverse) {
    // However the run ends, by Finish or by the runtime going, it ends the same way, once.
    for (const bool finishedByTheRun : {true, false}) {
        SCOPED_TRACE(finishedByTheRun ? "Finish" : "the destructor");
        const furnish::testing::TemporaryDirectory content;
        const furnish::testing::TemporaryDirectory traces;
        Journal journal;
        auto owned = std::make_unique<MemoryKeyValueStore>();
        const MemoryKeyValueStore* store = owned.get();
        auto services = std::make_unique<RecordingServices>(&journal, store);
        RecordingServices* recording = services.get();
        {
            GameRuntime runtime(std::move(owned), std::move(services), content.Path().string());
            ASSERT_TRUE(runtime.Start());
            recording->_input = &runtime.Input();
            ASSERT_TRUE(runtime.OpenTrace((traces / "trace.jsonl").string()));
            Scene* scene = runtime.GetEngine().Scenes().CreateScene("Test");
            scene->CreateObject("Writer")->AddComponent<LastWrite>(&journal);
            runtime.Input().QueuePress({10.0f, 10.0f});
            runtime.GetEngine().Frame(1.0 / 60.0);
            EXPECT_TRUE(runtime.Input().IsPressed());
            EXPECT_EQ(store->CommitCount(), 1);
            if (finishedByTheRun) {
                EXPECT_EQ(runtime.Finish(), 0u);
                EXPECT_FALSE(Trace::IsOpen());
                EXPECT_EQ(runtime.Finish(), 0u);
            }
        }
        EXPECT_EQ(journal, (Journal{"attach: physics not yet", "services' input: press still queued",
                                    "scene object goes", "at exit: last write stored, commits 2, trace open",
                                    "services go: engine gone, store installed"}));
        EXPECT_FALSE(Trace::IsOpen());
        EXPECT_NE(furnish::testing::ReadFile(traces / "trace.jsonl").find(R"("event":"services_at_exit")"),
                  std::string::npos);
    }
}

} // namespace
} // namespace furnish::test
