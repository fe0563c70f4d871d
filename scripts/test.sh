#!/bin/sh
# Installs what is missing, builds the release and the sanitizer configurations
# and runs every test in both, then checks the game's content: the generated
# files are up to date, every contract holds, and every level can be completed.
# Last the web build, and the browser tests play it in chromium (tests/web).
# CI runs exactly this.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in release asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
tool=build/release/apps/furnish-content/furnish-content
"$tool" generate --verify
"$tool" check
"$tool" solve
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
node --test tests/web/
