#pragma once

// The check every path given from outside (an option, a file a script names) passes before the
// program reads, writes or even looks at it. A path the system could never open (a part longer
// than a file name may be, a NUL byte) is refused with a message that says what is wrong, instead
// of surfacing later as a failed call deep inside a load.

#include "engine/core/Result.h"

#include <cstddef>
#include <string_view>

namespace furnish {

// The longest file or folder name, and the longest whole path, the system accepts.
constexpr std::size_t PATH_PART_LIMIT = 255;
constexpr std::size_t PATH_LENGTH_LIMIT = 4095;

// Succeeds when `path` is not empty, holds no NUL byte, no part of it is longer than
// PATH_PART_LIMIT and it is at most PATH_LENGTH_LIMIT long; the failure says which rule broke,
// quoting at most the start of the offending part.
Result<void> CheckPath(std::string_view path);

} // namespace furnish
