#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up for run.sh and test.sh: install missing Debian packages, configure, build.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ ccache pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev
          libgl1-mesa-dev libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
          clang-14 libclang-rt-14-dev llvm-14
          desktop-file-utils appstream dpkg-dev file groff-base lintian libsqlite3-dev sqlite3)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    line="apt-get update && apt-get install -y ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages. Run as root:" >&2
        echo "  $line" >&2
        exit 1
    fi
    apt-get -o DPkg::Lock::Timeout=900 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y "${missing[@]}"
fi

# VIMBAL_SETUP_PACKAGES_ONLY=1: stop here (scripts/package.sh configures its own folder).
[[ ${VIMBAL_SETUP_PACKAGES_ONLY:-} == 1 ]] && exit 0

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VIMBAL_BUILD_DIR:-$ROOT/build}"
if [[ ! -f "$BUILD/build.ninja" ]]; then
    # VIMBAL_CMAKE_OPTIONS: extra options for a new build folder (test.sh --sanitize uses it).
    # shellcheck disable=SC2086
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${VIMBAL_CMAKE_OPTIONS:-}
fi
cmake --build "$BUILD" "$@"
