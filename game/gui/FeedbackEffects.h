#pragma once

// The little celebrations over the game, drawn on the interface from fixed
// pools of pictures made when it starts (nothing is created while they play): sparkles on the
// cells an item has just claimed, confetti when every item is placed and on the
// result screen, and coins that fly from the result card to the money label
// when the reward is credited. They catch no pointer.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "game/gui/ScreenTypes.h"

#include <cstdint>
#include <vector>

namespace furnish {

class InteriorObjectController;
class RectTransform;
class SceneObject;
class UiImage;
template <typename T>
class ComponentType;

class FeedbackEffects : public Component {
public:
    // Seconds a coin takes from the result card to the money label.
    static constexpr float COIN_FLIGHT_SECONDS = 0.55f;

    // Sparkles over each cell the item claimed (at most one a picture of the pool).
    void SparkleOnCells(const InteriorObjectController& item);
    // A burst of confetti thrown up from a point of the interface (canvas units), falling back
    // round it. It stays in a small part of the screen: the renderer redraws the rectangle round
    // everything that moves, so confetti over the whole screen would cost a whole frame. When every
    // item is placed and on the result screen it bursts from the last item placed.
    void Confetti(Vec2 from, float delay);
    // Coins from the result card's coin to the money label's.
    void FlyCoins(int count);
    // Pictures in flight now.
    std::size_t Playing() const { return _particles.size(); }

    // Content fields: "_sparkleCount", "_confettiCount", "_coinCount" (the sizes of the pools),
    // "_coinSource", "_coinTarget".
    static void Describe(ComponentType<FeedbackEffects>& type);

protected:
    // Makes the pools: a folder of hidden pictures each, under this object.
    void OnInitialise() override;
    void OnBecameActive() override;
    void Update() override;
    void OnBecameInactive() override;

private:
    enum class Kind { Sparkle, Confetto, Coin };
    struct Particle {
        Kind kind = Kind::Sparkle;
        Ref<RectTransform> rect;
        Ref<UiImage> image;
        Vec2 from{0.0f}; // canvas units
        Vec2 to{0.0f};   // a coin's landing point; a confetto's velocity
        float size = 0.0f;
        float age = 0.0f; // seconds; below 0 while it waits for its turn
        float life = 1.0f;
        float phase = 0.0f;
    };

    void ItemPlaced(InteriorObjectController* item);
    void AllPlaced();
    void ScreenShown(ScreenTypes screen);
    void BalanceChanged(std::int32_t balance);
    // A free picture of the pool, activated; null when every one is in flight.
    SceneObject* Take(SceneObject* pool);
    void Start(Kind kind, SceneObject* picture, Vec2 from, Vec2 to, float size, float delay, float life);
    // The canvas units of a screen pixel.
    float CanvasScale() const;
    // A number from 0 to 1, the same sequence every run, so screenshots stay the same.
    float Random();

    SceneObject* MakePool(const char* name, int count, const char* picture);

    int _sparkleCount = 16;
    int _confettiCount = 30;
    int _coinCount = 8;
    Ref<SceneObject> _sparkles;
    Ref<SceneObject> _confetti;
    Ref<SceneObject> _coins;
    Ref<RectTransform> _coinSource;
    Ref<RectTransform> _coinTarget;
    Vec2 _lastPlacedAt{540.0f, 960.0f};
    std::vector<Particle> _particles;
    std::int32_t _balance = 0;
    std::uint32_t _random = 0x9E3779B9u;
};

} // namespace furnish
