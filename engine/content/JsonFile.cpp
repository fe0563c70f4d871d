#include "engine/content/JsonFile.h"

#include <fmt/format.h>
#include <rapidjson/error/en.h>

#include <cstdio>

namespace furnish {

Result<std::string> ReadTextFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return Failure{"cannot open the file"};
    }
    std::string text;
    char buffer[16384];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return Failure{"cannot read the file"};
    }
    return text;
}

Result<void> ParseJson(const std::string& text, const std::string& file, rapidjson::Document& document) {
    constexpr unsigned FLAGS = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;
    document.Parse<FLAGS>(text.data(), text.size());
    if (!document.HasParseError()) {
        return {};
    }
    // Line and column, both from 1, of the byte where the parser stopped.
    const std::size_t offset = std::min(document.GetErrorOffset(), text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t index = 0; index < offset; ++index) {
        if (text[index] == '\n') {
            ++line;
            lineStart = index + 1;
        }
    }
    return Failure{fmt::format("{}: line {}, column {}: invalid JSON: {}", file, line, offset - lineStart + 1,
                               rapidjson::GetParseError_En(document.GetParseError()))};
}

std::string DescribeJson(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "a boolean";
    case rapidjson::kObjectType:
        return "an object";
    case rapidjson::kArrayType:
        return "a list";
    case rapidjson::kStringType:
        return fmt::format("the string \"{}\"", StringOf(value));
    case rapidjson::kNumberType:
        return "a number";
    }
    return "a value";
}

Result<void> CheckDuplicateKeys(const rapidjson::Value& object, std::string_view site) {
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        for (auto earlier = object.MemberBegin(); earlier != member; ++earlier) {
            if (earlier->name == member->name) {
                return Failure{fmt::format("{}: the key '{}' appears twice", site, member->name.GetString())};
            }
        }
    }
    return {};
}

} // namespace furnish
