// furnish-content solve over the game's content, which must be completable,
// and over a copy with a level that holds more than its room takes.

#include "tests/apps/bot/ContentCopy.h"
#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using furnish::test::ContentCopy;
using furnish::test::FurnishRun;

namespace {
std::string Tool(const char* command, const std::string& content) {
    return std::string(std::getenv("FURNISH_BINARY_DIR")) + "/apps/furnish-content/furnish-content " +
           command + " --content " + content;
}
std::string Solve(const std::string& content) {
    return Tool("solve", content);
}
} // namespace

TEST(Solver, EveryLevelOfTheContentCanBeCompleted) {
    const FurnishRun run;
    ASSERT_EQ(run.Shell(Solve(ContentCopy::Original().string())), 0) << run.Output();
    EXPECT_NE(run.Output().find("levels that cannot be completed: 0"), std::string::npos) << run.Output();
    // The report names the cells each item claimed.
    EXPECT_NE(run.Output().find("level 1 (Level01):"), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find("items/Bed ("), std::string::npos) << run.Output();
    EXPECT_NE(run.Output().find(" spots): Cells/Floor/Cell_"), std::string::npos) << run.Output();
    // Each level's measure: the valid spots of its hardest item.
    EXPECT_NE(run.Output().find("level 1 (Level01): 2 items placed, hardest items/"), std::string::npos)
        << run.Output();
    EXPECT_NE(run.Output().find(" valid spots\n"), std::string::npos) << run.Output();
}

// A copy of the content whose game scene lists its first level alone, so that `check` solves one level.
void KeepOnlyTheFirstLevel(const ContentCopy& content) {
    std::ifstream file(ContentCopy::Original() / "scenes/Game_Scene.json");
    const std::string scene{std::istreambuf_iterator<char>(file), {}};
    content.Write("scenes/Game_Scene.json", std::regex_replace(scene, std::regex(R"("_levels": \[[^\]]*\])"),
                                                               R"("_levels": ["Level01"])"));
}

TEST(Solver, CheckRefusesLevelsThatBreakTheCurveOrCannotBeCompleted) {
    struct Case {
        const char* curve;
        const char* level; // null: the content's own
        const char* words;
    };
    // The first level has neither a thousand spots for its hardest item nor one alone.
    const std::string overfull = furnish::test::OverfullBedroom();
    for (const Case& broken :
         {Case{R"({"margin": 2, "points": [[1, 1000]]})", nullptr,
               "hardest item items/Bed: too hard for its place"},
          Case{R"({"margin": 1, "points": [[1, 1]]})", nullptr,
               "hardest item items/Bed: too easy for its place"},
          Case{R"({"margin": 2, "points": [[1, 40]]})", overfull.c_str(), "cannot be completed: item "}}) {
        const ContentCopy content;
        KeepOnlyTheFirstLevel(content);
        content.Write("authoring/curve.json", broken.curve);
        if (broken.level) {
            content.Write("levels/Level01.json", broken.level);
        }
        const FurnishRun run;
        EXPECT_EQ(run.Shell(Tool("check", content.Root())), 1) << broken.curve;
        const std::string output = run.Output();
        EXPECT_NE(output.find("levels/Level01.json: level 1 (Level01): "), std::string::npos) << output;
        EXPECT_NE(output.find(broken.words), std::string::npos) << output;
    }
    const ContentCopy content;
    KeepOnlyTheFirstLevel(content);
    content.Write("authoring/curve.json", R"({"margin": 2, "points": [[1, 0]]})");
    const FurnishRun run;
    EXPECT_EQ(run.Shell(Tool("check", content.Root())), 1);
    EXPECT_NE(run.Output().find("curve.json: points[0]"), std::string::npos) << run.Output();
}

TEST(Solver, ALevelWithoutRoomForAnItemIsNamedWithTheItem) {
    const ContentCopy content;
    content.Write("levels/Level01.json", furnish::test::OverfullBedroom());
    const FurnishRun run;
    EXPECT_EQ(run.Shell(Solve(content.Root())), 1);
    const std::string output = run.Output();
    const std::size_t failure = output.find("solve: level 1 (Level01): item ");
    ASSERT_NE(failure, std::string::npos) << output;
    EXPECT_NE(output.find("'items/Bed': no valid spot in the room", failure), std::string::npos) << output;
    // The other levels are still solved and reported.
    EXPECT_NE(output.find("levels that cannot be completed: 1"), std::string::npos) << output;
}

TEST(ContentTool, TheCommandLineSaysWhatIsWrongAndWhere) {
    const std::string tool =
        std::string(std::getenv("FURNISH_BINARY_DIR")) + "/apps/furnish-content/furnish-content";
    {
        const FurnishRun run;
        EXPECT_EQ(run.Shell(tool + " --help"), 0);
        EXPECT_NE(run.Output().find("usage: furnish-content generate"), std::string::npos) << run.Output();
    }
    // A content folder that is not there: every command says so in one line, naming the folder.
    for (const char* command : {"check", "generate", "generate --verify", "solve"}) {
        const FurnishRun run;
        EXPECT_EQ(run.Shell(tool + " " + command + " --content /nonexistent"), 2) << command;
        EXPECT_EQ(run.Output(), "furnish-content: --content: '/nonexistent' is not a folder (see "
                                "furnish-content --help)\n")
            << command;
    }
    // A folder without some of its files names each file it could not open.
    {
        const FurnishRun run;
        const std::filesystem::path empty = std::filesystem::temp_directory_path() / "furnish-empty-content";
        std::filesystem::create_directories(empty);
        EXPECT_EQ(run.Shell(tool + " check --content " + empty.string()), 1);
        EXPECT_NE(run.Output().find(empty.string() + "/materials.json: cannot open the file"),
                  std::string::npos)
            << run.Output();
        EXPECT_EQ(run.Output().find("\ncannot open the file"), std::string::npos) << run.Output();
    }
    const FurnishRun run;
    EXPECT_EQ(run.Shell(tool + " check --content /tmp/" + std::string(300, 'c')), 2);
    EXPECT_NE(run.Output().find("--content: the name 'ccc"), std::string::npos) << run.Output();
}
