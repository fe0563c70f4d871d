#pragma once

// Typed reads from an authoring file (content/authoring/*.json), each with the
// place it reads from, so that a bad entry fails with a message naming the
// file, the entry and the member: "rooms.json: rooms[2] (Kitchen): countX:
// expected a whole number of at least 1".

#include "engine/core/Result.h"

#include <rapidjson/document.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class AuthoringReader {
public:
    // Reads and parses the file (comments and trailing commas allowed).
    static Result<AuthoringReader> Open(const std::string& file);

    // The parsed root value.
    const rapidjson::Value& Root() const { return _document; }
    // The file it came from.
    const std::string& File() const { return _file; }

    // A failure naming the file and the site.
    Failure Fault(std::string_view site, std::string_view problem) const;

    // The members below read `key` of `object`; `site` names the object in messages.
    Result<std::string> Text(const rapidjson::Value& object, const char* key, std::string_view site) const;
    Result<std::string> OptionalText(const rapidjson::Value& object, const char* key, std::string_view site,
                                     std::string fallback) const;
    Result<double> Number(const rapidjson::Value& object, const char* key, std::string_view site) const;
    Result<double> OptionalNumber(const rapidjson::Value& object, const char* key, std::string_view site,
                                  double fallback) const;
    Result<int> Count(const rapidjson::Value& object, const char* key, std::string_view site,
                      int minimum) const;
    Result<std::array<int, 2>> CellPair(const rapidjson::Value& object, const char* key,
                                        std::string_view site, int minimum) const;
    Result<std::array<double, 3>> Triple(const rapidjson::Value& object, const char* key,
                                         std::string_view site, std::array<double, 3> fallback,
                                         bool required) const;
    // The list under `key`; fails when it is missing or not a list.
    Result<const rapidjson::Value*> List(const rapidjson::Value& object, const char* key,
                                         std::string_view site) const;
    // Fails when the object has a member that is not among `known` (a misspelt key would otherwise be lost).
    Result<void> OnlyKnown(const rapidjson::Value& object, std::string_view site,
                           std::initializer_list<std::string_view> known) const;

private:
    AuthoringReader() = default;

    std::string _file;
    rapidjson::Document _document;
};

} // namespace furnish
