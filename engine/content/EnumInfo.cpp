/*
 * Translates between enumerator names and numbers by scanning one list in registration order. If
 * two names share a value, ValueOf accepts both and NameOf returns the one registered first.
 */
#include "engine/content/EnumInfo.h"

namespace furnish {

EnumInfo::EnumInfo(std::string name, std::vector<Entry> entries)
    : _name(std::move(name)), _entries(std::move(entries)) {}

std::optional<std::int64_t> EnumInfo::ValueOf(std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return std::nullopt;
}

const std::string* EnumInfo::NameOf(std::int64_t value) const {
    for (const Entry& entry : _entries) {
        if (entry.second == value) {
            // Points into this object's own list, so it must not be used after the EnumInfo is
            // gone.
            return &entry.first;
        }
    }
    return nullptr;
}

std::string EnumInfo::NameList() const {
    std::string list;
    for (const Entry& entry : _entries) {
        if (!list.empty()) {
            list += ", ";
        }
        list += entry.first;
    }
    return list;
}

} // namespace furnish
