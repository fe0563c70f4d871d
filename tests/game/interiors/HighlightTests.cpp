// Translucency while carpets and wall items are dragged: the items' shader
// switch, and the fade component's global shader values; the tint of an item
// held at an invalid spot, and the borders of the floor areas during a lift.

#include "game/interiors/FloorGroupBoundaries.h"
#include "game/interiors/InteriorObjectFloorCarpetController.h"
#include "game/interiors/InteriorObjectGeneralController.h"
#include "game/interiors/InteriorObjectWallController.h"
#include "game/room/ConnectingCellsParentFloorIgnore.h"

#include "tests/game/interiors/InteriorsTestContext.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace furnish;
using namespace furnish::test;

namespace {

const Shader* Solid() {
    return Shader::Find("StandartGlow");
}
const Shader* Translucent() {
    return Shader::Find("StandartGlowAlpha");
}

// The renderer of an item's model, wherever the model is now.
MeshRenderer& ModelRenderer(const InteriorObjectController& item) {
    const SceneObject* carrier = item.MovingTransform() ? item.MovingTransform() : &item.Owner();
    return *carrier->Find("Model")->GetComponent<MeshRenderer>();
}
const Shader* ShaderOf(const InteriorObjectController& item) {
    return ModelRenderer(item).SharedMaterial()->GetShader();
}

// A furnished room: a sofa placed, a chair waiting at the spawn point, a rug and a mirror
// activated, and a lamp still in its box. Every model starts on the one shared material.
struct FurnishedRoom {
    explicit FurnishedRoom(InteriorsTestContext& context)
        : sofa(context.AddItem<InteriorObjectGeneralController>("Sofa", {1, 1, 1})),
          chair(context.AddItem<InteriorObjectGeneralController>("Chair", {0.5f, 1, 0.5f})),
          rug(context.AddItem<InteriorObjectFloorCarpetController>("Rug", {1, 0.02f, 1})),
          mirror(context.AddItem<InteriorObjectWallController>("Mirror", {0.5f, 1, 1})),
          lamp(context.AddItem<InteriorObjectGeneralController>("Lamp", {0.5f, 1, 0.5f})) {
        context.AddFloor();
        InteriorsTestContext::Activate({sofa, chair, rug, mirror});
        context.Drop(*sofa, {-1.9f, 0, 0.1f});
    }
    InteriorObjectController* sofa;
    InteriorObjectController* chair;
    InteriorObjectController* rug;
    InteriorObjectController* mirror;
    InteriorObjectController* lamp;
};

// Counts the raises of the fade-out signal.
struct FadeOutCounter {
    FadeOutCounter() {
        ShaderTest::OnFadeOut.Add(HandlerKey{this, {1, 0}}, [this] { ++count; });
    }
    ~FadeOutCounter() { ShaderTest::OnFadeOut.Remove(HandlerKey{this, {1, 0}}); }
    int count = 0;
};

float ObjectAlpha() {
    return Shader::GetGlobalFloat("_ObjectAlpha");
}

} // namespace

TEST(Highlight, LiftingACarpetOrAWallItemTurnsTheOtherActivatedItemsTranslucentUntilItsRelease) {
    struct Case {
        const char* lifted;
        bool othersTranslucent;
    };
    for (const Case c : {Case{"Rug", true}, Case{"Mirror", true}, Case{"Sofa", false}}) {
        SCOPED_TRACE(c.lifted);
        InteriorsTestContext context;
        FurnishedRoom room(context);
        InteriorObjectController* lifted =
            context.room->Find(c.lifted)->GetComponent<InteriorObjectController>();

        context.Lift(*lifted, {1.1f, 0, 1.1f});
        context.RunFrames(ItemHighlight::SWITCH_BATCHES);
        EXPECT_EQ(ShaderOf(*lifted), Solid());
        for (InteriorObjectController* other : {room.sofa, room.chair, room.rug, room.mirror}) {
            if (other != lifted) {
                EXPECT_EQ(ShaderOf(*other), c.othersTranslucent ? Translucent() : Solid())
                    << other->Owner().Name();
            }
        }
        // The lamp in its box is left alone, and the shared material never changes.
        EXPECT_EQ(ModelRenderer(*room.lamp).SharedMaterial(), context.wood);
        EXPECT_EQ(context.wood->GetShader(), Solid());

        context.Release(*lifted);
        context.RunFrames(ItemHighlight::SWITCH_BATCHES);
        for (InteriorObjectController* item : {room.sofa, room.chair, room.rug, room.mirror, room.lamp}) {
            EXPECT_EQ(ShaderOf(*item), Solid()) << item->Owner().Name();
        }
    }
}

