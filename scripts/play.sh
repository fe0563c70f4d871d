#!/bin/sh
# Installs what is missing, builds the release configuration and runs the game:
# in a window when there is a display, otherwise headless, with the level bot
# playing every level through the game's own input path.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}" ]; then
    exec build/release/apps/furnish/furnish "$@"
fi
exec build/release/apps/furnish/furnish --headless --bot --memory-store "$@"
