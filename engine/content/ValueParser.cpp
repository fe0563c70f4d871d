/*
 * Turns one JSON field value into a typed ContentValue, steered by a FieldKind that says which
 * form is expected. Parse picks a branch by kind and hands the larger cases to helpers; lists call
 * back into Parse for their elements, so element kinds follow the same rules as plain fields.
 * References are looked up through the ReferenceScope, or the AssetDatabase for assets, so the
 * names they use must be resolvable by the time Parse runs. A failure comes back as a Failure
 * whose text places it by the caller's site string.
 */
#include "engine/content/ValueParser.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/EnumInfo.h"
#include "engine/content/JsonFile.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace furnish {

namespace {

// Returns 0 to 15, or -1 for a character that is not a hex digit; ParseHexColor relies on the
// negative sign to reject the text.
int HexDigit(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(std::string_view text, Color& color) {
    // The length test comes first so that text[0] is not read from an empty string. Lengths 7 and
    // 9 also guarantee that the digits after '#' form whole pairs, which keeps the channel * 2 + 2
    // index below in bounds.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return false;
    }
    // Alpha keeps this 1.0 when the text has only six digits.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
        const int high = HexDigit(text[channel * 2 + 1]);
        const int low = HexDigit(text[channel * 2 + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        // For "#FF8000", channel 1 reads characters 3 and 4, '8' and '0', giving 8 * 16 + 0 = 128
        // and 128 / 255, about 0.502.
        channels[channel] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Reads an array of `count` numbers (or, with a minimum below count, between minimum and count).
bool ReadNumbers(const rapidjson::Value& json, std::size_t minimum, std::size_t count, float* out) {
    if (!json.IsArray() || json.Size() < minimum || json.Size() > count) {
        return false;
    }
    // Slots past the end of the array keep what the caller put there, which is how optional
    // trailing numbers get their defaults. On a false return some slots may already be
    // overwritten, so callers must discard the buffer.
    for (rapidjson::SizeType index = 0; index < json.Size(); ++index) {
        if (!json[index].IsNumber()) {
            return false;
        }
        out[index] = static_cast<float>(json[index].GetDouble());
    }
    return true;
}

} // namespace

ValueParser::ValueParser(const ComponentRegistry& registry, const AssetDatabase& assets,
                         ReferenceScope& scope)
    : _registry(registry), _assets(assets), _scope(scope) {}

// Builds the shared "expected X, got Y" failure from the field's kind and the JSON actually found.
Failure ValueParser::Mismatch(const FieldKind& kind, const rapidjson::Value& json,
                              const std::string& site) const {
    return Failure{
        fmt::format("{}: expected {}, got {}", site, DescribeExpected(kind, _registry), DescribeJson(json))};
}

Result<ContentValue> ValueParser::Parse(const FieldKind& kind, const rapidjson::Value& json,
                                        const std::string& site) const {
    switch (kind.kind) {
    case ValueKind::Bool:
        if (!json.IsBool()) {
            return Mismatch(kind, json, site);
        }
        return ContentValue{json.GetBool()};
    case ValueKind::Int:
    case ValueKind::Float:
    case ValueKind::Double:
        return ParseNumber(kind, json, site);
    case ValueKind::String:
        if (!json.IsString()) {
            return Mismatch(kind, json, site);
        }
        return ContentValue{std::string(StringOf(json))};
    case ValueKind::Color:
        return ParseColor(kind, json, site);
    case ValueKind::Vector2:
    case ValueKind::Vector3:
    case ValueKind::EulerRotation:
        return ParseVector(kind, json, site);
    case ValueKind::Enum: {
        if (!json.IsString()) {
            return Mismatch(kind, json, site);
        }
        // Enums are written by name; a number is refused above, and an unknown name gives the same
        // mismatch as a wrong JSON type.
        const std::optional<std::int64_t> value = kind.enumeration->ValueOf(StringOf(json));
        if (!value) {
            return Mismatch(kind, json, site);
        }
        return ContentValue{EnumValue{*value}};
    }
    case ValueKind::List:
        return ParseList(kind, json, site);
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
    case ValueKind::TemplateRef:
    case ValueKind::AssetRef:
        return ParseReference(kind, json, site);
    }
    // Reached only if kind.kind holds none of the values listed above. The switch has no default,
    // so a compiler can warn when a new ValueKind is left out.
    return Mismatch(kind, json, site);
}

Result<ContentValue> ValueParser::ParseNumber(const FieldKind& kind, const rapidjson::Value& json,
                                              const std::string& site) const {
    if (!json.IsNumber()) {
        return Mismatch(kind, json, site);
    }
    const double number = json.GetDouble();
    if (kind.kind == ValueKind::Double) {
        return ContentValue{number};
    }
    if (kind.kind == ValueKind::Float) {
        // Checked before the cast, because converting a double beyond float's range is undefined.
        // Values too small for a float pass and are rounded.
        if (std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
            return Failure{fmt::format("{}: {} is out of range for a 32-bit float", site, number)};
        }
        return ContentValue{static_cast<float>(number)};
    }
    // Integers that fit 32 bits leave here. 3.0 is held as a double and 3000000000 is too large
    // for IsInt, so both go on to the checks below, where the first passes and the second fails on
    // range.
    if (json.IsInt()) {
        return ContentValue{static_cast<std::int32_t>(json.GetInt())};
    }
    // Whole numbers written with a fraction ("3.0") are fine; anything else is not an integer.
    if (std::trunc(number) != number || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        return Failure{fmt::format("{}: expected a 32-bit integer, got {}", site, number)};
    }
    return ContentValue{static_cast<std::int32_t>(number)};
}

Result<ContentValue> ValueParser::ParseColor(const FieldKind& kind, const rapidjson::Value& json,
                                             const std::string& site) const {
    // Accepts a hex string or an array of three or four numbers. Array numbers are used as
    // written, not divided by 255, so full red is [1, 0, 0], with alpha left at 1.
    Color color;
    if (json.IsString()) {
        if (!ParseHexColor(StringOf(json), color)) {
            return Mismatch(kind, json, site);
        }
        return ContentValue{color};
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!ReadNumbers(json, 3, 4, channels)) {
        return Mismatch(kind, json, site);
    }
    return ContentValue{Color{channels[0], channels[1], channels[2], channels[3]}};
}

Result<ContentValue> ValueParser::ParseVector(const FieldKind& kind, const rapidjson::Value& json,
                                              const std::string& site) const {
    // Passing the same count as minimum and maximum makes the length exact: a two-number array is
    // refused for a Vector3, not padded with zero.
    const std::size_t count = kind.kind == ValueKind::Vector2 ? 2 : 3;
    float numbers[3] = {0.0f, 0.0f, 0.0f};
    if (!ReadNumbers(json, count, count, numbers)) {
        return Mismatch(kind, json, site);
    }
    if (kind.kind == ValueKind::Vector2) {
        return ContentValue{Vec2(numbers[0], numbers[1])};
    }
    const Vec3 vector(numbers[0], numbers[1], numbers[2]);
    if (kind.kind == ValueKind::EulerRotation) {
        // The file gives three angles in degrees, but the stored value is already a quaternion, so
        // later code must not convert it again.
        return ContentValue{QuatFromEulerDegrees(vector)};
    }
    return ContentValue{vector};
}

Result<ContentValue> ValueParser::ParseList(const FieldKind& kind, const rapidjson::Value& json,
                                            const std::string& site) const {
    if (!json.IsArray()) {
        return Mismatch(kind, json, site);
    }
    ContentValue::List list;
    list.reserve(json.Size());
    for (rapidjson::SizeType index = 0; index < json.Size(); ++index) {
        // The index is added to the site, so a bad third element of "tags" is reported at
        // "tags[2]", and nested lists add one index per level. The first bad element fails the
        // whole list.
        Result<ContentValue> element = Parse(*kind.element, json[index], fmt::format("{}[{}]", site, index));
        if (!element) {
            return Failure{element.Error()};
        }
        list.push_back(std::move(element).Value());
    }
    return ContentValue{std::move(list)};
}

Result<ContentValue> ValueParser::ParseReference(const FieldKind& kind, const rapidjson::Value& json,
                                                 const std::string& site) const {
    // Null is the way to write "no reference" and yields a default-constructed link of the
    // matching type, without any lookup. An empty string is refused below instead of being treated
    // as null.
    if (json.IsNull()) {
        switch (kind.kind) {
        case ValueKind::ObjectRef:
            return ContentValue{ObjectLink{}};
        case ValueKind::ComponentRef:
            return ContentValue{ComponentLink{}};
        case ValueKind::TemplateRef:
            return ContentValue{TemplateRef{}};
        // Parse sends only the four reference kinds here, so default means AssetRef in this switch
        // and in the one below.
        default:
            return ContentValue{AssetLink{}};
        }
    }
    if (!json.IsString() || json.GetStringLength() == 0) {
        return Mismatch(kind, json, site);
    }
    const std::string_view text = StringOf(json);
    switch (kind.kind) {
    case ValueKind::ObjectRef: {
        Result<std::int32_t> object = _scope.ResolveObject(text);
        if (!object) {
            return Failure{fmt::format("{}: {}", site, object.Error())};
        }
        return ContentValue{ObjectLink{object.Value()}};
    }
    case ValueKind::ComponentRef: {
        // The target type goes along with the text, so the scope can look for a component of the
        // type this field needs.
        Result<std::int32_t> component = _scope.ResolveComponent(text, kind.target);
        if (!component) {
            return Failure{fmt::format("{}: {}", site, component.Error())};
        }
        return ContentValue{ComponentLink{component.Value()}};
    }
    case ValueKind::TemplateRef: {
        Result<TemplateRef> loaded = _scope.ResolveTemplate(text, site);
        if (!loaded) {
            // Unlike the other branches, this one adds no site prefix, since ResolveTemplate was
            // given the site itself; adding it here could repeat it.
            return Failure{loaded.Error()};
        }
        return ContentValue{std::move(loaded).Value()};
    }
    default: {
        Result<std::any> handle = _assets.Resolve(kind.target, kind.assetKind, text);
        if (!handle) {
            return Failure{fmt::format("{}: {}", site, handle.Error())};
        }
        // The link keeps the written name beside the resolved handle. The handle is a std::any, so
        // code reading it must ask for the exact type stored.
        return ContentValue{AssetLink{std::string(text), std::move(handle).Value()}};
    }
    }
}

} // namespace furnish
