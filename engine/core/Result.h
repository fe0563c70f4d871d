#pragma once

// The outcome of an operation that can fail for reasons outside the
// program's control (files, the store, the network). The code is built
// without exceptions, so a failure travels back as a value carrying a
// message that names what failed and where; the caller must look at it.

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace furnish {

// A failed outcome; converts to any Result<T>.
struct Failure {
    std::string message;
};

// Either a value of type T or a failure message.
template <typename T>
class [[nodiscard]] Result {
public:
    // A successful result holding the value.
    Result(T value) : _value(std::move(value)) {}
    // A failed result holding the message.
    Result(Failure failure) : _error(std::move(failure.message)) {}

    // True when the operation succeeded.
    bool IsOk() const { return _value.has_value(); }
    // Same as IsOk, so a result reads naturally in a condition.
    explicit operator bool() const { return IsOk(); }

    // The value of a successful result; asking a failure for it is a programmer error.
    T& Value() & {
        assert(IsOk());
        return *_value;
    }
    // The value of a successful result (read-only).
    const T& Value() const& {
        assert(IsOk());
        return *_value;
    }
    // Moves the value out of a successful result.
    T&& Value() && {
        assert(IsOk());
        return std::move(*_value);
    }
    // The message of a failed result; empty for a success.
    const std::string& Error() const { return _error; }

private:
    std::optional<T> _value;
    std::string _error;
};

// The outcome of an operation that gives back nothing but success or a message.
template <>
class [[nodiscard]] Result<void> {
public:
    // A successful result.
    Result() = default;
    // A failed result holding the message.
    Result(Failure failure) : _ok(false), _error(std::move(failure.message)) {}

    // True when the operation succeeded.
    bool IsOk() const { return _ok; }
    // Same as IsOk, so a result reads naturally in a condition.
    explicit operator bool() const { return _ok; }
    // The message of a failed result; empty for a success.
    const std::string& Error() const { return _error; }

private:
    bool _ok = true;
    std::string _error;
};

} // namespace furnish
