/*
 * Routes every message through one process-wide state holding the sinks, the minimum level and the
 * stderr fallback. Log::Write drops what lies below the minimum, then hands the rest to each sink
 * in the order added, or to stderr when none is attached. The stderr and file sinks share one line
 * format, while the capture sink stores entries for later searches.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace furnish {

namespace {
struct LogState {
    std::vector<LogSink*> sinks;
    LogLevel minimum = LogLevel::Info;
    bool stderrFallback = true;
};
// Built on first use, so logging already works during the static initialization of other files.
LogState& State() {
    static LogState state;
    return state;
}
void WriteLine(std::FILE* file, LogLevel level, std::string_view message) {
    fmt::print(file, "[{}] {}\n", LogLevelName(level), message);
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only by a value outside the four enumerators, such as one made by a cast.
    return "?";
}

void StderrLogSink::Write(LogLevel level, std::string_view message) {
    WriteLine(stderr, level, message);
}

// Append mode keeps earlier content. A failed open leaves the handle null, and Write then does
// nothing.
FileLogSink::FileLogSink(const std::string& path) : _file(std::fopen(path.c_str(), "a")) {}
FileLogSink::~FileLogSink() {
    if (_file) {
        std::fclose(_file);
    }
}
void FileLogSink::Write(LogLevel level, std::string_view message) {
    if (_file) {
        WriteLine(_file, level, message);
        std::fflush(_file);
    }
}

void CaptureLogSink::Write(LogLevel level, std::string_view message) {
    _entries.push_back({level, std::string(message)});
}
bool CaptureLogSink::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& entry) {
        return entry.level == level && entry.message.find(text) != std::string::npos;
    });
}
bool CaptureLogSink::Contains(std::string_view text) const {
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& entry) { return entry.message.find(text) != std::string::npos; });
}
std::size_t CaptureLogSink::Count(LogLevel level) const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                  [&](const Entry& entry) { return entry.level == level; }));
}

void Log::AddSink(LogSink* sink) {
    State().sinks.push_back(sink);
}
// Drops every registration of this sink, even if it was added twice; an unknown sink changes
// nothing.
void Log::RemoveSink(LogSink* sink) {
    auto& sinks = State().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}
void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}
LogLevel Log::MinimumLevel() {
    return State().minimum;
}
void Log::SetStderrFallback(bool enabled) {
    State().stderrFallback = enabled;
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    // Levels compare in declaration order: a minimum of Warning drops Debug and Info.
    if (level < state.minimum) {
        return;
    }
    if (state.sinks.empty()) {
        if (state.stderrFallback) {
            WriteLine(stderr, level, message);
        }
        return;
    }
    // A sink may detach itself while writing; walk a copy.
    const std::vector<LogSink*> sinks = state.sinks;
    // A sink detached by another during this walk is still called, so it must stay alive until the
    // loop ends.
    for (LogSink* sink : sinks) {
        sink->Write(level, message);
    }
}

} // namespace furnish
