#pragma once

// Every section of the settings file the game knows (docs/settings.md), and
// where the run's settings come from.

#include "engine/core/Result.h"
#include "services/settings/Settings.h"

#include <string>

namespace furnish {

// Declares every section, with its defaults, in the settings.
void DeclareGameSettings(Settings& settings);

// Reads the settings of a run: `file` when given (it must exist), else <contentRoot>/settings.json
// when there is one, else the defaults.
Result<void> LoadGameSettings(Settings& settings, const std::string& file, const std::string& contentRoot);

} // namespace furnish
