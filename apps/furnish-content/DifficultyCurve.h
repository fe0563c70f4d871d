#pragma once

// How hard each level should be, as its author wants the game to ramp up,
// read from content/authoring/curve.json. A level's measure is the number of
// valid spots its hardest item has when its turn comes, as the solver leaves
// the room; the curve gives the measure expected at each level, interpolated
// geometrically between the authored points, and a level breaks the curve when
// its measure lies more than `margin` times above or below that.

#include "engine/core/Result.h"

#include <string>
#include <vector>

namespace furnish {

class DifficultyCurve {
public:
    // One authored point: the measure expected at that level number.
    struct Point {
        int level = 1;
        double spots = 1.0;
    };

    // Reads the curve of the content root (authoring/curve.json).
    static Result<DifficultyCurve> Read(const std::string& contentRoot);
    // A curve through the points (sorted by level, at least one) with that margin (at least 1).
    DifficultyCurve(std::vector<Point> points, double margin);

    // The measure expected at the level: the first point's before it, the last one's after it.
    double Expected(int level) const;
    // Empty when the level's measure is within the margin of the curve; otherwise what is wrong.
    std::string Judge(int level, int spots) const;
    double Margin() const { return _margin; }

    // Solves every level of the content and returns one fault for each level that cannot be
    // completed or whose measure breaks the content's curve, naming the level's file; a curve
    // that cannot be read is a fault of its own.
    static std::vector<std::string> CheckLevels(const std::string& contentRoot);

private:
    std::vector<Point> _points;
    double _margin = 1.0;
};

} // namespace furnish
