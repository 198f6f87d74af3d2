#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Build everything and run every test.
#
#   ./test.sh [CTEST OPTIONS]              the build in build/; without options also a short run
#                                          of every fuzz target (scripts/fuzz.sh) when clang is
#                                          installed
#   ./test.sh --sanitize [CTEST OPTIONS]   a second build in build-sanitize/ with AddressSanitizer
#                                          and UndefinedBehaviorSanitizer, the whole suite on it
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SANITIZE=0
if [[ ${1:-} == --sanitize ]]; then
    SANITIZE=1
    shift
fi
if ((SANITIZE)); then
    export VIMBAL_BUILD_DIR="${VIMBAL_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}"
    export VIMBAL_CMAKE_OPTIONS="-DVIMBAL_SANITIZE=ON -DVIMBAL_BUILD_BENCH=OFF"
    # The test discovery at build time runs the test programs too, so these apply to the build.
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
fi
"$ROOT/scripts/setup.sh"
BUILD="${VIMBAL_BUILD_DIR:-$ROOT/build}"
export QT_QPA_PLATFORM=offscreen
(cd "$BUILD" && ctest --output-on-failure -j2 "$@")
if ((!SANITIZE && $# == 0)) && command -v clang++-14 >/dev/null; then
    "$ROOT/scripts/fuzz.sh" "${VIMBAL_FUZZ_SECONDS:-3}"
fi
