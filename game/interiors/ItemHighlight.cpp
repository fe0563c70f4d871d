#include "game/interiors/ItemHighlight.h"

#include "engine/core/Time.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/SceneObject.h"
#include "game/interiors/InteriorObjectController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

namespace furnish {

bool ItemHighlight::LiftTurnsOthersTranslucent(const InteriorObjectController* lifted) {
    return lifted && (lifted->IsCarpetItem() || lifted->IsWallItem());
}

namespace {
// The space an item's model fills; a batch's is the box round all of its items.
struct ModelBox {
    Vec3 min{std::numeric_limits<float>::max()};
    Vec3 max{std::numeric_limits<float>::lowest()};

    void Encapsulate(const ModelBox& other) {
        min = glm::min(min, other.min);
        max = glm::max(max, other.max);
    }
    // What the box shows to a camera above the floor: its top and its sides, so that a run of
    // pictures along a wall counts as much as a run of stools across the floor. Each side is
    // taken a little longer, for the shadow round the items and so that items of no size
    // still count their distance apart.
    float Face() const {
        const Vec3 size = max - min + Vec3(0.25f);
        return size.x * size.z + (size.x + size.z) * size.y;
    }
    Vec2 FloorCenter() const { return {(min.x + max.x) * 0.5f, (min.z + max.z) * 0.5f}; }
};

struct Switching {
    const InteriorObjectController* item;
    float distance; // from the lifted item's place, across the floor
    ModelBox box;
    float bearing = 0.0f; // of the box's middle, round the lifted item
};

ModelBox ModelBoxOf(const SceneObject& model, Vec3 position) {
    ModelBox box;
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, Inactive::Skip);
    for (const MeshRenderer* renderer : renderers) {
        const AxisBox bounds = renderer->WorldBounds();
        box.Encapsulate({bounds.Min(), bounds.Max()});
    }
    if (renderers.empty()) {
        box.Encapsulate({position, position});
    }
    return box;
}

// Splits the items in their order into `batches` runs of at most `most` items each, so that
// the largest box round a run shows as little as it can (and then all of them together); returns
// the index each run starts at.
std::vector<int> CompactRuns(const std::vector<Switching>& items, int batches, int most) {
    const auto count = static_cast<int>(items.size());
    using Cost = std::pair<float, float>; // the largest area, the sum of areas
    const Cost none{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // best[b][i]: the first i items in b runs; from[b][i]: where the last of those runs starts.
    std::vector<std::vector<Cost>> best(batches + 1, std::vector<Cost>(count + 1, none));
    std::vector<std::vector<int>> from(batches + 1, std::vector<int>(count + 1, 0));
    best[0][0] = {0.0f, 0.0f};
    for (int b = 1; b <= batches; ++b) {
        for (int end = b; end <= count; ++end) {
            ModelBox run;
            for (int start = end - 1; start >= std::max(b - 1, end - most); --start) {
                run.Encapsulate(items[static_cast<std::size_t>(start)].box);
                const Cost before = best[b - 1][start];
                if (before == none) {
                    continue;
                }
                const Cost cost{std::max(before.first, run.Face()), before.second + run.Face()};
                if (cost < best[b][end]) {
                    best[b][end] = cost;
                    from[b][end] = start;
                }
            }
        }
    }
    std::vector<int> starts(batches);
    for (int b = batches, end = count; b > 0; end = from[b][end], --b) {
        starts[b - 1] = from[b][end];
    }
    return starts;
}
} // namespace

namespace {
// The frame at which each switching item of the room switches, 1 to SWITCH_BATCHES.
using SwitchPlan = std::vector<std::pair<const InteriorObjectController*, int>>;

SwitchPlan PlanSwitches(const InteriorObjectController& lifted) {
    const SceneObject* room = lifted.Owner().Parent();
    if (!room) {
        return {};
    }
    // Only the items with a model of their own switch; the lifted one and those still in their
    // box take no place in the order.
    const Vec3 liftedAt = lifted.Owner().Position();
    std::vector<Switching> switching;
    for (std::size_t i = 0; i < room->ChildCount(); ++i) {
        const auto* other = room->Child(i)->GetComponent<InteriorObjectController>();
        if (!other || other == &lifted || !other->MovingTransform() || !other->IsActiveAndEnabled()) {
            continue;
        }
        const Vec3 at = other->Owner().Position();
        // A wall item's height says nothing of how near it is.
        const float distance = glm::length(Vec2(at.x - liftedAt.x, at.z - liftedAt.z));
        switching.push_back({other, distance, ModelBoxOf(*other->MovingTransform(), at)});
    }
    const auto count = static_cast<int>(switching.size());
    // The first batch holds the items nearest the lifted one, those standing on the rug or
    // before the wall item, whose look and shadows change with it most plainly.
    const auto nearer = [](const Switching& a, const Switching& b) {
        return a.distance < b.distance || (a.distance == b.distance && std::less<>()(a.item, b.item));
    };
    std::sort(switching.begin(), switching.end(), nearer);
    const int first = (count + ItemHighlight::SWITCH_BATCHES - 1) / ItemHighlight::SWITCH_BATCHES;
    SwitchPlan plan;
    for (int i = 0; i < first; ++i) {
        plan.emplace_back(switching[static_cast<std::size_t>(i)].item, 1);
    }
    if (first == count) {
        return plan;
    }
    // The rest follow round the lifted item, from the widest empty angle on, in runs of
    // neighbours: a batch's frame redraws the room and its still shadows inside one rectangle
    // round what the batch changed, and a batch of items far apart (as two at a like distance
    // on either side of the lifted item would be) makes that nearly the whole room.
    std::vector<Switching> rest(switching.begin() + first, switching.end());
    for (Switching& other : rest) {
        const Vec2 apart = other.box.FloorCenter() - Vec2(liftedAt.x, liftedAt.z);
        other.bearing = std::atan2(apart.y, apart.x);
    }
    std::sort(rest.begin(), rest.end(), [&](const Switching& a, const Switching& b) {
        return a.bearing < b.bearing || (a.bearing == b.bearing && nearer(a, b));
    });
    const auto others = static_cast<int>(rest.size());
    std::size_t widest = 0; // the item after the widest gap
    float widestGap = rest.front().bearing + 2.0f * std::numbers::pi_v<float> - rest.back().bearing;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (const float gap = rest[i].bearing - rest[i - 1].bearing; gap > widestGap) {
            widestGap = gap;
            widest = i;
        }
    }
    std::rotate(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(widest), rest.end());
    const int batches = std::min(ItemHighlight::SWITCH_BATCHES - 1, others);
    const std::vector<int> starts = CompactRuns(rest, batches, (others + batches - 1) / batches);
    for (int place = 0; place < others; ++place) {
        const auto batch = std::upper_bound(starts.begin(), starts.end(), place) - starts.begin();
        plan.emplace_back(rest[static_cast<std::size_t>(place)].item, 1 + static_cast<int>(batch));
    }
    return plan;
}
} // namespace

