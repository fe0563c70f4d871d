#pragma once

// A scene with one root canvas that covers a fixed screen (canvas units equal
// pixels unless a test changes the scale) and a raycaster on it, plus short
// ways to place elements by their pixel rectangle.

#include "engine/graphics/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRaycaster.h"
#include "tests/support/SceneTestContext.h"

#include <string>

namespace furnish::test {

// The widget's former name, still used by tests outside the UI's own.
using Image = UiImage;

class UiTestContext : public SceneTestContext {
public:
    static constexpr Vec2 SCREEN{1000.0f, 2000.0f};

    UiTestContext() {
        Screen::SetSize(static_cast<int>(SCREEN.x), static_cast<int>(SCREEN.y));
        canvasObject = Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        raycaster = canvasObject->AddComponent<UiRaycaster>();
    }
    ~UiTestContext() { Screen::Reset(); }

    // An element anchored at the lower left of its parent with its lower-left corner at
    // `position` (canvas units) and the given size.
    SceneObject* Element(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* object = Create(name, parent ? parent : canvasObject);
        auto* element = object->AddComponent<RectTransform>();
        element->SetAnchors(Vec2(0.0f), Vec2(0.0f));
        element->SetPivot(Vec2(0.0f));
        element->SetAnchoredPosition(position);
        element->SetSizeDelta(size);
        return object;
    }
    // An element with an image on it.
    UiImage* AddImage(const std::string& name, Vec2 position, Vec2 size, SceneObject* parent = nullptr) {
        return Element(name, position, size, parent)->AddComponent<UiImage>();
    }
    // The name of the object of the top-most graphic under the point, or "" for none.
    static std::string HitName(Vec2 screenPoint) {
        Graphic* hit = UiRaycaster::RaycastAll(screenPoint);
        return hit ? hit->Owner().Name() : "";
    }

    SceneObject* canvasObject;
    Canvas* canvas;
    UiRaycaster* raycaster;
};

} // namespace furnish::test
