#pragma once

// A scene test context with a content database over a fresh copy of the
// fixture content in a temporary folder, so a test can add or break files.

#include "tests/engine/content/ContentTestComponents.h"
#include "tests/engine/storage/TemporaryDirectory.h"
#include "tests/support/SceneTestContext.h"

#include "engine/content/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace furnish::test {

// A temporary folder holding a fresh copy of the fixture content, removed with it at the end.
class ContentFolder {
public:
    ContentFolder() {
        std::error_code error;
        std::filesystem::copy(CONTENT_FIXTURES, _directory.Path(), std::filesystem::copy_options::recursive,
                              error);
        EXPECT_FALSE(error) << "cannot copy the fixtures: " << error.message();
    }

    std::string Root() const { return _directory.Path().string(); }
    // Writes a file below the root ("templates/Bed.json"), replacing it.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((_directory / relative).parent_path());
        furnish::testing::WriteFile(_directory / relative, text);
    }

private:
    furnish::testing::TemporaryDirectory _directory;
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