TEST(Highlight, EachRendererGetsItsOwnMaterialsOnceAndKeepsThem) {
    InteriorsTestContext context;
    FurnishedRoom room(context);
    MeshRenderer& sofa = ModelRenderer(*room.sofa);

    context.Lift(*room.rug, {1.1f, 0, 1.1f});
    context.RunFrames(ItemHighlight::SWITCH_BATCHES);
    const MaterialPtr own = sofa.SharedMaterial();
    EXPECT_NE(own, context.wood);
    EXPECT_NE(ModelRenderer(*room.chair).SharedMaterial(), own); // one copy per renderer
    context.Release(*room.rug);
    context.Lift(*room.mirror, {5, 0, 0.1f});
    context.RunFrames(ItemHighlight::SWITCH_BATCHES);
    EXPECT_EQ(sofa.SharedMaterial(), own);
    EXPECT_EQ(own->GetShader(), Translucent());
}

TEST(Highlight, TheFadeOutSignalTurnsActivatedItemsSolid) {
    InteriorsTestContext context;
    FurnishedRoom room(context);
    context.Lift(*room.rug, {1.1f, 0, 1.1f});
    context.RunFrames(ItemHighlight::SWITCH_BATCHES);
    ASSERT_EQ(ShaderOf(*room.sofa), Translucent());

    ShaderTest::OnFadeOut.Raise();
    EXPECT_EQ(ShaderOf(*room.sofa), Solid());
    EXPECT_EQ(ShaderOf(*room.chair), Solid());
    EXPECT_EQ(ModelRenderer(*room.lamp).SharedMaterial(), context.wood);

    // An item that became inactive no longer listens.
    context.Release(*room.rug);
    context.Lift(*room.rug, {1.1f, 0, 1.1f});
    context.RunFrames(ItemHighlight::SWITCH_BATCHES);
    room.chair->Owner().SetActive(false);
    ShaderTest::OnFadeOut.Raise();
    EXPECT_EQ(ShaderOf(*room.chair), Translucent());
    context.Release(*room.rug);
    EXPECT_EQ(ShaderOf(*room.chair), Translucent());
}

TEST(Highlight, ShaderTestDrivesTheGlobalValuesFromItsAlpha) {
    InteriorsTestContext context;
    FurnishedRoom room(context);
    Shader::SetGlobalFloat("_AlphaGlobal", 0.25f);
    Shader::SetGlobalFloat("_ObjectAlpha", 0.25f);
    auto* fade = context.Create("Fade")->AddComponent<ShaderTest>();
    EXPECT_EQ(Shader::GetGlobalFloat("_AlphaGlobal"), 1.0f);
    EXPECT_EQ(ObjectAlpha(), 1.0f);
    FadeOutCounter fadeOuts;

    // Lifting a sofa moves only "_AlphaGlobal".
    context.Lift(*room.sofa, {1.1f, 0, 1.1f});
    fade->_alpha = 0.3f;
    context.RunFrames();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AlphaGlobal"), 0.3f);
    EXPECT_EQ(ObjectAlpha(), 1.0f);
    fade->FadeOut();
    EXPECT_EQ(fadeOuts.count, 0);
    context.Release(*room.sofa);

    // While a carpet is lifted, "_ObjectAlpha" is 1 - _alpha, kept between 0.5 and 1.
    context.Lift(*room.rug, {1.1f, 0, -2.1f});
    const std::pair<float, float> cases[] = {{0.3f, 0.7f}, {0.8f, 0.5f}, {0.0f, 1.0f}};
    for (const auto& [alpha, objectAlpha] : cases) {
        fade->_alpha = alpha;
        context.RunFrames();
        EXPECT_FLOAT_EQ(ObjectAlpha(), objectAlpha) << alpha;
    }
    // The release of the carpet keeps it following, and lets FadeOut through.
    context.Release(*room.rug);
    fade->_alpha = 0.2f;
    context.RunFrames();
    EXPECT_FLOAT_EQ(ObjectAlpha(), 0.8f);
    fade->FadeOut();
    EXPECT_EQ(fadeOuts.count, 1);
}

