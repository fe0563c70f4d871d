#pragma once

// The shared half of the clip and controller readers: parsing as every
// content file is parsed (comments and trailing commas allowed, a message
// naming the line and column), and typed member access that records the
// first fault as "<source>: <where>: <what>", where <where> is the member path
// ("states[2].speed"). Readers keep going after a fault only as far as it is
// safe and report the first one.

#include "engine/core/Result.h"

#include <rapidjson/fwd.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace furnish {

// Whether a member must be present.
enum class Presence { Required, Optional };

class AnimationJsonReader {
public:
    // Reads one element of a list, given its path; false after recording a fault.
    using ElementReader = std::function<bool(const rapidjson::Value& element, const std::string& path)>;

    explicit AnimationJsonReader(std::string source);

    // The whole file as text, or a failure naming the path.
    static Result<std::string> ReadFile(const std::string& path);
    // The file name up to its first dot: "anim/BoxOpen.clip.json" names "BoxOpen".
    static std::string NameFromPath(const std::string& path);
    // "where.name", or "name" at the top.
    static std::string MemberPath(const std::string& where, std::string_view name);
    // "where[index]".
    static std::string ElementPath(const std::string& where, std::size_t index);

    // Parses the text; false after recording where the JSON is malformed.
    bool Parse(std::string_view text, rapidjson::Document& document);

    // Records a fault unless one is recorded already.
    void Fail(const std::string& where, std::string_view message);
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }

    // True when the value is an object whose members all have one of the names.
    bool ExpectObject(const rapidjson::Value& value, const std::string& where,
                      std::initializer_list<std::string_view> names);
    // Members by type. A missing optional member leaves the output as it is and
    // answers true; a missing required one or one of another type records a fault.
    bool String(const rapidjson::Value& object, std::string_view name, const std::string& where,
                std::string& out, Presence presence);
    bool Number(const rapidjson::Value& object, std::string_view name, const std::string& where, double& out,
                Presence presence);
    bool Bool(const rapidjson::Value& object, std::string_view name, const std::string& where, bool& out,
              Presence presence);
    // The member if it is an array (null if absent and optional, or after a fault).
    const rapidjson::Value* Array(const rapidjson::Value& object, std::string_view name,
                                  const std::string& where, Presence presence);
    // The member if it is an object (null if absent and optional, or after a fault).
    const rapidjson::Value* Object(const rapidjson::Value& object, std::string_view name,
                                   const std::string& where, Presence presence);
    // Reads each element of an array member with its path ("where.name[i]"); stops at the
    // first element the reader rejects. False after any fault, true for an absent optional array.
    bool ForEachElement(const rapidjson::Value& object, std::string_view name, const std::string& where,
                        Presence presence, const ElementReader& read);

private:
    // The member, or null after recording a fault for a missing required one.
    const rapidjson::Value* Find(const rapidjson::Value& object, std::string_view name,
                                 const std::string& where, Presence presence);
    // The member if it passes the type test (null if absent, or after recording `expected`).
    const rapidjson::Value* Typed(const rapidjson::Value& object, std::string_view name,
                                  const std::string& where, Presence presence,
                                  bool (rapidjson::Value::*test)() const, std::string_view expected);
    std::string _source;
    std::string _error;
};

} // namespace furnish
