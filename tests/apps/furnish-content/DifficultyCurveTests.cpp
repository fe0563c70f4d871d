// The authored difficulty curve: how it reads, what it expects between and
// beyond its points, and which measures it lets through.

#include "apps/furnish-content/DifficultyCurve.h"
#include "tests/apps/furnish-content/ContentFixture.h"

#include <gtest/gtest.h>

namespace furnish::test {
namespace {

// Pins both rules of the curve: a constant factor per level between two points, and a flat line
// outside them.
TEST(DifficultyCurve, FallsGeometricallyBetweenItsPointsAndHoldsItsEnds) {
    // From level 2 to level 6 the count falls from 64 to 4, a factor of 16 over four levels and so
    // 2 a level: 64, 32, 16, 8, 4. A straight line would give 34 at level 4 instead of 16. The
    // last two points are equal, so level 8 stays at 4.
    const DifficultyCurve curve({{2, 64}, {6, 4}, {10, 4}}, 2.0);
    EXPECT_DOUBLE_EQ(curve.Expected(1), 64); // before the first point
    EXPECT_DOUBLE_EQ(curve.Expected(2), 64);
    EXPECT_NEAR(curve.Expected(4), 16, 1e-9); // halfway in levels is halfway in the logarithm
    EXPECT_DOUBLE_EQ(curve.Expected(6), 4);
    EXPECT_DOUBLE_EQ(curve.Expected(8), 4);
    EXPECT_DOUBLE_EQ(curve.Expected(40), 4); // after the last point
}

TEST(DifficultyCurve, LetsThroughMeasuresWithinTheMarginAndSaysWhichWayOthersBreakIt) {
    // The margin is a factor, not a difference: around 10 it allows 10 * 2 = 20 at most and 10 / 2
    // = 5 at least.
    const DifficultyCurve curve({{1, 10}}, 2.0);
    // An empty text is the verdict for a measure that passes.
    EXPECT_EQ(curve.Judge(1, 10), "");
    EXPECT_EQ(curve.Judge(1, 20), ""); // the margin's edges are inside
    EXPECT_EQ(curve.Judge(1, 5), "");
    // More valid spots make a level easier, so a high count is "too easy". The whole sentence is
    // compared, which fixes the single decimal of the expected value and the limit.
    EXPECT_EQ(curve.Judge(1, 21),
              "too easy for its place: 21 valid spots where the curve expects 10.0 (at most 20.0)");
    EXPECT_EQ(curve.Judge(1, 4),
              "too hard for its place: 4 valid spots where the curve expects 10.0 (at least 5.0)");
}

// One faulty curve file: name becomes the suffix of the test's name, so it must be unique and hold
// no spaces; text is the file's content; words is a piece the error must contain.
struct BadCurve {
    const char* name;
    const char* text;
    const char* words;
};

class DifficultyCurveFaults : public ::testing::TestWithParam<BadCurve> {};

TEST_P(DifficultyCurveFaults, NameTheFileAndTheMember) {
    const ContentFixture content(false);
    content.Write("authoring/curve.json", GetParam().text);
    Result<DifficultyCurve> curve = DifficultyCurve::Read(content.root.string());
    // Stops here if the file was accepted, since the checks below read an error that only a failed
    // result has.
    ASSERT_FALSE(curve);
    EXPECT_NE(curve.Error().find("curve.json"), std::string::npos) << curve.Error();
    EXPECT_NE(curve.Error().find(GetParam().words), std::string::npos) << curve.Error();
}

// Levels must rise strictly, as the repeated 5 shows, and the index in the message counts from 0.
// A margin of 0.5 would swap the limits (at most 5, at least 20), leaving nothing that passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, DifficultyCurveFaults,
    ::testing::Values(
        BadCurve{"MarginBelowOne", R"({"margin": 0.5, "points": [[1, 10]]})", "margin: expected a factor"},
        BadCurve{"NoMargin", R"({"points": [[1, 10]]})", "margin"},
        BadCurve{"NoPoints", R"({"margin": 2, "points": []})", "expected at least one point"},
        BadCurve{"LevelsFalling", R"({"margin": 2, "points": [[5, 10], [5, 4]]})",
                 "points[1]: levels must rise"},
        BadCurve{"NoSpots", R"({"margin": 2, "points": [[1, 0]]})", "points[0]: expected [level, spots]"},
        BadCurve{"NotAPair", R"({"margin": 2, "points": [[1, 10, 3]]})",
                 "points[0]: expected [level, spots]"},
        BadCurve{"MisspeltKey", R"({"margin": 2, "point": [[1, 10]]})", "point"}),
    [](const ::testing::TestParamInfo<BadCurve>& param) { return std::string(param.param.name); });

// Nothing is written into the fixture here, so the read fails on the absent file itself.
TEST(DifficultyCurve, AContentFolderWithoutACurveIsNamed) {
    const ContentFixture content(false);
    Result<DifficultyCurve> curve = DifficultyCurve::Read(content.root.string());
    ASSERT_FALSE(curve);
    EXPECT_NE(curve.Error().find("authoring/curve.json"), std::string::npos) << curve.Error();
}

} // namespace
} // namespace furnish::test