TEST(Highlight, TheFadeAnimationMovesAlphaAndCallsFadeOutAfterTheRelease) {
    InteriorsTestContext context;
    FurnishedRoom room(context);
    SceneObject* fadeObject = context.Create("Fade");
    Animator* animator = fadeObject->AddComponent<Animator>();
    animator->SetController(context.animations.Controller("Fade").Value());
    auto* fade = fadeObject->AddComponent<ShaderTest>();
    FadeOutCounter fadeOuts;

    context.Lift(*room.mirror, {5, 0, 0.1f});
    // The fade waits for the frame after the others' last batch has turned translucent.
    context.RunFrames(ItemHighlight::SWITCH_BATCHES);
    EXPECT_FALSE(animator->GetBool(ShaderTest::AlphaBool));
    EXPECT_EQ(fade->_alpha, 0.0f);
    context.RunFrames();
    EXPECT_TRUE(animator->GetBool(ShaderTest::AlphaBool));
    context.RunFrames(45);
    EXPECT_FLOAT_EQ(fade->_alpha, 0.8f);
    EXPECT_FLOAT_EQ(ObjectAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AlphaGlobal"), 0.8f);
    EXPECT_EQ(ShaderOf(*room.sofa), Translucent());

    context.Release(*room.mirror); // and one frame
    // The fade back waits likewise: the others turn solid in their batches as they look faded.
    context.RunFrames(ItemHighlight::SWITCH_BATCHES - 1);
    EXPECT_TRUE(animator->GetBool(ShaderTest::AlphaBool));
    EXPECT_FLOAT_EQ(fade->_alpha, 0.8f);
    EXPECT_EQ(ShaderOf(*room.sofa), Solid()) << "switched in its batch";
    context.RunFrames();
    EXPECT_FALSE(animator->GetBool(ShaderTest::AlphaBool));
    EXPECT_EQ(fadeOuts.count, 0);
    context.RunFrames(45);
    EXPECT_EQ(fadeOuts.count, 1);
    EXPECT_FLOAT_EQ(fade->_alpha, 0.0f);
    EXPECT_FLOAT_EQ(ObjectAlpha(), 1.0f);
    EXPECT_EQ(ShaderOf(*room.sofa), Solid());
}

TEST(Highlight, AnItemHeldAtAnInvalidSpotIsTintedUntilItIsValidOrLetGo) {
    InteriorsTestContext context;
    FurnishedRoom room(context);
    context.Create("Fade")->AddComponent<ShaderTest>();
    const Color wood = context.wood->GetColor();
    const auto colorOf = [](const InteriorObjectController& item) {
        return ModelRenderer(item).SharedMaterial()->GetColor();
    };

    context.Lift(*room.chair, {-1.9f, 0, 0.1f}); // onto the sofa
    context.RunFrames();
    EXPECT_NE(colorOf(*room.chair), wood);
    EXPECT_GT(colorOf(*room.chair).r - colorOf(*room.chair).g, wood.r - wood.g) << "towards red";
    EXPECT_EQ(colorOf(*room.sofa), wood) << "the tint is the held item's alone";

    context.Drag(*room.chair, {1.1f, 0, 1.1f}); // free floor
    context.RunFrames();
    EXPECT_EQ(colorOf(*room.chair), wood);

    context.Drag(*room.chair, {-1.9f, 0, 0.1f});
    context.RunFrames();
    EXPECT_NE(colorOf(*room.chair), wood);
    context.Release(*room.chair); // sent back, and untinted at once
    EXPECT_EQ(colorOf(*room.chair), wood);
}

TEST(Highlight, FloorGroupBordersRunBetweenCellsOfDifferentGroupsWhileAFloorItemIsHeld) {
    InteriorsTestContext context;
    // Three rows of three cells from (-1.5, -1.5): a group, a threshold strip, and a row split
    // between two groups after its second cell.
    context.AddFloorGroup("A", -1.5f, -1.5f, 3, 1);
    context.AddFloorGroup<ConnectingCellsParentFloorIgnore>("Strip", -1.5f, -1.0f, 3, 1);
    context.AddFloorGroup("B", -1.5f, -0.5f, 2, 1);
    context.AddFloorGroup("C", -0.5f, -0.5f, 1, 1);
    auto* table = context.AddItem<InteriorObjectGeneralController>("Table", {1, 0.8f, 1}, 2, 2);
    auto* mirror = context.AddItem<InteriorObjectWallController>("Mirror", {0.5f, 1, 1});
    InteriorsTestContext::Activate({table, mirror});

    const std::vector<FloorGroupBoundaries::Line> lines = FloorGroupBoundaries::LinesOf(*context.room);
    ASSERT_EQ(lines.size(), 3u);
    const float y = FLOOR_CELL_TOP - 0.01f;
    const auto has = [&](Vec3 center, float length, bool alongX) {
        return std::any_of(lines.begin(), lines.end(), [&](const FloorGroupBoundaries::Line& line) {
            return glm::length(line.center - center) < 1e-4f && std::fabs(line.length - length) < 1e-4f &&
                   line.alongX == alongX;
        });
    };
    // A and the strip; the strip and the split row, one run whatever group lies beyond; and
    // the split itself, one cell long along Z.
    EXPECT_TRUE(has({-0.75f, y, -1.0f}, 1.5f, true));
    EXPECT_TRUE(has({-0.75f, y, -0.5f}, 1.5f, true));
    EXPECT_TRUE(has({-0.5f, y, -0.25f}, 0.5f, false));

    // Drawn while a floor-standing item is held, not for a wall item, gone at the release.
    context.Create("Fade")->AddComponent<FloorGroupBoundaries>();
    context.Lift(*mirror, {5, 0, 0.1f});
    EXPECT_EQ(context.room->Find("FloorGroupBoundaries"), nullptr);
    context.Release(*mirror);
    context.Lift(*table, {1.1f, 0, 1.1f});
    SceneObject* drawn = context.room->Find("FloorGroupBoundaries");
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->ActiveSelf());
    EXPECT_EQ(drawn->ChildCount(), 6u) << "a light and a dark line for each border";
    context.Release(*table);
    EXPECT_FALSE(drawn->ActiveSelf());
}

