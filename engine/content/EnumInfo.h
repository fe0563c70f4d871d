#pragma once

// The names of an enum's values, so content can write "TopDown" where the
// code holds GameCameraMode::TopDown.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace furnish {

class EnumInfo {
public:
    // One enumerator: its name in content and its numeric value.
    using Entry = std::pair<std::string, std::int64_t>;

    EnumInfo(std::string name, std::vector<Entry> entries);

    // The enum's registered name.
    const std::string& Name() const { return _name; }
    // The value of the enumerator with this name, if there is one.
    std::optional<std::int64_t> ValueOf(std::string_view name) const;
    // The name of the enumerator with this value, or null.
    const std::string* NameOf(std::int64_t value) const;
    // The names in registration order, joined by ", " (for messages).
    std::string NameList() const;

private:
    std::string _name;
    std::vector<Entry> _entries;
};

} // namespace furnish
