/*
 * Tests the whole path first, then each part between slashes, and returns the first broken rule as
 * a Failure.
 */
#include "engine/core/CheckedPath.h"

#include "engine/core/Shortened.h"

#include <fmt/format.h>

namespace furnish {

namespace {
std::string Quote(std::string_view text) {
    // Caps the echoed text at 40 characters, so an overlong path cannot flood the message.
    return fmt::format("'{}'", Shortened(text, 40));
}
} // namespace

Result<void> CheckPath(std::string_view path) {
    if (path.empty()) {
        return Failure{"the path is empty"};
    }
    // A C string ends at its first NUL, so a system call would see a shorter path than the one
    // checked here.
    if (path.find('\0') != std::string_view::npos) {
        return Failure{"the path holds a NUL byte"};
    }
    if (path.size() > PATH_LENGTH_LIMIT) {
        return Failure{fmt::format("the path {} is {} characters long (at most {})", Quote(path), path.size(),
                                   PATH_LENGTH_LIMIT)};
    }
    // Empty parts pass: "a//b" yields lengths 1, 0 and 1.
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (part.size() > PATH_PART_LIMIT) {
            return Failure{fmt::format("the name {} in the path is {} characters long (at most {})",
                                       Quote(part), part.size(), PATH_PART_LIMIT)};
        }
        start = end + 1;
    }
    return {};
}

} // namespace furnish
