/*
 * Reads typed values out of one parsed JSON file and turns a bad entry into a Failure whose text
 * gives the file, the place and the member. Open loads the text, parses it into _document and
 * accepts only an object at the top. The caller then walks the document itself and passes each
 * object to the readers with a `site` for messages. The readers leave the reader unchanged and
 * build their errors through Fault, which takes the file name from _file.
 */
#include "apps/furnish-content/AuthoringReader.h"

#include "engine/content/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace furnish {

Result<AuthoringReader> AuthoringReader::Open(const std::string& file) {
    Result<std::string> text = ReadTextFile(file);
    if (!text) {
        return Failure{fmt::format("{}: {}", file, text.Error())};
    }
    AuthoringReader reader;
    // Set before parsing so that Fault below can already name the file.
    reader._file = file;
    if (Result<void> parsed = ParseJson(text.Value(), file, reader._document); !parsed) {
        return Failure{parsed.Error()};
    }
    if (!reader._document.IsObject()) {
        return reader.Fault("file", "expected an object at the top");
    }
    // A rapidjson Document cannot be copied, so the reader is moved into the result.
    return reader;
}

Failure AuthoringReader::Fault(std::string_view site, std::string_view problem) const {
    return Failure{fmt::format("{}: {}: {}", _file, site, problem)};
}

// `object` must be a JSON object, since RapidJSON asserts in HasMember otherwise. The tests run
// from left to right: the key is looked up only once it is known to exist, and its length read
// only once it is known to be a string.
Result<std::string> AuthoringReader::Text(const rapidjson::Value& object, const char* key,
                                          std::string_view site) const {
    if (!object.HasMember(key) || !object[key].IsString() || object[key].GetStringLength() == 0) {
        return Fault(site, fmt::format("{}: expected a non-empty text", key));
    }
    return std::string(object[key].GetString());
}

// Only a missing key yields the fallback. A key that is present goes through Text, so "" or null
// is still an error.
Result<std::string> AuthoringReader::OptionalText(const rapidjson::Value& object, const char* key,
                                                  std::string_view site, std::string fallback) const {
    if (!object.HasMember(key)) {
        return fallback;
    }
    return Text(object, key, site);
}

// Whole numbers pass too, 3 being read as 3.0; infinity and NaN are refused.
Result<double> AuthoringReader::Number(const rapidjson::Value& object, const char* key,
                                       std::string_view site) const {
    if (!object.HasMember(key) || !object[key].IsNumber() || !std::isfinite(object[key].GetDouble())) {
        return Fault(site, fmt::format("{}: expected a number", key));
    }
    return object[key].GetDouble();
}

Result<double> AuthoringReader::OptionalNumber(const rapidjson::Value& object, const char* key,
                                               std::string_view site, double fallback) const {
    if (!object.HasMember(key)) {
        return fallback;
    }
    return Number(object, key, site);
}

// IsInt holds only for a number written as an integer that fits in an int. With a minimum of 1,
// both 0 and 2.0 are refused.
Result<int> AuthoringReader::Count(const rapidjson::Value& object, const char* key, std::string_view site,
                                   int minimum) const {
    if (!object.HasMember(key) || !object[key].IsInt() || object[key].GetInt() < minimum) {
        return Fault(site, fmt::format("{}: expected a whole number of at least {}", key, minimum));
    }
    return object[key].GetInt();
}

Result<std::array<int, 2>> AuthoringReader::CellPair(const rapidjson::Value& object, const char* key,
                                                     std::string_view site, int minimum) const {
    // Each test guards the next: the elements are indexed only after the size is known to be 2,
    // and the GetInt calls below run only when both are integers.
    const bool shaped = object.HasMember(key) && object[key].IsArray() && object[key].Size() == 2 &&
                        object[key][0].IsInt() && object[key][1].IsInt();
    if (!shaped || object[key][0].GetInt() < minimum || object[key][1].GetInt() < minimum) {
        return Fault(site,
                     fmt::format("{}: expected [x, z], two whole numbers of at least {}", key, minimum));
    }
    return std::array<int, 2>{object[key][0].GetInt(), object[key][1].GetInt()};
}

// `fallback` matters only when the key is missing and `required` is false. A value that is present
// but misshapen, such as [1, 2], fails in both cases.
Result<std::array<double, 3>> AuthoringReader::Triple(const rapidjson::Value& object, const char* key,
                                                      std::string_view site, std::array<double, 3> fallback,
                                                      bool required) const {
    if (!object.HasMember(key)) {
        if (required) {
            return Fault(site, fmt::format("{}: expected [x, y, z]", key));
        }
        return fallback;
    }
    const rapidjson::Value& value = object[key];
    if (!value.IsArray() || value.Size() != 3 ||
        !std::all_of(value.Begin(), value.End(), [](const rapidjson::Value& v) { return v.IsNumber(); })) {
        return Fault(site, fmt::format("{}: expected [x, y, z]", key));
    }
    return std::array<double, 3>{value[0].GetDouble(), value[1].GetDouble(), value[2].GetDouble()};
}

Result<const rapidjson::Value*> AuthoringReader::List(const rapidjson::Value& object, const char* key,
                                                      std::string_view site) const {
    if (!object.HasMember(key) || !object[key].IsArray()) {
        return Fault(site, fmt::format("{}: expected a list", key));
    }
    // The pointer leads into the parsed document, so it must not outlive the document that owns
    // `object`.
    return &object[key];
}

// Stops at the first stranger. With countX and countZ known, a member contX gives "unknown member
// 'contX' (known: countX, countZ)".
Result<void> AuthoringReader::OnlyKnown(const rapidjson::Value& object, std::string_view site,
                                        std::initializer_list<std::string_view> known) const {
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string_view name(member->name.GetString(), member->name.GetStringLength());
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            std::string names;
            for (std::string_view entry : known) {
                names += names.empty() ? "" : ", ";
                names += entry;
            }
            return Fault(site, fmt::format("unknown member '{}' (known: {})", name, names));
        }
    }
    return {};
}

} // namespace furnish
