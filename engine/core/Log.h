#pragma once

// The debug log: leveled messages to any number of sinks (stderr, a file, a
// capture for tests). Messages are formatted with fmt.

#include <fmt/format.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

enum class LogLevel { Debug, Info, Warning, Error };

// Returns "debug", "info", "warning" or "error".
const char* LogLevelName(LogLevel level);

// Receives every message at or above the log's minimum level.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

// Writes "[level] message" lines to stderr.
class StderrLogSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;
};

// Appends "[level] message" lines to a file, flushed after each line so a
// crash keeps everything written before it.
class FileLogSink final : public LogSink {
public:
    explicit FileLogSink(const std::string& path);
    ~FileLogSink() override;
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;
    bool IsOpen() const { return _file != nullptr; }
    void Write(LogLevel level, std::string_view message) override;

private:
    std::FILE* _file = nullptr;
};

// Keeps messages in memory; tests assert on them.
class CaptureLogSink final : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message) override;
    const std::vector<Entry>& Entries() const { return _entries; }
    // True when some message at this level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    // True when some message at any level contains the text.
    bool Contains(std::string_view text) const;
    std::size_t Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};

// The process-wide log. Sinks are owned by the caller and must outlive their registration.
class Log {
public:
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Whether messages go to stderr when no other sink is attached (the default).
    static void SetStderrFallback(bool enabled);

    static void Write(LogLevel level, std::string_view message);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Warning, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Emit(LogLevel::Error, format, std::forward<Args>(args)...);
    }

private:
    template <typename... Args>
    static void Emit(LogLevel level, fmt::format_string<Args...> format, Args&&... args) {
        if (level < MinimumLevel()) {
            return;
        }
        Write(level, fmt::format(format, std::forward<Args>(args)...));
    }
};

// Attaches a capture sink for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture() { Log::AddSink(&_sink); }
    ~ScopedLogCapture() { Log::RemoveSink(&_sink); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& Sink() { return _sink; }
    const CaptureLogSink* operator->() const { return &_sink; }

private:
    CaptureLogSink _sink;
};

} // namespace furnish
