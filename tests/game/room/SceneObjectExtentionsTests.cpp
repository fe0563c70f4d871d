#include "game/room/SceneObjectExtentions.h"

#include "engine/physics/PhysicsLayers.h"
#include "tests/support/SceneTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class SceneObjectExtentionsTest : public ::testing::Test {
protected:
    SceneObjectExtentionsTest() {
        PhysicsLayers::ResetToDefaults();
        item = context.Create("item");
        activeChild = context.Create("model", item);
        inactiveChild = context.Create("hidden", item);
        inactiveChild->SetActive(false);
        grandchild = context.Create("cell", activeChild);
        cellLayer = PhysicsLayers::LayerFromName("ConnectingSurface");
        grandchild->SetLayer(cellLayer);
    }
    SceneTestContext context;
    SceneObject* item;
    SceneObject* activeChild;
    SceneObject* inactiveChild;
    SceneObject* grandchild;
    int cellLayer = 0;
};
} // namespace

TEST_F(SceneObjectExtentionsTest, SetLayerReachesOneLevelDown) {
    struct Case {
        bool isRecursively, includeInactive;
        bool activeChildMoves, inactiveChildMoves;
    };
    const Case cases[] = {
        {false, false, false, false},
        {false, true, false, false},
        {true, false, true, false},
        {true, true, true, true},
    };
    const int moving = PhysicsLayers::LayerFromName("MovingObject");
    for (const Case& c : cases) {
        for (SceneObject* object : {item, activeChild, inactiveChild}) {
            object->SetLayer(0);
        }
        SceneObjectExtentions::SetLayer(*item, "MovingObject", c.isRecursively, c.includeInactive);
        EXPECT_EQ(item->Layer(), moving);
        EXPECT_EQ(activeChild->Layer(), c.activeChildMoves ? moving : 0);
        EXPECT_EQ(inactiveChild->Layer(), c.inactiveChildMoves ? moving : 0);
        EXPECT_EQ(grandchild->Layer(), cellLayer); // never changes
    }
}

TEST_F(SceneObjectExtentionsTest, SetLayerChecksOwnFlagNotHierarchy) {
    // The child's own flag counts, so a child of an inactive parent still moves.
    item->SetActive(false);
    SceneObjectExtentions::SetLayer(*item, "InteractiveObject", true, false);
    EXPECT_EQ(activeChild->Layer(), PhysicsLayers::LayerFromName("InteractiveObject"));
    EXPECT_EQ(inactiveChild->Layer(), 0);
}

TEST_F(SceneObjectExtentionsTest, UnknownLayerIsReportedAndChangesNothing) {
    ScopedLogCapture log;
    SceneObjectExtentions::SetLayer(*item, "NoSuchLayer", true, true);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "NoSuchLayer"));
    EXPECT_EQ(item->Layer(), 0);
}
