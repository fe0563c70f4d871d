/*
 * Runs the mesh generators and compares what they build with expected counts, bounds, normals and
 * winding, then exercises a library that keeps meshes under names. The generator checks are driven
 * by a table: one parameterised test body receives a row, calls its build function and walks the
 * resulting triangles. Separate tests cover rounding, flat shapes and appending one mesh to
 * another. The library tests depend on their order of calls, because adding under a known name
 * changes the entry that later lookups return.
 */
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace furnish {
namespace {

// One row of the table. It stores a function instead of a finished mesh, so the generator runs
// inside the test body. The bounds hold a centre and half sizes, while the generators take full
// sizes: a box of 2 x 1 x 0.5 expects extents of 1, 0.5 and 0.25.
struct ShapeCase {
    std::string name;
    std::function<MeshData()> build;
    std::size_t vertices;
    std::size_t triangles;
    AxisBox bounds;
};

// Every generator must give unit normals, outward winding and tight bounds;
// the counts pin down the topology so a change to it is deliberate.
class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, CountsBoundsNormalsAndWinding) {
    const ShapeCase& shape = GetParam();
    const MeshData mesh = shape.build();
    EXPECT_EQ(mesh.vertices.size(), shape.vertices);
    EXPECT_EQ(mesh.TriangleCount(), shape.triangles);
    // This has to stop the test on failure, since the triangle loop reads indices i + 1 and i + 2
    // and would run past the end on a leftover index.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh.bounds.center[axis], shape.bounds.center[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(mesh.bounds.extents[axis], shape.bounds.extents[axis], 1e-4f) << "axis " << axis;
    }
    for (const MeshVertex& vertex : mesh.vertices) {
        EXPECT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f);
    }
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product of two edges points towards the side from which the corners run
        // counter-clockwise. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
        const Vec3 faceNormal = glm::cross(b.position - a.position, c.position - a.position);
        // Two equal corners or three in a line give a zero cross product, which has no direction,
        // so the winding check below would fail with a misleading message.
        ASSERT_GT(glm::length(faceNormal), 1e-7f) << "degenerate triangle " << i / 3;
        // The triangle faces the way its vertex normals point.
        const Vec3 averageNormal = a.normal + b.normal + c.normal;
        // Just the sign matters, so neither vector is normalised. Summing three normals lets
        // curved shapes pass, where none of them need equal the face normal.
        EXPECT_GT(glm::dot(faceNormal, averageNormal), 0.0f) << "triangle " << i / 3 << " winds inward";
    }
}

