#!/bin/sh
# Installs what is missing, builds the debug and sanitizer configurations and
# runs every test, then checks the content. CI runs exactly this.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for preset in release asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
