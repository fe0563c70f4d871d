/*
 * Turns content files into rapidjson documents and supplies the key check and the wording that
 * loading messages use. ReadTextFile takes the bytes as they are; ParseJson streams them through a
 * parser whose events pass DepthLimitedBuilder on their way into the document, so nesting is
 * checked while the document is being built. When the parse fails, the text is scanned again to
 * turn the byte offset into a line and a column. The parse itself accepts repeated keys, so code
 * that looks members up by key runs CheckDuplicateKeys on the object as well.
 */
#include "engine/content/JsonFile.h"

#include <fmt/format.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <unordered_set>

namespace furnish {

Result<std::string> ReadTextFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return Failure{fmt::format("cannot open the file: {}", std::generic_category().message(errno))};
    }
    std::string text;
    char buffer[16384];
    std::size_t count = 0;
    // A count of zero means either the end of the file or an error, which ferror tells apart after
    // the loop. A file of 40000 bytes arrives as 16384, 16384 and 7232 bytes; an empty file
    // succeeds with an empty text.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    // The error flag belongs to the stream, so it has to be read before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return Failure{"cannot read the file"};
    }
    return text;
}

namespace {

// Passes the parser's events on to the document, counting how deep lists and objects nest, and
// stops the parse at the first level past the limit.
class DepthLimitedBuilder {
public:
    using Ch = char;
    explicit DepthLimitedBuilder(rapidjson::Document& document) : _document(document) {}

    bool TooDeep() const { return _tooDeep; }

    bool Null() { return _document.Null(); }
    bool Bool(bool value) { return _document.Bool(value); }
    bool Int(int value) { return _document.Int(value); }
    bool Uint(unsigned value) { return _document.Uint(value); }
    bool Int64(std::int64_t value) { return _document.Int64(value); }
    bool Uint64(std::uint64_t value) { return _document.Uint64(value); }
    bool Double(double value) { return _document.Double(value); }
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy) {
        return _document.RawNumber(text, length, copy);
    }
    bool String(const Ch* text, rapidjson::SizeType length, bool copy) {
        return _document.String(text, length, copy);
    }
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy) {
        return _document.Key(text, length, copy);
    }
    // Enter comes first, so the document gets no start event for a level past the limit; returning
    // false makes the reader stop.
    bool StartObject() { return Enter() && _document.StartObject(); }
    bool EndObject(rapidjson::SizeType count) {
        // Leaving a level gives it back, so siblings do not add up: [[], []] reaches depth 2, not
        // 3.
        --_depth;
        return _document.EndObject(count);
    }
    bool StartArray() { return Enter() && _document.StartArray(); }
    bool EndArray(rapidjson::SizeType count) {
        --_depth;
        return _document.EndArray(count);
    }

private:
    bool Enter() {
        // Counting before comparing lets level 128 through and refuses level 129.
        _tooDeep = ++_depth > JSON_DEPTH_LIMIT;
        return !_tooDeep;
    }

    rapidjson::Document& _document;
    unsigned _depth = 0;
    bool _tooDeep = false;
};

template <unsigned FLAGS>
rapidjson::ParseResult Parse(std::string_view text, DepthLimitedBuilder& builder) {
    // The iterative parser keeps its own stack on the heap, so no input can exhaust the thread's.
    rapidjson::MemoryStream memory(text.data(), text.size());
    // This stream skips a UTF-8 byte order mark at the start of the text.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader reader;
    return reader.Parse<FLAGS | rapidjson::kParseIterativeFlag>(stream, builder);
}

} // namespace

Result<void> ParseJson(std::string_view text, const std::string& file, rapidjson::Document& document,
                       bool strict) {
    constexpr unsigned CONTENT_FLAGS = rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag;
    rapidjson::ParseResult result;
    DepthLimitedBuilder builder(document);
    // Populate takes over the built root only when this returns true, so a failed parse leaves the
    // document's value as it was. The argument goes unused because the builder already writes to
    // the same document.
    auto generate = [&](rapidjson::Document&) {
        result = strict ? Parse<rapidjson::kParseDefaultFlags>(text, builder)
                        : Parse<CONTENT_FLAGS>(text, builder);
        return !result.IsError();
    };
    document.Populate(generate);
    if (!result.IsError()) {
        return {};
    }
    // Line and column, both from 1, of the byte where the parser stopped.
    const std::size_t offset = std::min(result.Offset(), text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t index = 0; index < offset; ++index) {
        if (text[index] == '\n') {
            ++line;
            // For the text "{\n  x" and offset 4, the line is 2 and lineStart is 2, which gives
            // column 4 - 2 + 1 = 3.
            lineStart = index + 1;
        }
    }
    // A stop by the builder reaches the result as a general termination error, so the depth flag
    // is asked first to give the real reason.
    const std::string reason =
        builder.TooDeep() ? fmt::format("lists and objects nest deeper than {} levels", JSON_DEPTH_LIMIT)
                          : std::string(rapidjson::GetParseError_En(result.Code()));
    return Failure{
        fmt::format("{}: line {}, column {}: invalid JSON: {}", file, line, offset - lineStart + 1, reason)};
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
        return fmt::format("the string \"{}\"", Shortened(StringOf(value)));
    case rapidjson::kNumberType:
        return "a number";
    }
    return "a value";
}

Result<void> CheckDuplicateKeys(const rapidjson::Value& object, std::string_view site) {
    // A set, so that an object with very many keys still costs time in proportion to its size.
    std::unordered_set<std::string_view> seen;
    seen.reserve(object.MemberCount());
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        // The set holds views into the object's own names, and insert reports false for a key it
        // already has. Objects nested inside this one are not looked at.
        if (!seen.insert(StringOf(member->name)).second) {
            return Failure{
                fmt::format("{}: the key '{}' appears twice", site, Shortened(StringOf(member->name)))};
        }
    }
    return {};
}

} // namespace furnish
