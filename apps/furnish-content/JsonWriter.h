#pragma once

// Writes generated content the way an author would lay it out by hand: one
// member per line in objects, short lists of numbers and small flat objects
// (a component, a transform) on one line, numbers rounded to a tenth of a
// millimetre and printed in their shortest form. The same tree always gives
// the same bytes, so regenerated files only differ where their source did.

#include <nlohmann/json.hpp>

#include <string>

namespace furnish {

class JsonWriter {
public:
    // The indented text of the value, ending with a newline.
    static std::string Write(const nlohmann::ordered_json& value);
    // A number rounded to the written precision (1e-4), with -0 turned into 0.
    static double Round(double value);

private:
    static void WriteValue(const nlohmann::ordered_json& value, int depth, std::string& out);
    static bool FitsOnOneLine(const nlohmann::ordered_json& value);
    static void WriteInline(const nlohmann::ordered_json& value, std::string& out);
    static void WriteScalar(const nlohmann::ordered_json& value, std::string& out);
};

} // namespace furnish
