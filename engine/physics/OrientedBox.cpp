#include "engine/physics/OrientedBox.h"

#include <cmath>
#include <limits>

namespace furnish {

namespace {
constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();
// Added to the rotation terms of the separating-axis test so that the cross
// products of nearly parallel edges, which are close to zero, cannot report a
// false separation through rounding.
constexpr float PARALLEL_EPSILON = 1e-6f;
} // namespace

OrientedBox OrientedBox::FromRotation(Vec3 center, Quat rotation, Vec3 halfExtents) {
    const glm::mat3 basis = glm::mat3_cast(glm::normalize(rotation));
    return {center, {basis[0], basis[1], basis[2]}, halfExtents};
}

bool OrientedBox::SnapToWorldAxes() {
    constexpr float HAIR = 1e-6f;
    bool all = true;
    for (Vec3& axis : axes) {
        int major = 0;
        for (int i = 1; i < 3; ++i) {
            if (std::abs(axis[i]) > std::abs(axis[major])) {
                major = i;
            }
        }
        bool snaps = std::abs(std::abs(axis[major]) - 1.0f) <= HAIR;
        for (int i = 0; i < 3; ++i) {
            snaps = snaps && (i == major || std::abs(axis[i]) <= HAIR);
        }
        if (!snaps) {
            all = false;
            continue;
        }
        Vec3 snapped(0.0f);
        snapped[major] = axis[major] > 0.0f ? 1.0f : -1.0f;
        axis = snapped;
    }
    return all;
}

AxisBox OrientedBox::Bounds() const {
    const Vec3 extents = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                         glm::abs(axes[2]) * halfExtents.z;
    return {center, extents};
}

std::optional<BoxRayEntry> OrientedBox::IntersectRay(Vec3 origin, Vec3 direction, float maxDistance) const {
    // Slab test in the box's own frame: the ray is inside the box between the
    // latest of the three slab entries and the earliest of the three exits.
    const Vec3 offset = origin - center;
    float entry = -INFINITE_DISTANCE;
    float exit = INFINITE_DISTANCE;
    int entryAxis = 0;
    float entrySign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = glm::dot(offset, axes[axis]);
        const float step = glm::dot(direction, axes[axis]);
        const float half = halfExtents[axis];
        if (step == 0.0f) {
            // Parallel to this slab: inside it for the whole ray (its planes
            // included, so a grazing ray stays in) or never.
            if (start < -half || start > half) {
                return std::nullopt;
            }
            continue;
        }
        const float inverse = 1.0f / step;
        const float nearPlane = step > 0.0f ? -half : half;
        const float nearDistance = (nearPlane - start) * inverse;
        const float farDistance = (-nearPlane - start) * inverse;
        if (nearDistance > entry) {
            entry = nearDistance;
            entryAxis = axis;
            entrySign = step > 0.0f ? -1.0f : 1.0f;
        }
        exit = std::min(exit, farDistance);
    }
    // An entry at or before the origin means the origin is inside (or on) the box.
    if (!(entry > 0.0f) || entry > exit || entry > maxDistance) {
        return std::nullopt;
    }
    return BoxRayEntry{entry, axes[entryAxis] * entrySign};
}

bool OrientedBox::Overlaps(const OrientedBox& other) const {
    // Separating-axis test over the 15 candidate axes: the three face normals
    // of each box and the nine cross products of their edges. Everything is
    // expressed in this box's frame.
    float rotation[3][3];
    float absolute[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            rotation[i][j] = glm::dot(axes[i], other.axes[j]);
            absolute[i][j] = std::abs(rotation[i][j]) + PARALLEL_EPSILON;
        }
    }
    const Vec3 worldOffset = other.center - center;
    const float offset[3] = {glm::dot(worldOffset, axes[0]), glm::dot(worldOffset, axes[1]),
                             glm::dot(worldOffset, axes[2])};
    const Vec3& a = halfExtents;
    const Vec3& b = other.halfExtents;

    for (int i = 0; i < 3; ++i) {
        const float reachB = b[0] * absolute[i][0] + b[1] * absolute[i][1] + b[2] * absolute[i][2];
        if (std::abs(offset[i]) > a[i] + reachB) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float reachA = a[0] * absolute[0][j] + a[1] * absolute[1][j] + a[2] * absolute[2][j];
        const float distance =
            std::abs(offset[0] * rotation[0][j] + offset[1] * rotation[1][j] + offset[2] * rotation[2][j]);
        if (distance > reachA + b[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Axis: this box's axis i crossed with the other's axis j.
            const float reachA = a[i1] * absolute[i2][j] + a[i2] * absolute[i1][j];
            const float reachB = b[j1] * absolute[i][j2] + b[j2] * absolute[i][j1];
            const float distance = std::abs(offset[i2] * rotation[i1][j] - offset[i1] * rotation[i2][j]);
            if (distance > reachA + reachB) {
                return false;
            }
        }
    }
    return true;
}

} // namespace furnish
