#!/usr/bin/env bash
# Makes docs/screenshot.png from the real editor: builds it, starts it under a virtual X
# server in demo mode (simulated instrument), presses Connect, lets the meters run a moment
# and saves a picture of the window.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh" --target vimbal-editor
BUILD="${VIMBAL_BUILD_DIR:-$ROOT/build}"
OUT="${1:-$ROOT/docs/screenshot.png}"
mkdir -p "$(dirname "$OUT")"
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (Debian package xvfb)" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$BUILD/src/app/vimbal-editor" --demo --screenshot "$OUT" >/dev/null
echo "wrote $OUT"
