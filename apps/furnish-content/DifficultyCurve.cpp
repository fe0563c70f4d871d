/*
 * Checks whether the levels get harder at the pace their author laid down. CheckLevels drives the
 * work: it reads the curve, has the solver play the levels, and passes the spot count of each
 * solved level's hardest item to Judge. Judge compares that count with Expected, which
 * interpolates between the authored points. Read enforces the conditions this arithmetic depends
 * on, so a curve built directly through the constructor must meet them too.
 */
#include "apps/furnish-content/DifficultyCurve.h"

#include "apps/furnish-content/AuthoringReader.h"
#include "apps/furnish-content/Solver.h"
#include "engine/graphics/MaterialLibrary.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

namespace furnish {

Result<DifficultyCurve> DifficultyCurve::Read(const std::string& contentRoot) {
    Result<AuthoringReader> opened =
        AuthoringReader::Open((std::filesystem::path(contentRoot) / "authoring" / "curve.json").string());
    if (!opened) {
        return Failure{opened.Error()};
    }
    const AuthoringReader& reader = opened.Value();
    const rapidjson::Value& root = reader.Root();
    if (Result<void> known = reader.OnlyKnown(root, "file", {"margin", "points"}); !known) {
        return Failure{known.Error()};
    }
    Result<double> margin = reader.Number(root, "margin", "file");
    if (!margin) {
        return Failure{margin.Error()};
    }
    // A factor below 1 would put the lower limit above the upper one; exactly 1 accepts nothing
    // but the expected value.
    if (margin.Value() < 1.0 || margin.Value() > 100.0) {
        return reader.Fault("file", "margin: expected a factor from 1 to 100");
    }
    Result<const rapidjson::Value*> list = reader.List(root, "points", "file");
    if (!list) {
        return Failure{list.Error()};
    }
    std::vector<Point> points;
    for (const rapidjson::Value& entry : list.Value()->GetArray()) {
        // Entries are either stored or end the reading, so the number of points so far is also the
        // index of this entry.
        const std::string site = fmt::format("points[{}]", points.size());
        const bool pair = entry.IsArray() && entry.Size() == 2 && entry[0].IsInt() && entry[1].IsNumber();
        // Spots of at least 1 keep the ratio in Expected positive and its divisor away from zero.
        // The negated comparison would also turn down a NaN.
        if (!pair || entry[0].GetInt() < 1 || !(entry[1].GetDouble() >= 1.0) ||
            !std::isfinite(entry[1].GetDouble())) {
            return reader.Fault(site, "expected [level, spots] with a level and spots of at least 1");
        }
        // Equal levels are refused as well, since Expected divides by the difference between
        // neighbouring levels.
        if (!points.empty() && entry[0].GetInt() <= points.back().level) {
            return reader.Fault(site, "levels must rise from point to point");
        }
        points.push_back({entry[0].GetInt(), entry[1].GetDouble()});
    }
    if (points.empty()) {
        return reader.Fault("points", "expected at least one point");
    }
    return DifficultyCurve(std::move(points), margin.Value());
}

DifficultyCurve::DifficultyCurve(std::vector<Point> points, double margin)
    : _points(std::move(points)), _margin(margin) {}

// Needs at least one point, because front() and back() are undefined on an empty list.
double DifficultyCurve::Expected(int level) const {
    if (level <= _points.front().level) {
        return _points.front().spots;
    }
    for (std::size_t index = 1; index < _points.size(); ++index) {
        const Point& before = _points[index - 1];
        const Point& after = _points[index];
        // The first point at or past the level closes the segment; the level is already known to
        // lie beyond the point before it.
        if (level <= after.level) {
            // The cast forces a fractional division. Between the points (1, 100) and (11, 25),
            // level 6 lies 0.5 along and gives 100 * 0.25^0.5 = 50, where a straight line would
            // give 62.5.
            const double along = static_cast<double>(level - before.level) / (after.level - before.level);
            return before.spots * std::pow(after.spots / before.spots, along);
        }
    }
    return _points.back().spots;
}

// Both limits are inclusive. With 50 expected and a margin of 2, counts from 25 to 100 pass, 101
// is too easy and 24 too hard.
std::string DifficultyCurve::Judge(int level, int spots) const {
    const double expected = Expected(level);
    if (spots > expected * _margin) {
        return fmt::format("too easy for its place: {} valid spots where the curve expects {:.1f} (at most "
                           "{:.1f})",
                           spots, expected, expected * _margin);
    }
    if (spots < expected / _margin) {
        return fmt::format("too hard for its place: {} valid spots where the curve expects {:.1f} (at least "
                           "{:.1f})",
                           spots, expected, expected / _margin);
    }
    return {};
}

// A curve or solver failure ends the check with that single fault, while a fault in one level does
// not stop the others from being judged.
std::vector<std::string> DifficultyCurve::CheckLevels(const std::string& contentRoot) {
    Result<DifficultyCurve> curve = Read(contentRoot);
    if (!curve) {
        return {curve.Error()};
    }
    // The library is global: whatever loaded content before leaves its materials behind.
    MaterialLibrary::Clear();
    Solver solver(contentRoot);
    Result<std::vector<Solver::LevelSolution>> solved = solver.SolveAll();
    if (!solved) {
        return {fmt::format("solve: {}", solved.Error())};
    }
    std::vector<std::string> faults;
    for (const Solver::LevelSolution& solution : solved.Value()) {
        const std::string file =
            (std::filesystem::path(contentRoot) / "levels" / (solution.settings + ".json")).string();
        const std::string level = fmt::format("level {} ({})", solution.levelNumber, solution.settings);
        // A level the solver could not complete is reported with its reason and not measured
        // against the curve.
        if (!solution.failure.empty()) {
            faults.push_back(fmt::format("{}: {}: cannot be completed: {}", file, level, solution.failure));
            continue;
        }
        // Null when the solution places no item, which is reported as a fault too.
        const Solver::Placement* hardest = solution.Hardest();
        const std::string verdict =
            hardest ? fmt::format("hardest item {}: {}", hardest->item,
                                  curve.Value().Judge(solution.levelNumber, hardest->spots))
                    : "places no item";
        // The verdict always starts with the item's name, so its text cannot show that the level
        // passed; the bare result of Judge decides.
        if (hardest && curve.Value().Judge(solution.levelNumber, hardest->spots).empty()) {
            continue;
        }
        if (!verdict.empty()) {
            faults.push_back(fmt::format("{}: {}: {}", file, level, verdict));
        }
    }
    return faults;
}

} // namespace furnish
