#pragma once

// A private copy of the repository's content in a fresh temporary folder, so a
// test can break one file and see what the content tool says about it.

#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace furnish::test {

class ContentFixture {
public:
    // An empty folder; `copyContent` fills it with the repository's content.
    explicit ContentFixture(bool copyContent) {
        if (copyContent) {
            std::filesystem::copy(SourceContent(), root, std::filesystem::copy_options::recursive);
        }
    }

    // The repository's own content folder.
    static std::filesystem::path SourceContent() {
        const char* source = std::getenv("FURNISH_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / "content";
    }

    std::string Read(const std::string& relative) const {
        return furnish::testing::ReadFile(root / relative);
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    // Replaces the one occurrence of `from` in the file; fails the test when it is not there once.
    void Replace(const std::string& relative, const std::string& from, const std::string& to) const {
        std::string text = Read(relative);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << relative;
        ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " more than once in " << relative;
        text.replace(at, from.size(), to);
        Write(relative, text);
    }

private:
    furnish::testing::TemporaryDirectory _directory; // removed with the fixture

public:
    // The folder itself.
    const std::filesystem::path root = _directory.Path();
};

} // namespace furnish::test
