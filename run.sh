#!/usr/bin/env bash
# Build the editor and start it (on the simulated instrument when no instrument is plugged in).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$ROOT/scripts/setup.sh" --target vimbal-editor
BUILD="${VIMBAL_BUILD_DIR:-$ROOT/build}"
exec "$BUILD/src/app/vimbal-editor" "$@"
