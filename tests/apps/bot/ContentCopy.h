#pragma once

// A copy of the game's content in a temporary folder, for runs over content
// changed on purpose (a level that cannot be completed), and the few content
// values the tests compare a run's results against, read straight from the
// files.

#include "tests/engine/storage/TemporaryDirectory.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace furnish::test {

class ContentCopy {
public:
    // The repository's content folder.
    static std::filesystem::path Original() {
        return std::filesystem::path(std::getenv("FURNISH_SOURCE_DIR")) / "content";
    }

    // A fresh copy of the content in a temporary folder of its own.
    ContentCopy() {
        std::filesystem::copy(Original(), _root.Path(), std::filesystem::copy_options::recursive);
    }

    std::string Root() const { return _root.Path().string(); }
    // Replaces a file of the copy ("levels/Level01.json").
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(_root / relative) << text;
    }

    // A content file of the repository, comments allowed.
    static rapidjson::Document Read(const std::string& relative) {
        std::ifstream file(Original() / relative);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        rapidjson::Document json;
        json.Parse<rapidjson::kParseCommentsFlag>(text.c_str());
        return json;
    }
    // The value the file gives `field` on the first component of class `type`, searched depth
    // first through the whole file; null when there is none.
    static const rapidjson::Value* ComponentField(const rapidjson::Value& node, const char* type,
                                                  const char* field) {
        if (node.IsObject()) {
            if (node.HasMember("type") && node["type"] == type && node.HasMember(field)) {
                return &node[field];
            }
            for (auto member = node.MemberBegin(); member != node.MemberEnd(); ++member) {
                if (const rapidjson::Value* found = ComponentField(member->value, type, field)) {
                    return found;
                }
            }
        } else if (node.IsArray()) {
            for (const rapidjson::Value& element : node.GetArray()) {
                if (const rapidjson::Value* found = ComponentField(element, type, field)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

private:
    furnish::testing::TemporaryDirectory _root; // removed with the copy
};

// A level of the bedroom that holds more beds than the room has floor for.
inline std::string OverfullBedroom() {
    std::string level = R"({"room": "rooms/Bedroom", "interiors": [)";
    for (int bed = 0; bed < 12; ++bed) {
        level += std::string(bed == 0 ? "" : ", ") + R"({"prefab": "items/Bed", "angle": 0})";
    }
    return level + "]}";
}

} // namespace furnish::test