// Counts are written as sums so that each part can be traced. Vertices are repeated where a
// surface closes on itself: 12 segments need 13 columns, the last lying on the first. A cylinder
// cap is a centre plus 12 rim points, giving 12 triangles. The sphere's two pole rings have one
// triangle per segment and its two middle rings have two, so 16 + 32 = 48.
INSTANTIATE_TEST_SUITE_P(
    Generators, MeshShapes,
    ::testing::Values(ShapeCase{"Box",
                                [] { return MeshBuilder::Box(Vec3(2.0f, 1.0f, 0.5f)); },
                                24,
                                12,
                                {Vec3(0.0f), Vec3(1.0f, 0.5f, 0.25f)}},
                      // Two bevel steps per side give a 6 x 6 grid on every face.
                      ShapeCase{"RoundedBox",
                                [] { return MeshBuilder::RoundedBox(Vec3(1.0f), 0.1f, 2); },
                                6 * 36,
                                6 * 50,
                                {Vec3(0.0f), Vec3(0.5f)}},
                      // A radius that fills the smallest side merges the inner samples of that axis.
                      ShapeCase{"RoundedBoxFullRadius",
                                [] { return MeshBuilder::RoundedBox(Vec3(1.0f, 0.2f, 1.0f), 0.5f, 1); },
                                2 * 16 + 4 * 12,
                                2 * 18 + 4 * 12,
                                {Vec3(0.0f), Vec3(0.5f, 0.1f, 0.5f)}},
                      // Six faces, twelve edge bands and eight corner triangles on 24 shared vertices.
                      ShapeCase{"ChamferedBox",
                                [] { return MeshBuilder::ChamferedBox(Vec3(2.0f, 1.0f, 0.5f), 0.1f); },
                                24,
                                6 * 2 + 12 * 2 + 8,
                                {Vec3(0.0f), Vec3(1.0f, 0.5f, 0.25f)}},
                      // A chamfer as wide as the thinnest side leaves no flat face across it:
                      // the four side faces and their four upright bands collapse and are left out.
                      ShapeCase{"ChamferedBoxFullWidth",
                                [] { return MeshBuilder::ChamferedBox(Vec3(1.0f, 0.2f, 1.0f), 0.5f); },
                                24,
                                2 * 2 + 8 * 2 + 8,
                                {Vec3(0.0f), Vec3(0.5f, 0.1f, 0.5f)}},
                      ShapeCase{"Cylinder",
                                [] { return MeshBuilder::Cylinder(0.5f, 2.0f, 12); },
                                13 * 2 + 2 * 13,
                                12 * 2 + 2 * 12,
                                {Vec3(0.0f), Vec3(0.5f, 1.0f, 0.5f)}},
                      // Three profile points: two bands of quads, and a cap at each end with a radius.
                      ShapeCase{"LatheCapped",
                                [] {
                                    // A profile point is a radius and a height, listed from the
                                    // bottom up. The widest radius, 0.5, sets the x and z extents.
                                    return MeshBuilder::Lathe({{0.3f, -0.5f}, {0.5f, 0.0f}, {0.2f, 0.5f}}, 8);
                                },
                                9 * 3 + 2 * 9,
                                8 * 2 * 2 + 2 * 8,
                                {Vec3(0.0f), Vec3(0.5f, 0.5f, 0.5f)}},
                      // A point on the axis closes the shape without a cap or a sliver triangle.
                      ShapeCase{"LatheToAPoint",
                                [] {
                                    // The profile runs from height 0 to 1 and is not recentred,
                                    // hence the expected centre at y = 0.5. The wide end still
                                    // gets a cap of 8 triangles, and the side has one triangle per
                                    // segment because its quads shrink to a point.
                                    return MeshBuilder::Lathe({{0.5f, 0.0f}, {0.0f, 1.0f}}, 8);
                                },
                                9 * 2 + 9,
                                8 + 8,
                                {Vec3(0.0f, 0.5f, 0.0f), Vec3(0.5f, 0.5f, 0.5f)}},
                      ShapeCase{"Sphere",
                                [] { return MeshBuilder::Sphere(1.0f, 4, 8); },
                                5 * 9,
                                8 * 2 + 8 * 2 * 2,
                                {Vec3(0.0f), Vec3(1.0f)}},
                      ShapeCase{"Plane",
                                [] { return MeshBuilder::Plane(Vec2(4.0f, 2.0f), 3); },
                                16,
                                18,
                                {Vec3(0.0f), Vec3(2.0f, 0.0f, 1.0f)}},
                      ShapeCase{"Quad",
                                [] { return MeshBuilder::Quad(Vec2(1.0f, 3.0f)); },
                                4,
                                2,
                                {Vec3(0.0f), Vec3(0.5f, 1.5f, 0.0f)}}),
    [](const ::testing::TestParamInfo<ShapeCase>& shape) { return shape.param.name; });

