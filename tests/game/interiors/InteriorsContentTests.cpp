// Items and the fade component come from content files under their class names.

#include "game/interiors/InteriorObjectWallController.h"
#include "game/room/DimensionsCellWall.h"

#include "tests/game/interiors/InteriorsTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

// Loads a wall item and a fade component from fixture templates and checks that the template data
// reaches the live objects. Each test builds its own context, which registers the component types
// before loading templates and runs frames to build the room.
TEST(InteriorsContent, AWallItemFromItsTemplateTakesTheWallFootprintAndStandsAgainstTheWall) {
    InteriorsTestContext context;
    context.AddFloor();
    Result<TemplateRef> mirrorTemplate = context.resources.LoadTemplate("Mirror");
    ASSERT_TRUE(mirrorTemplate.IsOk()) << mirrorTemplate.Error();
    SceneObject* mirror = mirrorTemplate.Value()->Instantiate(nullptr); // as a box creates its item
    auto* controller = mirror->GetComponent<InteriorObjectWallController>();
    ASSERT_NE(controller, nullptr);
    controller->Initialize();
    // The cast gives null for a missing footprint as well as for one of another type, so the next
    // check catches both.
    const auto* footprint = dynamic_cast<const DimensionsCellWall*>(controller->Footprint());
    ASSERT_NE(footprint, nullptr);
    EXPECT_EQ(footprint->ConnectionPlacements().size(), 2u);

    controller->Activate();
    context.Drop(*controller, {5, 0, 0.1f});
    // The drop at x = 5 is past the floor, which spans -3 to 3; 2.75 is the centre of its last
    // column, -3 + 0.5 * 11.5.
    EXPECT_TRUE(Near(mirror->Position(), {2.75f, -0.22f, 0}));
    EXPECT_TRUE(controller->LastSucessfullCells().has_value());
}

TEST(InteriorsContent, TheFadeComponentTakesItsAlphaFromItsTemplate) {
    InteriorsTestContext context;
    SceneObject* fade = context.Instantiate("Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->GetComponent<ShaderTest>()->_alpha, 0.25f);
    // The check above covers loading alone; the global is read after frames have run, to cover the
    // alpha being passed on.
    context.RunFrames();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_AlphaGlobal"), 0.25f);
}
