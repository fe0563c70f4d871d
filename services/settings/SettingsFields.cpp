/*
 * Reads one settings section from JSON into a struct's fields, one call per field, and reports
 * mistyped or unknown entries. Each call operator goes through Find, which notes the name and
 * looks up the value; a value of the wrong type goes to Fail, and the field keeps its default.
 * After the first fault no further field is read. CheckNoUnknownFields compares the object's
 * members with the noted names, so Describe must have run first.
 */
#include "services/settings/SettingsFields.h"

#include "engine/content/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace furnish {

const char* SettingsKindOf(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "true or false";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "a list";
    case rapidjson::kStringType:
        return "text";
    case rapidjson::kNumberType:
        return "a number";
    }
    return "a value";
}

// Keeps only a pointer to the object, so the JSON document must outlive this visitor.
SettingsFields::SettingsFields(std::string site, const rapidjson::Value* object)
    : _site(std::move(site)), _object(object) {}

const rapidjson::Value* SettingsFields::Find(std::string_view name) {
    // Noted before the early return, so the list of known names is complete even when the section
    // is absent or an earlier field failed.
    _names.emplace_back(name);
    if (!_object || !_error.empty()) {
        return nullptr;
    }
    // The key is built with its length because a string_view need not end in a null character.
    const auto member =
        _object->FindMember(rapidjson::Value(name.data(), static_cast<rapidjson::SizeType>(name.size())));
    return member == _object->MemberEnd() ? nullptr : &member->value;
}

void SettingsFields::Fail(std::string_view name, std::string_view expected) {
    if (_error.empty()) {
        _error = fmt::format("{}.{}: expected {}", _site, name, expected);
    }
}

void SettingsFields::operator()(std::string_view name, std::string& field) {
    if (const rapidjson::Value* value = Find(name)) {
        if (!value->IsString()) {
            return Fail(name, fmt::format("text, got {}", SettingsKindOf(*value)));
        }
        field = std::string(StringOf(*value));
    }
}

void SettingsFields::operator()(std::string_view name, double& field) {
    if (const rapidjson::Value* value = Find(name)) {
        if (!value->IsNumber()) {
            return Fail(name, fmt::format("a number, got {}", SettingsKindOf(*value)));
        }
        field = value->GetDouble();
    }
}

void SettingsFields::operator()(std::string_view name, std::int64_t& field) {
    if (const rapidjson::Value* value = Find(name)) {
        // A number with a fraction, such as 2.5, or one beyond the signed 64-bit range fails here
        // with "a whole number, got a number".
        if (!value->IsInt64()) {
            return Fail(name, fmt::format("a whole number, got {}", SettingsKindOf(*value)));
        }
        field = value->GetInt64();
    }
}

void SettingsFields::operator()(std::string_view name, bool& field) {
    if (const rapidjson::Value* value = Find(name)) {
        if (!value->IsBool()) {
            return Fail(name, fmt::format("true or false, got {}", SettingsKindOf(*value)));
        }
        field = value->GetBool();
    }
}

Result<void> SettingsFields::CheckNoUnknownFields() const {
    if (!_object) {
        return {};
    }
    for (auto member = _object->MemberBegin(); member != _object->MemberEnd(); ++member) {
        const std::string_view name = StringOf(member->name);
        if (std::find(_names.begin(), _names.end(), name) == _names.end()) {
            std::string known;
            for (const std::string& each : _names) {
                known += known.empty() ? each : ", " + each;
            }
            return Failure{fmt::format("{}: unknown field '{}' (known fields: {})", _site, name, known)};
        }
    }
    return {};
}

} // namespace furnish
