#pragma once

// Outcomes of render steps that can fail at run time (context creation, shader
// compilation, image files). The web build has no exceptions, so a failure is
// a value that carries a message saying what failed and where.

#include <optional>
#include <string>
#include <utility>

namespace furnish {

// Success, or a failure with its message.
class RenderStatus {
public:
    // A successful outcome.
    static RenderStatus Ok() { return RenderStatus(); }
    // A failed outcome that explains itself in the message.
    static RenderStatus Failure(std::string message) { return RenderStatus(std::move(message)); }

    // True when the step succeeded.
    bool IsOk() const { return !_message.has_value(); }
    // The failure message; empty on success.
    const std::string& Message() const {
        static const std::string EMPTY;
        return _message ? *_message : EMPTY;
    }

private:
    RenderStatus() = default;
    explicit RenderStatus(std::string message) : _message(std::move(message)) {}
    std::optional<std::string> _message;
};

// A value, or a failure with its message.
template <typename T>
class RenderResult {
public:
    // Wraps a value.
    RenderResult(T value) : _value(std::move(value)) {}
    // Wraps a failure; the status must not be Ok.
    RenderResult(RenderStatus failure) : _failure(std::move(failure)) {}

    // True when a value is held.
    bool IsOk() const { return _value.has_value(); }
    // The held value; only valid when IsOk.
    T& Value() { return *_value; }
    // The held value; only valid when IsOk.
    const T& Value() const { return *_value; }
    // The failure message; empty on success.
    const std::string& Message() const { return _failure.Message(); }

private:
    std::optional<T> _value;
    RenderStatus _failure = RenderStatus::Ok();
};

} // namespace furnish
