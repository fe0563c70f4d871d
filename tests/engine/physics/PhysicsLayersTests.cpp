/*
 * Checks the table that maps layer names to the indices 0 to 31, and the bit masks built from
 * those names. The table is shared static state, so the fixture puts it back to the defaults
 * around each test, and tests that need a room's layers name them first.
 */
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Log.h"
#include "tests/engine/physics/TestLayers.h"

#include <gtest/gtest.h>

using namespace furnish;

namespace {
// Names set by one test would still be there for the next, so the reset runs on both sides:
// before, against leftovers from elsewhere, and after, for whatever runs next.
class PhysicsLayersTest : public testing::Test {
protected:
    void SetUp() override { PhysicsLayers::ResetToDefaults(); }
    void TearDown() override { PhysicsLayers::ResetToDefaults(); }
};
} // namespace

TEST_F(PhysicsLayersTest, DefaultTableNamesOnlyTheEngineLayers) {
    const std::pair<const char*, int> expected[] = {
        {"Default", 0},
        {"UI", 5},
    };
    for (const auto& [name, layer] : expected) {
        EXPECT_EQ(PhysicsLayers::LayerFromName(name), layer) << name;
        EXPECT_EQ(PhysicsLayers::LayerName(layer), name);
    }
    // Slots 8 and 13 are among those NameTestLayers fills, so a reset that left names behind would
    // show here.
    for (const int unnamed : {1, 4, 6, 7, 8, 13, 14, 31}) {
        EXPECT_EQ(PhysicsLayers::LayerName(unnamed), "") << unnamed;
    }
    EXPECT_EQ(PhysicsLayers::LayerFromName("Floor"), -1); // a game's layer until the game names it
}

TEST_F(PhysicsLayersTest, UnknownNamesAndIndicesAreReportedAsAbsent) {
    EXPECT_EQ(PhysicsLayers::LayerFromName("floor"), -1); // names are case-sensitive
    EXPECT_EQ(PhysicsLayers::LayerFromName(""), -1);      // an empty name never matches a free slot
    EXPECT_EQ(PhysicsLayers::LayerName(-1), "");
    EXPECT_EQ(PhysicsLayers::LayerName(32), "");
}

TEST_F(PhysicsLayersTest, SetLayerNameRefusesDuplicatesAndBadIndices) {
    test::NameTestLayers();
    ScopedLogCapture log;
    EXPECT_TRUE(PhysicsLayers::SetLayerName(20, "WallSensor"));
    EXPECT_EQ(PhysicsLayers::LayerFromName("WallSensor"), 20);
    EXPECT_TRUE(PhysicsLayers::SetLayerName(20, "WallSensor")); // renaming a slot to its own name is fine

    // "Floor" already sits at slot 8. The refusal must also leave slot 21 unnamed, not just return
    // false.
    EXPECT_FALSE(PhysicsLayers::SetLayerName(21, "Floor"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "layer 8 already has that name"));
    EXPECT_EQ(PhysicsLayers::LayerName(21), "");

    EXPECT_FALSE(PhysicsLayers::SetLayerName(32, "TooFar"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "cannot name layer 32"));

    // An empty name frees the slot, and the old name stops resolving.
    EXPECT_TRUE(PhysicsLayers::SetLayerName(20, ""));
    EXPECT_EQ(PhysicsLayers::LayerFromName("WallSensor"), -1);
}

TEST_F(PhysicsLayersTest, GetMaskSetsOneBitPerNamedLayerAndSkipsUnknownNames) {
    test::NameTestLayers();
    ScopedLogCapture log;
    EXPECT_EQ(LayerMask::GetMask({}).value, 0u);
    EXPECT_EQ(LayerMask::GetMask({"Default"}).value, 1u);
    EXPECT_EQ(LayerMask::GetMask({"ConnectingSurfaceFloor", "ConnectingSurface"}).value,
              (1u << 9) | (1u << 10));
    EXPECT_EQ(LayerMask::GetMask({"Floor", "Floor"}).value, 1u << 8);
    // An empty list and a repeated name are both valid input, so nothing has been logged up to
    // here.
    EXPECT_TRUE(log.Sink().Entries().empty());

    // The unknown name adds no bit and does not spoil the rest: the result is still 1 << 8 = 256.
    EXPECT_EQ(LayerMask::GetMask({"Floor", "Ceiling"}).value, 1u << 8);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"Ceiling\""));

    const LayerMask mask = LayerMask::GetMask({"UI", "MovingObject"});
    EXPECT_TRUE(mask.Contains(5));
    EXPECT_TRUE(mask.Contains(13));
    EXPECT_FALSE(mask.Contains(0));
    // Indices outside 0 to 31 have no bit, so they are reported as absent even from the full mask.
    EXPECT_FALSE(mask.Contains(-1));
    EXPECT_FALSE(LayerMask::All().Contains(32));
    EXPECT_TRUE(LayerMask::All().Contains(31));
}