// The table test ties winding to the normals but would accept a shape that is flipped as a whole.
// Fixing the direction of one normal here rules that out.
TEST(MeshBuilder, FlatShapesFaceTheirDocumentedWay) {
    EXPECT_EQ(MeshBuilder::Plane().vertices.front().normal, Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(MeshBuilder::Quad().vertices.front().normal, Vec3(0.0f, 0.0f, -1.0f));
}

TEST(MeshBuilder, RoundedBoxStaysOnItsRoundedSurface) {
    // Every vertex lies at the radius from the inner box, whose faces it rounds.
    const Vec3 half(0.6f, 0.4f, 0.3f);
    // The radius must stay below the smallest half size, 0.3, or the inner box would turn inside
    // out and the clamp would get a minimum above its maximum.
    const float radius = 0.15f;
    const MeshData mesh = MeshBuilder::RoundedBox(half * 2.0f, radius, 3);
    const Vec3 inner = half - Vec3(radius);
    for (const MeshVertex& vertex : mesh.vertices) {
        // Clamping gives the nearest point of the inner box. A point (0.6, 0.1, 0) on a flat face
        // clamps to (0.45, 0.1, 0), which is 0.15 away, so faces, edges and corners all pass the
        // same distance check.
        const Vec3 core = glm::clamp(vertex.position, -inner, inner);
        EXPECT_NEAR(glm::length(vertex.position - core), radius, 1e-4f);
        EXPECT_GT(glm::dot(vertex.normal, vertex.position - core), 0.0f);
    }
}

// With nothing to round, the two bevel steps add no vertices: six faces of four corners remain.
TEST(MeshBuilder, RoundedBoxWithoutRadiusIsABox) {
    EXPECT_EQ(MeshBuilder::RoundedBox(Vec3(1.0f), 0.0f, 2).vertices.size(), 24u);
}

TEST(MeshLibrary, FindsBuiltInShapesAndReplacesByName) {
    MeshLibrary library;
    for (const char* name :
         {"Cube", "RoundedCube", "Cylinder", "Sphere", "Plane", "Quad", "Cone", "Vase", "Bowl"}) {
        EXPECT_TRUE(library.Find(name).IsValid()) << name;
    }
    EXPECT_FALSE(library.Find("Sofa").IsValid());
    EXPECT_FALSE(library.Find("cube").IsValid()) << "names are case-sensitive";

    const MeshHandle sofa = library.Add("Sofa", MeshBuilder::Box(Vec3(2.0f, 1.0f, 1.0f)));
    EXPECT_EQ(library.Find("Sofa"), sofa);
    EXPECT_EQ(library.Revision(sofa), 0u);
    // Adding under a name already in use keeps the handle and swaps the mesh behind it. The
    // revision going from 0 to 1 is how a holder of the old handle can tell.
    const MeshHandle replaced = library.Add("Sofa", MeshBuilder::Cylinder());
    EXPECT_EQ(replaced, sofa);
    EXPECT_EQ(library.Revision(sofa), 1u);
    EXPECT_EQ(library.Get(sofa).vertices.size(), MeshBuilder::Cylinder().vertices.size());
}

// The second argument of DetailFor is a size in pixels, and the result is the handle of the mesh
// to draw at that size. The sphere must step down at least twice, between 400 and 30 and again
// between 30 and 8.
TEST(MeshLibrary, SmallDrawsUseTheSimplerVersionsOfRoundShapes) {
    MeshLibrary library;
    const MeshHandle sphere = library.Find("Sphere");
    const auto trianglesAt = [&](MeshHandle mesh, float pixels) {
        return library.Get(library.DetailFor(mesh, pixels)).TriangleCount();
    };
    const std::size_t full = library.Get(sphere).TriangleCount();
    EXPECT_EQ(trianglesAt(sphere, 400.0f), full);
    EXPECT_LT(trianglesAt(sphere, 30.0f), full);
    EXPECT_LT(trianglesAt(sphere, 8.0f), trianglesAt(sphere, 30.0f));
    for (const char* name : {"Cylinder", "RoundedCube"}) {
        const MeshHandle mesh = library.Find(name);
        EXPECT_LT(trianglesAt(mesh, 8.0f), library.Get(mesh).TriangleCount()) << name;
        EXPECT_EQ(library.DetailFor(mesh, 400.0f), mesh) << name;
    }
    EXPECT_EQ(library.DetailFor(library.Find("Cube"), 1.0f), library.Find("Cube"))
        << "a box has nothing to drop";

    // A replaced mesh no longer matches its simpler versions, so the link goes.
    library.Add("Sphere", MeshBuilder::Box());
    // The handle found before the replacement is still good here, and even at one pixel it now
    // leads to itself.
    EXPECT_EQ(library.DetailFor(sphere, 1.0f), sphere);
    // Links can be set for any entry and removed again.
    const MeshHandle tiny = library.Add("Tiny", MeshBuilder::Box(Vec3(0.1f)));
    // The limit is exclusive: 9 pixels picks the simpler mesh and 10 keeps the full one. Both are
    // boxes with equal triangle counts, so handles are compared instead of counts.
    library.SetSimplerVersion(sphere, tiny, 10.0f);
    EXPECT_EQ(library.DetailFor(sphere, 9.0f), tiny);
    EXPECT_EQ(library.DetailFor(sphere, 10.0f), sphere);
    // An empty handle removes the link. Asking again at 9 pixels, which chose the other mesh a
    // moment ago, shows that it is gone.
    library.SetSimplerVersion(sphere, MeshHandle{}, 10.0f);
    EXPECT_EQ(library.DetailFor(sphere, 9.0f), sphere);
}

// The second box's indices must move up by the 24 vertices already present, or its triangles would
// use the first box's corners. Its offset of 2 plus a half size of 0.5 puts the new maximum x at
// 2.5, while the minimum stays.
TEST(MeshData, AppendOffsetsIndicesAndGrowsBounds) {
    MeshData mesh = MeshBuilder::Box();
    mesh.Append(MeshBuilder::Box(), Vec3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.vertices.size(), 48u);
    EXPECT_EQ(mesh.indices.back(), 24u + MeshBuilder::Box().indices.back());
    EXPECT_EQ(mesh.bounds.Min(), Vec3(-0.5f));
    EXPECT_EQ(mesh.bounds.Max(), Vec3(2.5f, 0.5f, 0.5f));
}

} // namespace
} // namespace furnish
