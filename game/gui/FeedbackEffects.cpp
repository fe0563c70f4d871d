#include "game/gui/FeedbackEffects.h"

#include "engine/content/ComponentType.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/gameplay/GameEvents.h"
#include "game/gui/GUIManager.h"
#include "game/interiors/InteriorObjectController.h"
#include "game/persistence/Saves.h"
#include "game/room/PlacementCell.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace furnish {

namespace {
constexpr float SPARKLE_SECONDS = 0.55f;
constexpr float SPARKLE_SIZE = 72.0f;    // canvas units at its largest
constexpr float SPARKLE_STAGGER = 0.03f; // seconds between the cells' sparkles
constexpr float SPARKLE_RISE = 40.0f;
constexpr int CONFETTI_PIECES = 24;
constexpr float CONFETTI_SECONDS = 0.9f;
// The confetti of the last placement waits for its sparkles to end, so the two never move at
// once in far-apart parts of the screen.
constexpr float CONFETTI_AFTER_SPARKLES = SPARKLE_SECONDS;
constexpr float CONFETTI_GRAVITY = 1600.0f; // canvas units a second, a second
constexpr float COIN_STAGGER = 0.07f;
constexpr float COIN_SIZE = 76.0f;
constexpr int MOST_COINS = 8;

// The warm colours of the interface, for the confetti.
constexpr Color CONFETTI_COLORS[] = {
    {0.91f, 0.53f, 0.35f, 1.0f}, {0.31f, 0.60f, 0.36f, 1.0f}, {0.99f, 0.80f, 0.25f, 1.0f},
    {0.45f, 0.66f, 0.86f, 1.0f}, {0.93f, 0.55f, 0.67f, 1.0f},
};
constexpr Color SPARKLE_COLOR{1.0f, 0.96f, 0.72f, 1.0f};

// Idle pictures stay in the interface where they ended, of no size: the renderer keeps a still
// interface in its cache only while the number of pictures stays the same (pictures that came and
// went would have the whole room drawn again every frame), and it redraws the rectangle round a
// picture's old and new place (one sent away off screen would span half the screen).
void Park(RectTransform& rect) {
    rect.SetSizeDelta(Vec2(0.0f));
}

float Smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

SceneObject* FeedbackEffects::MakePool(const char* name, int count, const char* picture) {
    SceneObject* pool = SceneObject::Create(name, &Owner());
    RectTransform* area = pool->AddComponent<RectTransform>();
    area->SetAnchors(Vec2(0.0f), Vec2(1.0f));
    area->SetSizeDelta(Vec2(0.0f));
    for (int index = 0; index < std::clamp(count, 0, 200); ++index) {
        SceneObject* item = SceneObject::Create(fmt::format("{}{:02}", name, index), pool);
        RectTransform* rect = item->AddComponent<RectTransform>();
        rect->SetAnchors(Vec2(0.0f), Vec2(0.0f));
        Park(*rect);
        UiImage* image = item->AddComponent<UiImage>();
        image->SetPicture(picture);
        image->SetRaycastTarget(false);
    }
    return pool;
}

void FeedbackEffects::OnInitialise() {
    _sparkles = MakePool("Sparkles", _sparkleCount, "Sparkle");
    _confetti = MakePool("Confetti", _confettiCount, "");
    _coins = MakePool("Coins", _coinCount, "Coin");
}

void FeedbackEffects::OnBecameActive() {
    _balance = Saves::SoftCurrency().Value();
    InteriorObjectController::OnAnyPlaced.Add(this, &FeedbackEffects::ItemPlaced);
    GameEvents::OnAllInteriorsPlaced.Add(this, &FeedbackEffects::AllPlaced);
    GUIManager::OnCurrentChanged.Add(this, &FeedbackEffects::ScreenShown);
    Saves::SoftCurrency().OnValueChanged.Add(this, &FeedbackEffects::BalanceChanged);
}

void FeedbackEffects::OnBecameInactive() {
    InteriorObjectController::OnAnyPlaced.Remove(this, &FeedbackEffects::ItemPlaced);
    GameEvents::OnAllInteriorsPlaced.Remove(this, &FeedbackEffects::AllPlaced);
    GUIManager::OnCurrentChanged.Remove(this, &FeedbackEffects::ScreenShown);
    Saves::SoftCurrency().OnValueChanged.Remove(this, &FeedbackEffects::BalanceChanged);
    for (Particle& particle : _particles) {
        if (particle.rect) {
            Park(*particle.rect);
        }
    }
    _particles.clear();
}

void FeedbackEffects::ItemPlaced(InteriorObjectController* item) {
    if (item) {
        SparkleOnCells(*item);
    }
}

void FeedbackEffects::AllPlaced() {
    Confetti(_lastPlacedAt, CONFETTI_AFTER_SPARKLES);
}

void FeedbackEffects::ScreenShown(ScreenTypes screen) {
    if (screen == ScreenTypes::Result) {
        Confetti(_lastPlacedAt, 0.0f);
    }
}

void FeedbackEffects::BalanceChanged(std::int32_t balance) {
    const std::int32_t gained = balance - _balance;
    _balance = balance;
    // Only a reward credited on the result card has coins to send.
    if (gained > 0 && _coinSource && _coinSource->Owner().ActiveInHierarchy()) {
        FlyCoins(std::min(MOST_COINS, 3 + gained / 5));
    }
}

float FeedbackEffects::CanvasScale() const {
    const GUIManager* gui = GUIManager::Instance();
    const Canvas* canvas = gui ? gui->RootCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

float FeedbackEffects::Random() {
    _random = _random * 1664525u + 1013904223u;
    return static_cast<float>(_random >> 8) / static_cast<float>(1u << 24);
}

SceneObject* FeedbackEffects::Take(SceneObject* pool) {
    if (!pool) {
        return nullptr;
    }
    for (std::size_t index = 0; index < pool->ChildCount(); ++index) {
        SceneObject* picture = pool->Child(index);
        const bool busy = std::any_of(_particles.begin(), _particles.end(), [&](const Particle& particle) {
            return particle.rect && &particle.rect->Owner() == picture;
        });
        if (!busy) {
            return picture;
        }
    }
    return nullptr;
}

void FeedbackEffects::Start(Kind kind, SceneObject* picture, Vec2 from, Vec2 to, float size, float delay,
                            float life) {
    Particle particle;
    particle.kind = kind;
    particle.rect = picture->GetComponent<RectTransform>();
    particle.image = picture->GetComponent<UiImage>();
    if (!particle.rect || !particle.image) {
        return;
    }
    particle.from = from;
    particle.to = to;
    particle.size = size;
    particle.age = -delay;
    particle.life = life;
    particle.phase = Random() * 2.0f * std::numbers::pi_v<float>;
    particle.rect->SetAnchors(Vec2(0.0f), Vec2(0.0f));
    particle.rect->SetPivot(Vec2(0.5f));
    particle.rect->SetAnchoredPosition(from);
    // Waiting pictures are there but too small to see, so a frame never shows them at rest.
    particle.rect->SetSizeDelta(Vec2(0.0f));
    _particles.push_back(particle);
}

void FeedbackEffects::SparkleOnCells(const InteriorObjectController& item) {
    const Camera* camera = Camera::Main();
    const auto& cells = item.LastSucessfullCells();
    if (!camera || !cells) {
        return;
    }
    const float scale = CanvasScale();
    int started = 0;
    Vec2 middle(0.0f);
    for (const Ref<PlacementCell>& cell : *cells) {
        const Vec3 screen = cell ? camera->WorldToScreenPoint(cell->Owner().Position()) : Vec3(-1.0f);
        if (screen.z <= 0.0f) {
            continue;
        }
        SceneObject* picture = Take(_sparkles.Get());
        if (!picture) {
            break;
        }
        const Vec2 at = Vec2(screen.x, screen.y) / scale;
        middle += at;
        Start(Kind::Sparkle, picture, at, at + Vec2(0.0f, SPARKLE_RISE),
              SPARKLE_SIZE * (0.7f + 0.3f * Random()), SPARKLE_STAGGER * static_cast<float>(started),
              SPARKLE_SECONDS);
        ++started;
    }
    if (started > 0) {
        // The room's celebrations burst from the last item placed, over the room and clear of
        // the buttons, so they move in one small part of the screen.
        _lastPlacedAt = middle / static_cast<float>(started);
    }
    TraceLine("sparkles").Field("item", item.Owner().Path()).Field("count", started);
}

void FeedbackEffects::Confetti(Vec2 from, float delay) {
    int started = 0;
    for (; started < CONFETTI_PIECES; ++started) {
        SceneObject* picture = Take(_confetti.Get());
        if (!picture) {
            break;
        }
        // Thrown up and out; gravity brings it back down past where it started.
        const Vec2 velocity((Random() - 0.5f) * 360.0f, 420.0f + 200.0f * Random());
        Start(Kind::Confetto, picture, from, velocity, 18.0f + 10.0f * Random(), delay + 0.1f * Random(),
              CONFETTI_SECONDS);
        if (UiImage* image = picture->GetComponent<UiImage>()) {
            image->SetColor(CONFETTI_COLORS[static_cast<std::size_t>(started) % std::size(CONFETTI_COLORS)]);
        }
    }
    TraceLine("confetti").Field("count", started);
}

void FeedbackEffects::FlyCoins(int count) {
    if (!_coinSource || !_coinTarget) {
        return;
    }
    const float scale = CanvasScale();
    const Vec2 from = _coinSource->ScreenRect().Center() / scale;
    const Vec2 to = _coinTarget->ScreenRect().Center() / scale;
    int started = 0;
    for (; started < count; ++started) {
        SceneObject* picture = Take(_coins.Get());
        if (!picture) {
            break;
        }
        const Vec2 scatter((Random() - 0.5f) * 120.0f, (Random() - 0.5f) * 60.0f);
        Start(Kind::Coin, picture, from + scatter, to, COIN_SIZE, COIN_STAGGER * static_cast<float>(started),
              COIN_FLIGHT_SECONDS);
    }
    TraceLine("coins_flying").Field("count", started);
}

void FeedbackEffects::Update() {
    const float step = Time::UnscaledDeltaTime();
    for (Particle& particle : _particles) {
        particle.age += step;
        RectTransform* rect = particle.rect.Get();
        UiImage* image = particle.image.Get();
        if (!rect || !image) {
            particle.age = particle.life;
            continue;
        }
        if (particle.age < 0.0f) {
            continue;
        }
        const float t = std::min(particle.age / particle.life, 1.0f);
        Color color = image->GetColor();
        switch (particle.kind) {
        case Kind::Sparkle: {
            // Swells and shrinks again while it rises a little and fades.
            const float size = particle.size * std::sin(std::numbers::pi_v<float> * t);
            rect->SetSizeDelta(Vec2(size));
            rect->SetAnchoredPosition(particle.from + (particle.to - particle.from) * Smooth(t));
            color = SPARKLE_COLOR;
            color.a = 1.0f - t * t;
            break;
        }
        case Kind::Confetto: {
            const float seconds = particle.age;
            const Vec2 sway(std::sin(particle.phase + seconds * 7.0f) * 18.0f, 0.0f);
            const Vec2 fall(0.0f, -0.5f * CONFETTI_GRAVITY * seconds * seconds);
            rect->SetAnchoredPosition(particle.from + particle.to * seconds + fall + sway);
            // Turning over shows as the piece narrowing and widening.
            const float turn = std::abs(std::cos(particle.phase + seconds * 9.0f));
            rect->SetSizeDelta(Vec2(particle.size * (0.3f + 0.7f * turn), particle.size * 1.4f));
            color.a = t < 0.7f ? 1.0f : (1.0f - t) / 0.3f;
            break;
        }
        case Kind::Coin: {
            // Up a little first, then into the label, shrinking as it arrives.
            const float eased = Smooth(t);
            const Vec2 lift(0.0f, std::sin(std::numbers::pi_v<float> * t) * 140.0f);
            rect->SetAnchoredPosition(particle.from + (particle.to - particle.from) * eased + lift);
            rect->SetSizeDelta(Vec2(particle.size * (1.0f - 0.35f * eased)));
            color.a = 1.0f;
            break;
        }
        }
        image->SetColor(color);
    }
    const auto done = std::remove_if(_particles.begin(), _particles.end(), [](const Particle& particle) {
        if (particle.age < particle.life) {
            return false;
        }
        if (particle.rect) {
            Park(*particle.rect);
        }
        return true;
    });
    _particles.erase(done, _particles.end());
}

void FeedbackEffects::Describe(ComponentType<FeedbackEffects>& type) {
    type.Field("_sparkleCount", &FeedbackEffects::_sparkleCount)
        .Field("_confettiCount", &FeedbackEffects::_confettiCount)
        .Field("_coinCount", &FeedbackEffects::_coinCount)
        .Field("_coinSource", &FeedbackEffects::_coinSource)
        .Field("_coinTarget", &FeedbackEffects::_coinTarget);
}

} // namespace furnish
