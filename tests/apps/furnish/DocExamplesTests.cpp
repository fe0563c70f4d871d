// Every automation script the documentation shows is played against the game's
// content, so an example that names objects the game no longer has fails here
// instead of in the hands of a reader.

#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using furnish::test::FurnishRun;

namespace {

struct Example {
    std::string file; // the document
    int line = 0;     // where its block starts
    std::string script;
};

// The ```json blocks of the docs that hold a script ("steps").
std::vector<Example> ScriptExamples() {
    std::vector<Example> examples;
    const std::filesystem::path docs = std::filesystem::path(std::getenv("FURNISH_SOURCE_DIR")) / "docs";
    for (const auto& entry : std::filesystem::directory_iterator(docs)) {
        if (entry.path().extension() != ".md") {
            continue;
        }
        std::ifstream text(entry.path());
        std::string line;
        int number = 0;
        Example current;
        bool inBlock = false;
        while (std::getline(text, line)) {
            ++number;
            if (!inBlock && line == "```json") {
                inBlock = true;
                current = Example{entry.path().filename().string(), number, {}};
            } else if (inBlock && line == "```") {
                inBlock = false;
                if (current.script.find("\"steps\"") != std::string::npos) {
                    examples.push_back(current);
                }
            } else if (inBlock) {
                current.script += line + "\n";
            }
        }
    }
    return examples;
}

} // namespace

TEST(DocExamples, EveryScriptInTheDocsPlaysToItsEnd) {
    const std::vector<Example> examples = ScriptExamples();
    ASSERT_FALSE(examples.empty()) << "docs/automation.md shows a script";
    for (const Example& example : examples) {
        const FurnishRun run;
        std::ofstream(run.Path("example.json")) << example.script;
        EXPECT_EQ(run.Run("--headless --memory-store --scene Game_Scene --script " +
                          run.Path("example.json") + " --trace " + run.Path("trace.jsonl")),
                  0)
            << example.file << ":" << example.line << "\n"
            << run.Output();
    }
}
