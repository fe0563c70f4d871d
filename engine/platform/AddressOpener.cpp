/*
 * Checks an address and hands it to a separately started opener process without waiting for that
 * process to end. The program name and the list of started children live in function-level statics
 * shared by all calls. Each Open that passes the check first reaps children that have finished,
 * then starts a new one and records its pid.
 */
#include "engine/platform/AddressOpener.h"

#include "engine/core/Log.h"
#include "engine/net/HttpUrl.h"

#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <vector>
extern char** environ;
#endif

#include <cctype>

namespace furnish {

namespace {
std::string& ProgramSlot() {
    static std::string program = "xdg-open";
    return program;
}

#ifndef __EMSCRIPTEN__
// Openers that were started and have not been waited for; reaped as later ones start.
std::vector<pid_t>& Started() {
    static std::vector<pid_t> started;
    return started;
}

void ReapFinished() {
    std::vector<pid_t>& started = Started();
    for (auto it = started.begin(); it != started.end();) {
        int status = 0;
        // With WNOHANG, waitpid gives 0 only while the child still runs; a reaped child or an
        // error drops the entry, and erase yields the next one.
        it = waitpid(*it, &status, WNOHANG) == 0 ? it + 1 : started.erase(it);
    }
}
#endif
} // namespace

void AddressOpener::SetProgram(std::string program) {
    ProgramSlot() = std::move(program);
}

const std::string& AddressOpener::Program() {
    return ProgramSlot();
}

bool AddressOpener::Open(std::string_view address) {
    bool printable = !address.empty();
    for (const char c : address) {
        // The cast matters because isgraph is undefined for negative char values; spaces and
        // control characters fail here.
        printable = printable && std::isgraph(static_cast<unsigned char>(c));
    }
    // A leading '-' could read as an option of the opener; an http address never has one.
    if (!printable || !net::ParseHttpUrl(address)) {
        Log::Warning("open address: refused an address that is not http or https");
        return false;
    }
#ifdef __EMSCRIPTEN__
    Log::Warning("open address: this build cannot open {}", net::DescribeUrl(address));
    return false;
#else
    ReapFinished();
    std::string program = ProgramSlot();
    // The spawn call takes writable, null-terminated strings, and a string_view promises neither.
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Error("open address: cannot start '{}'", program);
        return false;
    }
    Started().push_back(pid);
    Log::Info("open address: {} with '{}'", net::DescribeUrl(address), program);
    return true;
#endif
}

} // namespace furnish
