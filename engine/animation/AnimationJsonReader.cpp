/*
 * Gives checked access to JSON values and turns faults into messages that carry the source and the
 * path to the faulty value. The typed getters share one lookup and one type test, and report an
 * absent optional member as success with the output unchanged. Only the first fault is kept, so
 * callers can stop at the first false or null and still report the original cause. Since the
 * source and the error belong to the reader, each text needs its own.
 */
#include "engine/animation/AnimationJsonReader.h"

#include "engine/content/JsonFile.h"

#include <rapidjson/document.h>

#include <fmt/format.h>

namespace furnish {

namespace {
// Refers to the characters without copying them, so the name must outlive the reference. Passing
// the length means the view need not end in a null character.
rapidjson::Value::StringRefType NameRef(std::string_view name) {
    return {name.data(), static_cast<rapidjson::SizeType>(name.size())};
}
} // namespace

AnimationJsonReader::AnimationJsonReader(std::string source) : _source(std::move(source)) {}

Result<std::string> AnimationJsonReader::ReadFile(const std::string& path) {
    Result<std::string> text = ReadTextFile(path);
    if (!text) {
        return Failure{fmt::format("{}: {}", path, text.Error())};
    }
    return text;
}

// Directories are removed first, so a dot in a folder name cannot cut the result:
// 'v1.2/Run.clip.json' gives 'Run'. A name without a dot is kept whole.
std::string AnimationJsonReader::NameFromPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.find('.'));
}

// Paths grow as readers descend: 'curves[2]' and 'field' give 'curves[2].field', while a member of
// the root is just its name.
std::string AnimationJsonReader::MemberPath(const std::string& where, std::string_view name) {
    return where.empty() ? std::string(name) : fmt::format("{}.{}", where, name);
}

std::string AnimationJsonReader::ElementPath(const std::string& where, std::size_t index) {
    return fmt::format("{}[{}]", where, index);
}

bool AnimationJsonReader::Parse(std::string_view text, rapidjson::Document& document) {
    // The same syntax and messages as every other content file.
    const Result<void> parsed = ParseJson(std::string(text), _source, document);
    // An earlier fault is kept even if this text fails too.
    if (!parsed && _error.empty()) {
        _error = parsed.Error();
    }
    return parsed.IsOk();
}

// Records a fault such as 'Run.clip.json: curves[2].keys: needs at least one key', leaving out the
// middle part for the root. Later calls change nothing.
void AnimationJsonReader::Fail(const std::string& where, std::string_view message) {
    // The message may quote a name from the file; a huge one is cut short.
    if (_error.empty()) {
        const std::string problem = Shortened(message, 400);
        _error = where.empty() ? fmt::format("{}: {}", _source, problem)
                               : fmt::format("{}: {}: {}", _source, where, problem);
    }
}

// Unknown members are refused because a misspelled optional one, such as 'lenght', would otherwise
// pass as absent and its default would be used unnoticed.
bool AnimationJsonReader::ExpectObject(const rapidjson::Value& value, const std::string& where,
                                       std::initializer_list<std::string_view> names) {
    if (!value.IsObject()) {
        Fail(where, "must be an object");
        return false;
    }
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        const std::string_view name(member->name.GetString(), member->name.GetStringLength());
        bool known = false;
        for (const std::string_view allowed : names) {
            known = known || allowed == name;
        }
        if (!known) {
            Fail(where, fmt::format("unknown member '{}'", name));
            return false;
        }
    }
    // A repeated key would silently lose one of its values.
    const Result<void> unique = CheckDuplicateKeys(value, where.empty() ? _source : _source + ": " + where);
    if (!unique && _error.empty()) {
        _error = unique.Error();
    }
    return unique.IsOk();
}

// The object must already be known to be one, which ExpectObject establishes. The returned pointer
// points into the document and is valid only while that value exists.
const rapidjson::Value* AnimationJsonReader::Find(const rapidjson::Value& object, std::string_view name,
                                                  const std::string& where, Presence presence) {
    const auto member = object.FindMember(NameRef(name));
    if (member != object.MemberEnd()) {
        return &member->value;
    }
    if (presence == Presence::Required) {
        // A missing member has no place of its own, so the fault is reported at the object that
        // should hold it.
        Fail(where, fmt::format("missing member '{}'", name));
    }
    return nullptr;
}

// The test is a member function such as IsString, which lets one routine serve all the getters.
// Null means either absent or faulty, and only Failed() tells the two apart.
const rapidjson::Value* AnimationJsonReader::Typed(const rapidjson::Value& object, std::string_view name,
                                                   const std::string& where, Presence presence,
                                                   bool (rapidjson::Value::*test)() const,
                                                   std::string_view expected) {
    const rapidjson::Value* value = Find(object, name, where, presence);
    if (value && !(value->*test)()) {
        Fail(MemberPath(where, name), fmt::format("must be {}", expected));
        return nullptr;
    }
    return value;
}

bool AnimationJsonReader::String(const rapidjson::Value& object, std::string_view name,
                                 const std::string& where, std::string& out, Presence presence) {
    const rapidjson::Value* value =
        Typed(object, name, where, presence, &rapidjson::Value::IsString, "a string");
    if (value) {
        // The explicit length keeps text that contains an escaped null character whole.
        out.assign(value->GetString(), value->GetStringLength());
    }
    return !Failed();
}

bool AnimationJsonReader::Number(const rapidjson::Value& object, std::string_view name,
                                 const std::string& where, double& out, Presence presence) {
    const rapidjson::Value* value =
        Typed(object, name, where, presence, &rapidjson::Value::IsNumber, "a number");
    if (value) {
        // Integers are accepted too, so 2 is read as 2.0.
        out = value->GetDouble();
    }
    return !Failed();
}

bool AnimationJsonReader::Bool(const rapidjson::Value& object, std::string_view name,
                               const std::string& where, bool& out, Presence presence) {
    const rapidjson::Value* value =
        Typed(object, name, where, presence, &rapidjson::Value::IsBool, "true or false");
    if (value) {
        out = value->GetBool();
    }
    return !Failed();
}

// For an optional array a null result is not yet a fault; the caller has to ask Failed(), as
// ForEachElement does.
const rapidjson::Value* AnimationJsonReader::Array(const rapidjson::Value& object, std::string_view name,
                                                   const std::string& where, Presence presence) {
    return Typed(object, name, where, presence, &rapidjson::Value::IsArray, "an array");
}

const rapidjson::Value* AnimationJsonReader::Object(const rapidjson::Value& object, std::string_view name,
                                                    const std::string& where, Presence presence) {
    return Typed(object, name, where, presence, &rapidjson::Value::IsObject, "an object");
}

bool AnimationJsonReader::ForEachElement(const rapidjson::Value& object, std::string_view name,
                                         const std::string& where, Presence presence,
                                         const ElementReader& read) {
    const rapidjson::Value* list = Array(object, name, where, presence);
    if (!list) {
        // An absent optional list succeeds without calling the callback, while a missing required
        // one or a wrong type fails.
        return !Failed();
    }
    const std::string listPath = MemberPath(where, name);
    for (rapidjson::SizeType index = 0; index < list->Size(); ++index) {
        // A callback that returns false should have recorded its fault first, since nothing is
        // added here.
        if (!read((*list)[index], ElementPath(listPath, index))) {
            return false;
        }
    }
    // Also catches a callback that recorded a fault but still returned true.
    return !Failed();
}

} // namespace furnish
