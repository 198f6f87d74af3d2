#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/screenshot.png from the real editor: builds it, starts it under a virtual X
# server in demo mode (simulated instrument), presses Connect, lets the meters run a moment
# and saves a picture of the window.
#
#   scripts/screenshot.sh [FILE]                 the main window (default docs/screenshot.png)
#   scripts/screenshot.sh --edit-history [DIR]   the Edit menu after three edits and the Changes
#                                                view: DIR/edit-menu.png, DIR/changes-view.png
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VIMBAL_BUILD_DIR:-$ROOT/build}"
if [[ ${1:-} == --edit-history ]]; then
    DIR="${2:-$ROOT/docs}"
    mkdir -p "$DIR"
    "$ROOT/scripts/setup.sh" --target edit_history_preview
    command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (Debian package xvfb)" >&2; exit 1; }
    xvfb-run -a -s "-screen 0 1920x1080x24" "$BUILD/tests/mainwindow/edit_history_preview" \
        "$DIR/edit-menu.png" "$DIR/changes-view.png"
    echo "wrote $DIR/edit-menu.png and $DIR/changes-view.png"
    exit 0
fi
"$ROOT/scripts/setup.sh" --target vimbal-editor
OUT="${1:-$ROOT/docs/screenshot.png}"
mkdir -p "$(dirname "$OUT")"
command -v xvfb-run >/dev/null || { echo "xvfb-run is needed (Debian package xvfb)" >&2; exit 1; }
xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$BUILD/src/app/vimbal-editor" --demo --screenshot "$OUT" >/dev/null
echo "wrote $OUT"
