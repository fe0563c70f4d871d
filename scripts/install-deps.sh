#!/bin/sh
# Installs what the native, headless and web builds and their tests need on
# Debian 12 (run as root).
# Only packages that are missing are installed, so a second run is quick.
set -eu
packages="build-essential cmake ninja-build pkg-config git
  libfmt-dev libglm-dev rapidjson-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev libcpp-httplib-dev libcurl4-openssl-dev
  libglfw3-dev libegl-dev libgles-dev libgl-dev libstb-dev libopenal-dev
  xvfb xauth xdotool x11-apps libegl-mesa0 libgl1-mesa-dri
  python3 openssl iproute2
  fonts-quicksand fonts-dejavu-core
  emscripten chromium"
# Node and npm come together from another source on some machines (whose nodejs package then
# stands in for Debian's npm); Debian's own are installed only when there is no npm at all.
if ! command -v npm >/dev/null 2>&1; then
    packages="$packages nodejs npm"
fi
missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi

# The browser tests' driver (playwright-core, no browser of its own), as package-lock.json pins it.
cd "$(dirname "$0")/.."
npm ci --no-audit --no-fund --loglevel=error
