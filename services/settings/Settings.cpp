/*
 * Loads a JSON text into the declared sections and gives access to the run's installed settings.
 * LoadText first checks the shape of the whole document, then lets each section's read function
 * build a new value, and only then swaps all the values in. Sections must therefore be declared
 * before loading, since a name that FindSection does not know is an error.
 */
#include "services/settings/Settings.h"

#include "engine/content/JsonFile.h"

#include <fmt/format.h>

namespace furnish {

namespace {
const Settings* installed = nullptr;
}

// The pointer leads into _sections, so a later Declare that adds a section may invalidate it.
const Settings::Section* Settings::FindSection(std::string_view name) const {
    for (const Section& section : _sections) {
        if (section.name == name) {
            return &section;
        }
    }
    return nullptr;
}

std::vector<std::string> Settings::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& section : _sections) {
        names.push_back(section.name);
    }
    return names;
}

// Runs the section's own read function and keeps only the names it asked for; an undeclared
// section gives an empty list.
std::vector<std::string> Settings::FieldNames(std::string_view name) const {
    const Section* section = FindSection(name);
    if (!section) {
        return {};
    }
    // Reading from no object names every field and changes nothing.
    SettingsFields fields(section->name, nullptr);
    std::shared_ptr<void> unused;
    (void)section->read(fields, unused);
    return fields.Names();
}

Result<void> Settings::LoadFile(const std::string& path) {
    Result<std::string> text = ReadTextFile(path);
    if (!text) {
        return Failure{fmt::format("settings {}: {}", path, text.Error())};
    }
    return LoadText(text.Value(), path);
}

Result<void> Settings::LoadText(const std::string& text, const std::string& source) {
    rapidjson::Document root;
    if (Result<void> parsed = ParseJson(text, source, root); !parsed) {
        return parsed;
    }
    if (!root.IsObject()) {
        return Failure{
            fmt::format("{}: expected an object of sections, got {}", source, SettingsKindOf(root))};
    }
    // Duplicates are refused here because FindMember below would see only one of two equal names.
    if (Result<void> unique = CheckDuplicateKeys(root, source); !unique) {
        return unique;
    }
    for (auto member = root.MemberBegin(); member != root.MemberEnd(); ++member) {
        const std::string_view name = StringOf(member->name);
        if (!FindSection(name)) {
            std::string known;
            for (const Section& section : _sections) {
                known += known.empty() ? section.name : ", " + section.name;
            }
            return Failure{fmt::format("{}: unknown section '{}' (known sections: {})", source, name, known)};
        }
        if (!member->value.IsObject()) {
            return Failure{fmt::format("{}: {}: expected an object of fields, got {}", source, name,
                                       SettingsKindOf(member->value))};
        }
        if (Result<void> unique = CheckDuplicateKeys(member->value, fmt::format("{}: {}", source, name));
            !unique) {
            return unique;
        }
    }
    // Every section is read into a fresh value first, so a failure leaves all of them as they were.
    std::vector<std::shared_ptr<void>> values;
    for (const Section& section : _sections) {
        const auto member = root.FindMember(section.name.c_str());
        // A section the text leaves out is read from null and comes out with its defaults, so a
        // second load also resets sections changed by an earlier load or by Edit.
        const rapidjson::Value* object = member == root.MemberEnd() ? nullptr : &member->value;
        SettingsFields fields(fmt::format("{}: {}", source, section.name), object);
        std::shared_ptr<void> value;
        if (Result<void> read = section.read(fields, value); !read) {
            return read;
        }
        values.push_back(std::move(value));
    }
    // values was filled in the order of _sections, so the indexes match. The old objects are
    // released here, so references obtained from Get or Edit before the load must not be used
    // afterwards.
    for (std::size_t index = 0; index < _sections.size(); ++index) {
        _sections[index].value = std::move(values[index]);
    }
    return {};
}

const Settings& Settings::Current() {
    // This object declares no sections; Get then falls back to its own static default for each
    // type.
    static const Settings defaults;
    return installed ? *installed : defaults;
}

void Settings::Install(const Settings* settings) {
    installed = settings;
}

} // namespace furnish
