#!/bin/sh
# Builds the web page (build/web/page) and serves it on 127.0.0.1 until
# interrupted; open the printed address in a browser. FURNISH_WEB_PORT sets
# the port (8000 by default). The page reads the same content and first scene
# as the desktop game; add ?trace or ?verbose to the address for the trace
# (window.furnish.trace()) or debug log lines in the console.
set -eu
cd "$(dirname "$0")/.."
if ! command -v em++ >/dev/null 2>&1; then
    scripts/install-deps.sh
fi
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
port=${FURNISH_WEB_PORT:-8000}
echo "furnish: serving the web build at http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/page
