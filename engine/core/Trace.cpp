/*
 * Builds one JSON object per event and sends it to the open sink, a file or a list in memory. A
 * TraceLine settles at construction whether it records: with a sink open, its text starts with the
 * frame count from Time and the event name; otherwise the text stays empty and the Field calls do
 * nothing. The destructor closes the object and hands it to Trace::WriteLine. The sink is a
 * function-local static that every Trace call shares.
 */
#include "engine/core/Trace.h"

#include "engine/core/Time.h"

#include <fmt/format.h>

#include <cmath>

namespace furnish {

namespace {
struct TraceState {
    std::FILE* file = nullptr;
    bool inMemory = false;
    std::vector<std::string> lines;
};
TraceState& State() {
    static TraceState state;
    return state;
}
void AppendNumber(std::string& out, double value) {
    // NaN is not finite either, so it also becomes null.
    if (!std::isfinite(value)) {
        out += "null"; // JSON has no infinities
        return;
    }
    // Writes the shortest text that reads back as the same double. A float is widened before it
    // gets here, so 0.1f appears as 0.10000000149011612.
    fmt::format_to(std::back_inserter(out), "{}", value);
}
// Appends the components of a vector as a JSON list of numbers.
template <glm::length_t COUNT>
void AppendVector(std::string& out, const glm::vec<COUNT, float>& value) {
    out += '[';
    for (glm::length_t axis = 0; axis < COUNT; ++axis) {
        if (axis > 0) {
            out += ',';
        }
        AppendNumber(out, static_cast<double>(value[axis]));
    }
    out += ']';
}
} // namespace

bool Trace::Open(const std::string& path) {
    // Closing first keeps at most one sink active. If fopen then fails, the trace is left closed.
    Close();
    State().file = std::fopen(path.c_str(), "w");
    return State().file != nullptr;
}

void Trace::OpenInMemory() {
    Close();
    State().inMemory = true;
}

// Also discards the in-memory lines, so read Lines() before closing or reopening.
void Trace::Close() {
    TraceState& state = State();
    if (state.file) {
        std::fclose(state.file);
        state.file = nullptr;
    }
    state.inMemory = false;
    state.lines.clear();
}

bool Trace::IsOpen() {
    return State().file != nullptr || State().inMemory;
}

const std::vector<std::string>& Trace::Lines() {
    return State().lines;
}

void Trace::WriteLine(std::string_view json) {
    TraceState& state = State();
    if (state.file) {
        std::fwrite(json.data(), 1, json.size(), state.file);
        std::fputc('\n', state.file);
        // Flushed per line so a crashed run still leaves its trace behind.
        std::fflush(state.file);
    } else if (state.inMemory) {
        state.lines.emplace_back(json);
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    // Runs of plain text are copied whole: analytics events are written on the frame.
    std::size_t plain = 0;
    // Here plain marks the start of the text not yet copied. For a"b, index 1 copies a, moves
    // plain to 2 and adds the escaped quote; the append after the loop copies b.
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and
        // get escaped as control characters.
        const auto c = static_cast<unsigned char>(text[index]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text.data() + plain, index - plain);
        plain = index + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
            break;
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

TraceLine::TraceLine(std::string_view event) {
    if (!Trace::IsOpen()) {
        return;
    }
    _json = fmt::format("{{\"frame\":{}", Time::FrameCount());
    Field("event", event);
}

TraceLine::~TraceLine() {
    // Empty text means no trace was open at construction. If the trace was closed since then,
    // WriteLine drops the line.
    if (!_json.empty()) {
        _json += '}';
        Trace::WriteLine(_json);
    }
}

void TraceLine::Name(std::string_view name) {
    // The comma can be unconditional because the constructor has already written the frame member.
    _json += ',';
    AppendJsonString(_json, name);
    _json += ':';
}

TraceLine& TraceLine::Field(std::string_view name, std::string_view value) {
    if (!_json.empty()) {
        Name(name);
        AppendJsonString(_json, value);
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, double value) {
    if (!_json.empty()) {
        Name(name);
        AppendNumber(_json, value);
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, std::int64_t value) {
    if (!_json.empty()) {
        Name(name);
        // Formatted as an integer, since going through double would round values beyond 2^53.
        fmt::format_to(std::back_inserter(_json), "{}", value);
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, std::uint64_t value) {
    if (!_json.empty()) {
        Name(name);
        fmt::format_to(std::back_inserter(_json), "{}", value);
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, bool value) {
    if (!_json.empty()) {
        Name(name);
        _json += value ? "true" : "false";
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, Vec2 value) {
    if (!_json.empty()) {
        Name(name);
        AppendVector(_json, value);
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, Vec3 value) {
    if (!_json.empty()) {
        Name(name);
        AppendVector(_json, value);
    }
    return *this;
}

TraceLine& TraceLine::Field(std::string_view name, const std::vector<std::string>& values) {
    if (!_json.empty()) {
        Name(name);
        _json += '[';
        for (std::size_t index = 0; index < values.size(); ++index) {
            if (index > 0) {
                _json += ',';
            }
            AppendJsonString(_json, values[index]);
        }
        _json += ']';
    }
    return *this;
}

} // namespace furnish
