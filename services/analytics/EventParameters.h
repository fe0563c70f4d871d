#pragma once

// Event parameters as the game sends them: an ordered list of keys with a
// whole number, a float or a text each, kept in the order they were added.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace furnish::analytics {

using ParameterValue = std::variant<std::int32_t, float, std::string>;

struct EventParameter {
    std::string key;
    ParameterValue value;
};

using EventParameters = std::vector<EventParameter>;

// A user property's value on the product-analytics service.
using UserPropertyValue = std::variant<bool, std::string, std::int32_t, double>;

// The value as text: whole numbers in decimal, floats in their shortest exact form, texts unchanged.
std::string ParameterText(const ParameterValue& value);
// The same for a user property (true and false for a bool).
std::string UserPropertyText(const UserPropertyValue& value);

// Appends a whole number in decimal.
void AppendInteger(std::string& out, std::int64_t value);

// Appends the value as JSON (a float that is not finite becomes null, which JSON can carry).
void AppendJsonValue(std::string& out, const ParameterValue& value);
void AppendJsonValue(std::string& out, const UserPropertyValue& value);
// Appends {"key": value, ...} in the parameters' order.
void AppendJsonObject(std::string& out, const EventParameters& parameters);
// Appends {"key": "text", ...}: every value converted to text, as the attribution service wants.
void AppendJsonTextObject(std::string& out, const EventParameters& parameters);

} // namespace furnish::analytics