int ItemHighlight::SwitchDelayFrames(const InteriorObjectController& item,
                                     const InteriorObjectController& lifted) {
    // Every item of the room asks in the same frame, as the lift or release reaches it: the plan
    // is made once for them all and made again when another item is lifted, in another frame, or
    // when an item it does not know asks.
    struct LastPlan {
        const InteriorObjectController* lifted = nullptr;
        std::uint64_t frame = 0;
        Vec3 liftedAt{0.0f};
        SwitchPlan delays;
    };
    static LastPlan last;
    const auto find = [&item] {
        return std::find_if(last.delays.begin(), last.delays.end(),
                            [&item](const auto& entry) { return entry.first == &item; });
    };
    const Vec3 liftedAt = lifted.Owner().Position();
    if (last.lifted != &lifted || last.frame != Time::FrameCount() || last.liftedAt != liftedAt ||
        find() == last.delays.end()) {
        last = {&lifted, Time::FrameCount(), liftedAt, PlanSwitches(lifted)};
    }
    const auto found = find();
    return found == last.delays.end() ? 1 : found->second; // 1: not one of the switching items
}

void ItemHighlight::SetTranslucent(const SceneObject& model, bool translucent) {
    const Shader* shader = Shader::Find(translucent ? "StandartGlowAlpha" : "StandartGlow");
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, Inactive::Skip);
    for (MeshRenderer* renderer : renderers) {
        // The first switch gives every renderer copies of its own, so that the shader change
        // touches this item only; later switches change those copies.
        const std::vector<MaterialPtr>& materials =
            _isMaterialsBackups ? renderer->SharedMaterials() : renderer->Materials();
        for (const MaterialPtr& material : materials) {
            if (material) {
                material->SetShader(shader);
            }
        }
    }
    _isMaterialsBackups = true;
}

void ItemHighlight::Tint(const SceneObject& model, Color tint, float amount) {
    Untint();
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(renderers, Inactive::Skip);
    for (MeshRenderer* renderer : renderers) {
        // Copies of its own, as the shader switch makes them, so that only this item changes.
        for (const MaterialPtr& material : renderer->Materials()) {
            if (material) {
                const Color own = material->GetColor();
                _ownColors.emplace_back(material, own);
                material->SetColor({own.r + (tint.r - own.r) * amount, own.g + (tint.g - own.g) * amount,
                                    own.b + (tint.b - own.b) * amount, own.a});
            }
        }
    }
}

void ItemHighlight::Untint() {
    for (const auto& [material, own] : _ownColors) {
        material->SetColor(own);
    }
    _ownColors.clear();
}

} // namespace furnish
