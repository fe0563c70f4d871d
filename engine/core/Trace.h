#pragma once

// The automation trace: what happened during a run, one JSON object a line,
// each with the frame number and the event name first. Any subsystem may add
// lines; with no trace open the calls cost a test of one pointer.
//
//   TraceLine("placed").Field("item", name).Field("cells", cellCount);
//
// A line is written when the TraceLine goes out of scope.

#include "engine/core/Math.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {

class Trace {
public:
    // Opens (truncates) the trace file; false when it cannot be opened.
    static bool Open(const std::string& path);
    // Writes into memory instead (tests read it with Lines()).
    static void OpenInMemory();
    static void Close();
    static bool IsOpen();
    // Lines written to an in-memory trace.
    static const std::vector<std::string>& Lines();
    // Writes one finished line.
    static void WriteLine(std::string_view json);
};

class TraceLine {
public:
    explicit TraceLine(std::string_view event);
    ~TraceLine();
    TraceLine(const TraceLine&) = delete;
    TraceLine& operator=(const TraceLine&) = delete;

    TraceLine& Field(std::string_view name, std::string_view value);
    TraceLine& Field(std::string_view name, const char* value) {
        return Field(name, std::string_view(value));
    }
    TraceLine& Field(std::string_view name, const std::string& value) {
        return Field(name, std::string_view(value));
    }
    TraceLine& Field(std::string_view name, double value);
    TraceLine& Field(std::string_view name, float value) { return Field(name, static_cast<double>(value)); }
    TraceLine& Field(std::string_view name, std::int64_t value);
    TraceLine& Field(std::string_view name, int value) {
        return Field(name, static_cast<std::int64_t>(value));
    }
    TraceLine& Field(std::string_view name, std::uint64_t value);
    TraceLine& Field(std::string_view name, bool value);
    TraceLine& Field(std::string_view name, Vec2 value);
    TraceLine& Field(std::string_view name, Vec3 value);
    TraceLine& Field(std::string_view name, const std::vector<std::string>& values);

private:
    void Name(std::string_view name);
    std::string _json; // empty when no trace is open
};

// Appends the text as a JSON string literal, escaped.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace furnish
