/*
 * Turns event parameters and user properties into plain text or JSON. The JSON writers append to a
 * string the caller owns and never clear it, so a larger body can be built in one buffer. The
 * object writers walk the list in order and pass each value either to the typed writer, which
 * keeps numbers as JSON numbers, or through the text conversion, which quotes them all.
 */
#include "services/analytics/EventParameters.h"

#include "engine/core/Trace.h"

#include <fmt/format.h>

#include <cmath>

namespace furnish::analytics {

void AppendInteger(std::string& out, std::int64_t value) {
    // The digits live inside this local object, so they are copied out before it goes.
    const fmt::format_int digits(value);
    out.append(digits.data(), digits.size());
}

namespace {
void AppendFloat(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    fmt::format_to(std::back_inserter(out), "{}", value);
}
} // namespace

std::string ParameterText(const ParameterValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        return fmt::format("{}", *number);
    }
    // A float that is not finite comes out as fmt's word for it, such as nan or inf, not as null.
    return fmt::format("{}", std::get<float>(value));
}

std::string UserPropertyText(const UserPropertyValue& value) {
    return std::visit(
        [](const auto& held) -> std::string {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, bool>) {
                return held ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                return held;
            } else {
                return fmt::format("{}", held);
            }
        },
        value);
}

void AppendJsonValue(std::string& out, const ParameterValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        AppendJsonString(out, *text);
    } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        AppendInteger(out, *number);
    } else {
        // The float's own shortest form, not that of its double widening (0.1f stays 0.1).
        const float real = std::get<float>(value);
        if (!std::isfinite(real)) {
            out += "null";
        } else {
            fmt::format_to(std::back_inserter(out), "{}", real);
        }
    }
}

void AppendJsonValue(std::string& out, const UserPropertyValue& value) {
    std::visit(
        [&out](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, bool>) {
                out += held ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string>) {
                AppendJsonString(out, held);
            } else if constexpr (std::is_same_v<T, double>) {
                AppendFloat(out, held);
            } else {
                // Just the whole number is left for this branch; a type added to the variant would
                // also land here and be written without quotes.
                fmt::format_to(std::back_inserter(out), "{}", held);
            }
        },
        value);
}

// A list of level = 3 and source = "shop" gives {"level":3,"source":"shop"}, and an empty list
// gives {}. Keys are not checked for duplicates, so a key added twice is written twice.
void AppendJsonObject(std::string& out, const EventParameters& parameters) {
    out += '{';
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (index > 0) {
            out += ',';
        }
        AppendJsonString(out, parameters[index].key);
        out += ':';
        AppendJsonValue(out, parameters[index].value);
    }
    out += '}';
}

void AppendJsonTextObject(std::string& out, const EventParameters& parameters) {
    out += '{';
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (index > 0) {
            out += ',';
        }
        AppendJsonString(out, parameters[index].key);
        out += ':';
        // Converting first and quoting after turns the number 3 into "3".
        AppendJsonString(out, ParameterText(parameters[index].value));
    }
    out += '}';
}

} // namespace furnish::analytics
