#pragma once

// A private copy of the repository's content in a fresh temporary folder, so a
// test can break one file and see what the content tool says about it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace furnish::test {

class ContentFixture {
public:
    // An empty folder; `copyContent` fills it with the repository's content.
    explicit ContentFixture(bool copyContent) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        root = std::filesystem::temp_directory_path() / ("furnish_content_" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        if (copyContent) {
            std::filesystem::copy(SourceContent(), root, std::filesystem::copy_options::recursive);
        }
    }
    ~ContentFixture() {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    ContentFixture(const ContentFixture&) = delete;
    ContentFixture& operator=(const ContentFixture&) = delete;

    // The repository's own content folder.
    static std::filesystem::path SourceContent() {
        const char* source = std::getenv("FURNISH_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / "content";
    }

    std::string Read(const std::string& relative) const {
        std::ifstream stream(root / relative, std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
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

    std::filesystem::path root;
};

} // namespace furnish::test
