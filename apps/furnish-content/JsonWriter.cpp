/*
 * Renders a JSON tree as text, choosing for each value between one line and an indented block.
 * Write starts WriteValue at depth 0; it asks FitsOnOneLine, then either hands the value to
 * WriteInline or opens a block and calls itself for the members. Scalars end in WriteScalar, where
 * floating-point numbers are rounded.
 */
#include "apps/furnish-content/JsonWriter.h"

#include <fmt/format.h>

#include <cmath>

namespace furnish {

namespace {
constexpr int INDENT = 4;
// Limits the value's own text; its indentation, key and trailing comma are not counted.
constexpr std::size_t INLINE_WIDTH = 100;
constexpr double PRECISION = 10000.0;

bool IsScalar(const nlohmann::ordered_json& value) {
    return !value.is_object() && !value.is_array();
}

// A list of scalars, such as a position or a colour.
bool IsFlatList(const nlohmann::ordered_json& value) {
    if (!value.is_array()) {
        return false;
    }
    for (const auto& element : value) {
        if (!IsScalar(element)) {
            return false;
        }
    }
    return true;
}
} // namespace

// A tiny negative such as -0.00003 rounds to -0, which compares equal to 0, so the literal is
// returned and no "-0" reaches the file.
double JsonWriter::Round(double value) {
    const double rounded = std::round(value * PRECISION) / PRECISION;
    return rounded == 0.0 ? 0.0 : rounded;
}

std::string JsonWriter::Write(const nlohmann::ordered_json& value) {
    std::string out;
    WriteValue(value, 0, out);
    out += '\n';
    return out;
}

void JsonWriter::WriteScalar(const nlohmann::ordered_json& value, std::string& out) {
    if (value.is_number_float()) {
        const double rounded = Round(value.get<double>());
        // Whole numbers lose their fraction, so 2.0 is written as 2. The bound keeps the cast well
        // within the range of long long.
        if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) {
            out += fmt::format("{}", static_cast<long long>(rounded));
        } else {
            out += fmt::format("{}", rounded);
        }
        return;
    }
    // Strings, integers, booleans and null go through the library, which also quotes and escapes
    // text.
    out += value.dump();
}

// Scalars and flat lists fit whatever their length. Otherwise an object that holds another object,
// or a list of objects, is always broken up.
bool JsonWriter::FitsOnOneLine(const nlohmann::ordered_json& value) {
    if (IsScalar(value) || IsFlatList(value)) {
        return true;
    }
    // A list of small flat objects (one component) or an object of scalars and flat lists (a
    // transform, a component), as long as the line stays short.
    for (const auto& member : value.items()) {
        const nlohmann::ordered_json& element = member.value();
        const bool flat = IsScalar(element) || IsFlatList(element) ||
                          (value.is_array() && element.is_object() && FitsOnOneLine(element));
        if (!flat) {
            return false;
        }
    }
    // The width is measured by actually rendering the value, so it matches what WriteInline later
    // writes.
    std::string text;
    WriteInline(value, text);
    return text.size() <= INLINE_WIDTH;
}

void JsonWriter::WriteInline(const nlohmann::ordered_json& value, std::string& out) {
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            out += first ? "" : ", ";
            first = false;
            WriteInline(element, out);
        }
        out += ']';
        return;
    }
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& member : value.items()) {
            out += first ? "" : ", ";
            first = false;
            // Wrapping the key in a JSON value gives it the same quoting and escaping as any
            // string.
            out += nlohmann::ordered_json(member.key()).dump();
            out += ": ";
            WriteInline(member.value(), out);
        }
        out += '}';
        return;
    }
    WriteScalar(value, out);
}

void JsonWriter::WriteValue(const nlohmann::ordered_json& value, int depth, std::string& out) {
    if (FitsOnOneLine(value) || value.empty()) {
        WriteInline(value, out);
        return;
    }
    const std::string inner(static_cast<std::size_t>((depth + 1) * INDENT), ' ');
    const std::string outer(static_cast<std::size_t>(depth * INDENT), ' ');
    const bool isObject = value.is_object();
    out += isObject ? "{\n" : "[\n";
    std::size_t index = 0;
    // items() also walks lists, where its keys are indices; these are not written.
    for (const auto& member : value.items()) {
        out += inner;
        if (isObject) {
            out += nlohmann::ordered_json(member.key()).dump();
            out += ": ";
        }
        WriteValue(member.value(), depth + 1, out);
        // The index is raised before the comparison, so the last member gets no comma.
        out += ++index < value.size() ? ",\n" : "\n";
    }
    out += outer;
    out += isObject ? '}' : ']';
}

} // namespace furnish
