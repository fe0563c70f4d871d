#pragma once

// The short moment after the last level of the list: a banner that every room
// is done, over the main screen of the first level played again. It catches no
// pointer, so Start works at once, and goes away by itself or when the level
// starts.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/gui/ScreenTypes.h"

namespace furnish {

class SceneObject;
template <typename T>
class ComponentType;

class AllRoomsDoneBanner : public Component {
public:
    // Whether moving on to level `nextLevel` starts the list of `levelCount` levels again.
    static bool StartsListAgain(int nextLevel, int levelCount);

    // Bus handler: the stored level number has just been raised.
    void OnNextLevel();
    // Handler of the screen manager's change: any screen but the main one ends the moment.
    void OnScreenChanged(ScreenTypes screen);

    // Content fields: "_banner" (shown for the moment), "_seconds".
    static void Describe(ComponentType<AllRoomsDoneBanner>& type);

protected:
    void OnBecameActive() override;
    void Update() override;
    void OnBecameInactive() override;

private:
    Ref<SceneObject> _banner;
    float _seconds = 2.5f;
    float _left = 0.0f;
};

} // namespace furnish
