#pragma once

// The settings file: one JSON object with a section a service, each section
// an object of fields (docs/settings.md). The runtime declares every section
// it knows, reads the file once before the first frame and installs the
// result; services and game components then read their section by type:
//
//     const ConsentSettings& consent = Settings::Current().Get<ConsentSettings>();
//
// A section the file leaves out keeps its defaults, and so does every field.
// An unknown section or field, a value of the wrong kind or a section's own
// check failing is a load error naming the file, the section and the field.

#include "engine/core/Result.h"
#include "services/settings/SettingsFields.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class Settings {
public:
    // Declares a section with its defaults; declaring it again keeps the first.
    template <typename T>
    void Declare() {
        if (FindSection(T::SECTION)) {
            return;
        }
        Section section;
        section.name = std::string(T::SECTION);
        section.value = std::make_shared<T>();
        section.read = [](SettingsFields& fields, std::shared_ptr<void>& out) -> Result<void> {
            auto value = std::make_shared<T>();
            value->Describe(fields);
            if (!fields.Error().empty()) {
                return Failure{fields.Error()};
            }
            if (Result<void> unknown = fields.CheckNoUnknownFields(); !unknown) {
                return unknown;
            }
            if constexpr (requires(const T& t) { t.Check(); }) {
                if (Result<void> checked = value->Check(); !checked) {
                    return Failure{fields.Site() + ": " + checked.Error()};
                }
            }
            out = std::move(value);
            return {};
        };
        _sections.push_back(std::move(section));
    }

    // Reads the file into the declared sections; on failure the sections keep their
    // defaults and the message names the file and what is wrong.
    Result<void> LoadFile(const std::string& path);
    // The same for text already read; `source` names it in messages.
    Result<void> LoadText(const std::string& text, const std::string& source);

    // The section as read (its defaults when the file leaves it out or it was never declared).
    template <typename T>
    const T& Get() const {
        if (const Section* section = FindSection(T::SECTION)) {
            return *std::static_pointer_cast<const T>(section->value);
        }
        static const T defaults{};
        return defaults;
    }
    // Changes a section in place (tests, and the runtime's own overrides).
    template <typename T>
    T& Edit() {
        Declare<T>();
        return *std::static_pointer_cast<T>(FindSection(T::SECTION)->value);
    }

    // The names of the declared sections, in declaration order.
    std::vector<std::string> SectionNames() const;
    // The fields a declared section knows, in the order its Describe names them.
    std::vector<std::string> FieldNames(std::string_view section) const;

    // The run's settings; with none installed, every section's defaults.
    static const Settings& Current();
    // Installs the run's settings (not owned; null restores the defaults).
    static void Install(const Settings* settings);

private:
    struct Section {
        std::string name;
        std::shared_ptr<void> value;
        // Reads a fresh value, with the section's defaults, from the fields' object.
        std::function<Result<void>(SettingsFields&, std::shared_ptr<void>&)> read;
    };
    const Section* FindSection(std::string_view name) const;

    std::vector<Section> _sections;
};

} // namespace furnish
