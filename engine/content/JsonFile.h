#pragma once

// Reading and parsing content files (internal to the loader). Content JSON may
// carry // and /* */ comments and trailing commas, which authors find handy.

#include "engine/core/Result.h"
#include "engine/core/Shortened.h"

#include <rapidjson/document.h>

#include <string>
#include <string_view>

namespace furnish {

// The whole text of a file; fails when it cannot be opened or read.
Result<std::string> ReadTextFile(const std::string& path);

// Lists and objects nested deeper than this are refused when parsing: no file of ours comes near
// it, and the code that walks a document may take a stack frame for every level.
constexpr unsigned JSON_DEPTH_LIMIT = 128;

// Parses the text into the document; a failure names the file, the line and the column. Content
// files may carry comments and trailing commas; `strict` refuses both.
Result<void> ParseJson(std::string_view text, const std::string& file, rapidjson::Document& document,
                       bool strict = false);

// The text of a JSON string value, by its stored length (the text may hold NUL bytes).
inline std::string_view StringOf(const rapidjson::Value& json) {
    return {json.GetString(), json.GetStringLength()};
}

// Names the kind of a JSON value for messages ("a number", "a list", "null").
std::string DescribeJson(const rapidjson::Value& value);

// Fails when an object has the same key twice (the later one would silently win).
Result<void> CheckDuplicateKeys(const rapidjson::Value& object, std::string_view site);

} // namespace furnish
