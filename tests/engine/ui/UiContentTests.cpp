/*
 * Loads templates from the UI fixtures and checks that the authored values reach the widgets they
 * create. The first test instantiates a whole canvas, then reads its components, its layout in
 * pixels and its raycaster's answers. The second loads a template with a bad enum value and
 * inspects the error, so nothing is instantiated there.
 */
#include "engine/ui/UiComponents.h"

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestContext.h"

#include <gtest/gtest.h>

using namespace furnish;
using namespace furnish::test;

namespace {
class UiContentContext : public UiTestContext {
public:
    // The body runs after `resources` is constructed, and it registers the UI component types
    // before a test can load a template that uses them.
    UiContentContext() { RegisterUiComponents(resources.Components()); }

    Resources resources{UI_FIXTURES};
};
} // namespace

TEST(UiContent, ATemplateSetsEveryWidgetFieldAndLaysOut) {
    UiContentContext context;
    context.canvasObject->SetActive(false); // only the loaded canvas takes part
    Result<TemplateRef> loaded = context.resources.LoadTemplate("Hud");
    // A fatal check, because Value() below is only meaningful for a successful load.
    ASSERT_TRUE(loaded.IsOk()) << loaded.Error();
    SceneObject* hud = loaded.Value()->Instantiate(*context.scene);
    ASSERT_NE(hud, nullptr);

    const auto* canvas = hud->GetComponent<Canvas>();
    EXPECT_EQ(canvas->ScaleMode(), CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f); // a 2000-pixel-high screen over 1000 units
    EXPECT_EQ(canvas->SortOrder(), 3);

    SceneObject* ready = hud->Find("Ready");
    EXPECT_EQ(ready->GetComponent<UiImage>()->ShownPicture(), "button_green");
    EXPECT_FALSE(ready->GetComponent<Button>()->Interactable());
    const auto* label = ready->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "Ready");
    EXPECT_EQ(label->Alignment(), TextAlignment::LowerRight);
    EXPECT_FLOAT_EQ(label->FontSize(), 40.0f);
    // The label fills the button: 200 x 80 units centred 100 units up, in pixels.
    EXPECT_EQ(ready->Find("Label")->GetComponent<RectTransform>()->ScreenRect(),
              (Rect{{300, 120}, {400, 160}}));

    const auto* bar = hud->Find("Bar")->GetComponent<UiImage>();
    EXPECT_EQ(bar->GetColor(), (Color{32 / 255.0f, 32 / 255.0f, 32 / 255.0f, 128 / 255.0f}));
    auto* toggle = hud->Find("CameraToggle")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->IsOn());
    // Compared by pointer: the authored reference has to resolve to the image inside this
    // instance.
    EXPECT_EQ(toggle->Checkmark(), hud->Find("CameraToggle/Check")->GetComponent<UiImage>());
    EXPECT_TRUE(toggle->Checkmark()->Enabled());
    // A toggle authored off hides its checkmark from the start.
    const auto* sound = hud->Find("SoundToggle")->GetComponent<Toggle>();
    ASSERT_EQ(sound->Checkmark(), hud->Find("SoundToggle/SoundCheck")->GetComponent<UiImage>());
    EXPECT_FALSE(sound->Checkmark()->Enabled());

    // The loaded raycaster works: the bar lets the pointer through, the label catches it.
    EXPECT_EQ(UiTestContext::HitName({500, 1950}), "");
    // This is the centre of the label's rectangle checked above. The label is a child of the
    // button, so it is drawn over it and is hit first.
    EXPECT_EQ(UiTestContext::HitName({500, 200}), "Label");
    EXPECT_EQ(UiTestContext::HitName({30, 30}), "CameraToggle");
}

TEST(UiContent, AnUnknownEnumValueNamesTheFileObjectAndField) {
    UiContentContext context;
    Result<TemplateRef> loaded = context.resources.LoadTemplate("BadAlignment");
    ASSERT_FALSE(loaded.IsOk());
    // Each part is searched for separately, so the wording may change as long as the file, object,
    // field and offending value all appear.
    EXPECT_NE(loaded.Error().find("BadAlignment.json"), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find("Label"), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find("alignment"), std::string::npos) << loaded.Error();
    EXPECT_NE(loaded.Error().find("Centre"), std::string::npos) << loaded.Error();
}
