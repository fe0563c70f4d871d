/*
 * Runs two versions of the ray against box test on the same random runs of 16 boxes and requires
 * the same answers. Each version returns a mask with bit k set when the ray crosses box k, and
 * writes the entry distances to an array. Boxes and rays are drawn from a coarse grid so that the
 * edge cases come up often.
 */
#include "engine/physics/SlabSweep.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <random>

using namespace furnish;

namespace {

constexpr std::size_t WIDTH = 16;

// The bounds are kept as one array per coordinate. Columns hands out pointers into these arrays,
// so the run must outlive their use.
struct BoxRun {
    std::array<float, WIDTH> minX, minY, minZ, maxX, maxY, maxZ;
    SlabColumns Columns() const {
        return {minX.data(), minY.data(), minZ.data(), maxX.data(), maxY.data(), maxZ.data()};
    }
};

} // namespace

// The kernel the build uses must give the reference kernel's answer bit for
// bit, also for rays along the axes that start on box planes (the NaN terms)
// and for the padding boxes that no ray may cross.
TEST(SlabSweep, KernelInUseMatchesTheReferenceKernel) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> grid(-4, 4);
    std::uniform_int_distribution<int> extent(0, 3);
    const Vec3 axisDirections[] = {{0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    constexpr float INFINITE = std::numeric_limits<float>::infinity();
    int crossedTotal = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        BoxRun run;
        for (std::size_t k = 0; k < WIDTH; ++k) {
            // Boxes 6 and 13 of each run are padding. Their minimum lies above their maximum on
            // all axes, so no ray can be inside all three ranges.
            if (k % 7 == 6) { // a padding box
                run.minX[k] = run.minY[k] = run.minZ[k] = INFINITE;
                run.maxX[k] = run.maxY[k] = run.maxZ[k] = -INFINITE;
                continue;
            }
            const auto low = [&] {
                return static_cast<float>(grid(random)) * 0.5f;
            };
            run.minX[k] = low();
            run.minY[k] = low();
            run.minZ[k] = low();
            // An extent of 0 is allowed, so boxes flat along one or more axes are tested as well.
            run.maxX[k] = run.minX[k] + static_cast<float>(extent(random)) * 0.5f;
            run.maxY[k] = run.minY[k] + static_cast<float>(extent(random)) * 0.5f;
            run.maxZ[k] = run.minZ[k] + static_cast<float>(extent(random)) * 0.5f;
        }
        const Vec3 origin(static_cast<float>(grid(random)) * 0.5f, static_cast<float>(grid(random)) * 0.5f,
                          static_cast<float>(grid(random)) * 0.5f);
        // The z part is fixed at 1 before normalising, so the vector can never have zero length.
        const Vec3 direction = trial % 2 == 0 ? axisDirections[trial % 6]
                                              : glm::normalize(Vec3(static_cast<float>(grid(random)),
                                                                    static_cast<float>(grid(random)), 1.0f));
        const float maxDistance = trial % 3 == 0 ? INFINITE : 3.0f;
        const SweepRay ray = SweepRay::Make(origin, direction, maxDistance);

        std::array<float, WIDTH> expectedEntries{};
        std::array<float, WIDTH> entries{};
        const std::uint32_t expected =
            SlabSweep::RunScalar<WIDTH>(ray, run.Columns(), expectedEntries.data());
        const std::uint32_t crossed = SlabSweep::Run<WIDTH>(ray, run.Columns(), entries.data());
        ASSERT_EQ(crossed, expected) << "trial " << trial;
        for (std::size_t k = 0; k < WIDTH; ++k) {
            // Entry distances are compared only for crossed boxes; for the others the two versions
            // need not write the same value. The comparison is exact, with no tolerance.
            if ((expected >> k) & 1u) {
                EXPECT_EQ(entries[k], expectedEntries[k]) << "trial " << trial << " box " << k;
            }
            if (k % 7 == 6) {
                EXPECT_EQ((expected >> k) & 1u, 0u) << "padding crossed, trial " << trial;
            }
        }
        crossedTotal += std::popcount(expected);
    }
    // Two versions that never reported a crossing would agree too, so a minimum number of
    // crossings is required.
    EXPECT_GT(crossedTotal, 500); // the rays do cross boxes
}
