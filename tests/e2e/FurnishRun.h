#pragma once

// Runs the furnish executable in a work directory of its own and reads back
// what it left there: the output, the trace lines and any other file.

#include "tests/engine/storage/TemporaryDirectory.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace furnish::test {

class FurnishRun {
public:
    static std::string Fixtures() {
        return std::string(std::getenv("FURNISH_SOURCE_DIR")) + "/tests/e2e/fixtures";
    }
    static std::string Executable() {
        return std::string(std::getenv("FURNISH_BINARY_DIR")) + "/apps/furnish/furnish";
    }
    // A path inside the work directory.
    std::string Path(const std::string& name) const { return (_work / name).string(); }

    // Runs a shell command with stdout and stderr going to the output file; returns its exit code.
    int Shell(const std::string& command) const {
        const int status = std::system((command + " >" + Path("output.txt") + " 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Runs furnish with the arguments; returns its exit code.
    int Run(const std::string& arguments) const { return Shell(Executable() + " " + arguments); }
    std::string Output() const { return Read("output.txt"); }
    std::string Read(const std::string& name) const { return furnish::testing::ReadFile(_work / name); }
    // The lines of a file in the work directory that contain the text.
    std::vector<std::string> LinesWith(const std::string& name, const std::string& text) const {
        std::vector<std::string> found;
        std::ifstream file(Path(name));
        for (std::string line; std::getline(file, line);) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

private:
    furnish::testing::TemporaryDirectory _work; // a fresh work directory, removed with the run
};

} // namespace furnish::test
