#pragma once

// A scene test context with a content database over a fresh copy of the
// fixture content in a temporary folder, so a test can add or break files.

#include "tests/engine/content/ContentTestComponents.h"
#include "tests/support/SceneTestContext.h"

#include "engine/content/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace furnish::test {

// A folder under $TMPDIR (or /tmp), removed with its content at the end.
class ContentFolder {
public:
    ContentFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/furnish-content-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
        EXPECT_FALSE(_path.empty()) << "cannot create a temporary folder from " << pattern;
        std::error_code error;
        std::filesystem::copy(CONTENT_FIXTURES, _path, std::filesystem::copy_options::recursive, error);
        EXPECT_FALSE(error) << "cannot copy the fixtures: " << error.message();
    }
    ~ContentFolder() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    std::string Root() const { return _path.string(); }
    // Writes a file below the root ("templates/Bed.json"), replacing it.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((_path / relative).parent_path());
        std::ofstream file(_path / relative, std::ios::binary | std::ios::trunc);
        file << text;
        ASSERT_TRUE(file.good()) << "cannot write " << relative;
    }

private:
    std::filesystem::path _path;
};

class ContentTestContext : public SceneTestContext {
public:
    ContentTestContext() : resources(folder.Root()) {
        RegisterContentTestComponents(resources.Components());
        resources.Assets().RegisterKind<TestMesh>([](std::string_view name) -> std::optional<int> {
            if (name == "Cube") {
                return 1;
            }
            if (name == "Sphere") {
                return 2;
            }
            return std::nullopt;
        });
        resources.SetLayerLookup([](std::string_view name) {
            return name == "Default" ? 0 : name == "Floor" ? 8 : name == "MovingObject" ? 13 : -1;
        });
    }

    // Loads a template that must load.
    TemplateRef Load(const std::string& name) {
        Result<TemplateRef> loaded = resources.LoadTemplate(name);
        EXPECT_TRUE(loaded.IsOk()) << loaded.Error();
        return loaded ? loaded.Value() : TemplateRef();
    }

    ContentFolder folder;
    Resources resources;
};

} // namespace furnish::test
