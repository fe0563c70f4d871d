#!/bin/sh
# Installs what is missing, builds the release configuration and runs the game
# headless for a few seconds of game time.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
exec build/release/apps/furnish/furnish --headless --scene Game_Scene --frames 600 --fixed-dt 0.0166667 "$@"
