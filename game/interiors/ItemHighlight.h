#pragma once

// How the highlight redraws an item's visible model: translucent while a
// carpet or a wall item is held, so the player sees what lies under or behind
// the others, and tinted while the item itself is held where it cannot go, so
// the verdict shows on the item and not only on the footprint under it. Both
// change materials the model's renderers own, copied from the shared ones on
// first use, so an item that shares a material asset with others changes alone.

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"

#include <utility>
#include <vector>

namespace furnish {

class InteriorObjectController;
class SceneObject;

class ItemHighlight {
public:
    // Whether lifting the item turns the others translucent: carpets lie under them, wall items
    // hang behind them. False for none.
    static bool LiftTurnsOthersTranslucent(const InteriorObjectController* lifted);

    // The others do not all switch in the frame of the lift or the release: they switch in
    // SWITCH_BATCHES batches, one a frame from the frame after it, the nearest to the lifted
    // item first and the rest round it, so the redraw of the room (their look changes and the shadows they
    // cast and took come and go) is spread over a few frames instead of landing in the one that also takes
    // the lifted item out of what keeps still. The switch to translucent is made before the
    // fade begins (ShaderTest holds it back until the last batch), at full opacity, so it shows
    // as little as the shadows going.
    static constexpr int SWITCH_BATCHES = 8;
    // Frames after the lift or release of the other item at which this item switches, 1 to
    // SWITCH_BATCHES. Among the activated items, the nearest share of them across the floor
    // switch first; the others follow by their bearing from the lifted item, so the items of a
    // batch stand together.
    static int SwitchDelayFrames(const InteriorObjectController& item,
                                 const InteriorObjectController& lifted);

    // Gives every slot of every active mesh renderer under the model the translucent shader
    // "StandartGlowAlpha" when true, the solid "StandartGlow" when false.
    void SetTranslucent(const SceneObject& model, bool translucent);
    // Draws the colours of the model's active mesh renderers towards the tint by the amount
    // (0 to 1), after giving back those of an earlier tint.
    void Tint(const SceneObject& model, Color tint, float amount);
    // Gives the tinted materials their own colours back; nothing when none is tinted.
    void Untint();

private:
    bool _isMaterialsBackups = false;                      // the renderers have materials of their own
    std::vector<std::pair<MaterialPtr, Color>> _ownColors; // each tinted material's own colour
};

} // namespace furnish