TEST(Highlight, TheOthersSwitchABatchAFrameNearestTheLiftedItemFirstInBatchesOfNeighbours) {
    InteriorsTestContext context;
    FurnishedRoom room(context);
    // A stool on the rug, and two rows of stools at like distances on either side of it: a
    // batch that took one stool from each side, as an order by distance alone would, changes
    // nearly the whole room in its frame. The lifted rug is solid from the first frame.
    const Vec3 rugAt = room.rug->Owner().Position();
    std::vector<InteriorObjectController*> stools;
    for (int i = 0; i < 2 * ItemHighlight::SWITCH_BATCHES + 1; ++i) {
        stools.push_back(
            context.AddItem<InteriorObjectGeneralController>(fmt::format("Stool{}", i), {0.4f, 0.5f, 0.4f}));
        stools.back()->Activate();
        // Where it stands and where its model shows, as a drop puts them.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const Vec3 at = rugAt + Vec3(side * 0.3f * static_cast<float>((i + 1) / 2), 0, 0.1f);
        stools.back()->Owner().SetPosition(at);
        stools.back()->MovingTransform()->SetPosition(at);
    }
    const auto sideOf = [&](std::size_t stool) {
        return stools[stool]->Owner().Position().x > rugAt.x;
    };
    context.Lift(*room.rug, rugAt);
    const Vec3 liftedAt = room.rug->Owner().Position();
    ASSERT_LT(glm::distance(Vec2(liftedAt.x, liftedAt.z), Vec2(rugAt.x, rugAt.z)), 0.05f)
        << "lifted where it lay";
    for (const bool lifted : {true, false}) {
        SCOPED_TRACE(lifted ? "lift" : "release");
        std::vector<int> switchedIn(stools.size(), -1);
        for (int frame = 0; frame <= ItemHighlight::SWITCH_BATCHES; ++frame) {
            EXPECT_EQ(ShaderOf(*room.rug), Solid()) << frame;
            for (std::size_t i = 0; i < stools.size(); ++i) {
                if (switchedIn[i] < 0 && (ShaderOf(*stools[i]) == Translucent()) == lifted) {
                    switchedIn[i] = frame;
                }
            }
            context.RunFrames();
        }
        // Nothing in the frame of the lift or release itself, then the stool on the rug; the
        // switching items (the stools, the sofa, the chair and the mirror) spread evenly over
        // the batches, all of them by the last, and no later batch holding both sides.
        EXPECT_EQ(switchedIn.front(), 1);
        EXPECT_EQ(std::count(switchedIn.begin(), switchedIn.end(), -1), 0);
        const int switching = static_cast<int>(stools.size()) + 3;
        const int perBatch = (switching + ItemHighlight::SWITCH_BATCHES - 1) / ItemHighlight::SWITCH_BATCHES;
        for (int frame = 1; frame <= ItemHighlight::SWITCH_BATCHES; ++frame) {
            EXPECT_LE(std::count(switchedIn.begin(), switchedIn.end(), frame), perBatch) << frame;
            std::vector<bool> sides;
            for (std::size_t i = 1; i < stools.size(); ++i) {
                if (switchedIn[i] == frame && frame > 1) {
                    sides.push_back(sideOf(i));
                }
            }
            EXPECT_TRUE(std::adjacent_find(sides.begin(), sides.end(), std::not_equal_to<>()) == sides.end())
                << frame;
        }
        if (lifted) {
            room.rug->OnPointerUp(context.lastPointer); // the release's own frame is the first looked at
        }
    }
}
