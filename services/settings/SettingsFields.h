#pragma once

// How a settings section names its fields. A section is a struct with its
// defaults in place, the name of its part of the file, and a Describe that
// hands every field to the visitor:
//
//     struct ConsentSettings {
//         static constexpr std::string_view SECTION = "consent";
//         std::string host;
//         void Describe(SettingsFields& fields) { fields("host", host); }
//     };
//
// The same Describe serves to read the file and to list the known fields.
// Messages name the file, the section and the field, never a value: values
// may be keys or secrets.

#include "engine/core/Result.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

// The kind of a JSON value for messages ("text", "a number"), never the value itself.
const char* SettingsKindOf(const rapidjson::Value& value);

class SettingsFields {
public:
    // Reads the fields from the section's JSON object; a null object (the file leaves the
    // section out) reads nothing and leaves every field at its default.
    SettingsFields(std::string site, const rapidjson::Value* object);

    void operator()(std::string_view name, std::string& field);
    void operator()(std::string_view name, double& field);
    void operator()(std::string_view name, std::int64_t& field);
    void operator()(std::string_view name, bool& field);

    const std::vector<std::string>& Names() const { return _names; }
    // "file: section", the start of every message about this section.
    const std::string& Site() const { return _site; }
    // The first fault met while reading; empty when there was none.
    const std::string& Error() const { return _error; }
    // Fails when the section's object holds a field that Describe did not name.
    Result<void> CheckNoUnknownFields() const;

private:
    // The field's JSON value when the file sets it, else null.
    const rapidjson::Value* Find(std::string_view name);
    void Fail(std::string_view name, std::string_view expected);

    std::string _site;
    const rapidjson::Value* _object;
    std::vector<std::string> _names;
    std::string _error;
};

} // namespace furnish
