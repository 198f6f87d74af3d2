#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Build the editor and start it. With no arguments it talks to the instrument when its
# USB-to-UART bridge (CP210x, 10c4:ea60) is plugged in, and to the simulated instrument
# (--demo) otherwise. Arguments (--port PATH, --demo) are passed on unchanged.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh" --target vimbal-editor
BUILD="${VIMBAL_BUILD_DIR:-$ROOT/build}"

bridge_present() {
    local dev path
    for dev in /sys/class/tty/*/device; do
        [[ -e "$dev" ]] || continue
        path="$(readlink -f "$dev")"
        while [[ "$path" != "/" && -n "$path" ]]; do
            if [[ -f "$path/idVendor" && -f "$path/idProduct" ]]; then
                [[ "$(cat "$path/idVendor")" == "10c4" && "$(cat "$path/idProduct")" == "ea60" ]] && return 0
                break
            fi
            path="$(dirname "$path")"
        done
    done
    return 1
}

if [[ $# -eq 0 ]] && ! bridge_present; then
    echo "No Vimbal bridge found: starting the editor on the simulated instrument (--demo)." >&2
    set -- --demo
fi
exec "$BUILD/src/app/vimbal-editor" "$@"
