#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds only the three programs (no tests, benchmarks or fuzzers) with Debian's hardening flags
# in build-package/, makes the Debian package there and prints its path. The package's
# Maintainer is "$DEBFULLNAME <$DEBEMAIL>" when both are set.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VIMBAL_PACKAGE_BUILD_DIR:-$ROOT/build-package}"
VIMBAL_SETUP_PACKAGES_ONLY=1 "$ROOT/scripts/setup.sh"

maintainer=()
if [[ -n ${DEBFULLNAME:-} && -n ${DEBEMAIL:-} ]]; then
    maintainer=("-DVIMBAL_MAINTAINER=$DEBFULLNAME <$DEBEMAIL>")
fi
if [[ ! -f $BUILD/build.ninja ]]; then
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    # CMake reads CXXFLAGS and LDFLAGS, not CPPFLAGS (where the fortify flag is).
    CXXFLAGS="$CPPFLAGS $CXXFLAGS" cmake -S "$ROOT" -B "$BUILD" -G Ninja \
        -DCMAKE_BUILD_TYPE=None -DVIMBAL_BUILD_TESTS=OFF -DVIMBAL_BUILD_BENCH=OFF "${maintainer[@]}"
elif ((${#maintainer[@]})); then
    cmake "$BUILD" "${maintainer[@]}" >/dev/null
fi
cmake --build "$BUILD"
rm -f "$BUILD"/*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
ls "$BUILD"/*.deb
