#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ (clang, ASan and UBSan) in build-fuzz/ and runs each for
# SECONDS (default 60) from its seed corpus in fuzz/corpus/<target>/. What the fuzzer finds on
# the way goes to a scratch folder, so the seeds in the repository stay small. A crash or a
# failed property stops the run; the input that caused it is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [SECONDS]              fuzz every target
#   scripts/fuzz.sh --coverage [SECONDS]   also report the line coverage the run reached
#                                          (a second build with llvm-cov instrumentation)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
COVERAGE=0
if [[ ${1:-} == --coverage ]]; then
    COVERAGE=1
    shift
fi
SECONDS_EACH="${1:-60}"
TARGETS=(lzss_fuzz tone_file_fuzz project_file_fuzz reply_parsers_fuzz typed_text_fuzz show_fuzz)

CXX="$(command -v clang++-14 || command -v clang++ || true)"
if [[ -z $CXX ]]; then
    echo "fuzz.sh: clang++ is not installed (scripts/setup.sh installs clang-14)" >&2
    exit 1
fi

configure() { # build folder, extra cmake options...
    local build="$1"
    shift
    if [[ ! -f $build/build.ninja ]]; then
        cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER="$CXX" -DVIMBAL_FUZZ=ON -DVIMBAL_BUILD_GUI=OFF \
            -DVIMBAL_BUILD_TESTS=OFF -DVIMBAL_BUILD_BENCH=OFF "$@" >/dev/null
    fi
    cmake --build "$build" --target "${TARGETS[@]}"
}

BUILD="${VIMBAL_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
configure "$BUILD"
ARTIFACTS="$BUILD/artifacts"
mkdir -p "$ARTIFACTS"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vimbal-fuzz.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

stat() { # log, name
    sed -n "s/^stat::$2: *//p" "$1" | tail -1
}

failed=0
for t in "${TARGETS[@]}"; do
    mkdir -p "$WORK/$t"
    log="$WORK/$t.log"
    if ! "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$ARTIFACTS/$t-" "$WORK/$t" "$ROOT/fuzz/corpus/$t" >"$log" 2>&1; then
        echo "fuzz.sh: $t FAILED; its output:" >&2
        tail -60 "$log" >&2
        failed=1
        continue
    fi
    runs="$(stat "$log" number_of_executed_units)"
    rate="$(stat "$log" average_exec_per_sec)"
    edges="$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)"
    found="$(find "$WORK/$t" -type f | wc -l)"
    printf '%-20s %9s runs in %ss (%s/s), %s edges, %s new inputs\n' \
        "$t" "$runs" "$SECONDS_EACH" "$rate" "${edges:-?}" "$found"
done
((failed == 0)) || exit 1

if ((COVERAGE)); then
    PROFDATA="$(command -v llvm-profdata-14 || command -v llvm-profdata)"
    LLVMCOV="$(command -v llvm-cov-14 || command -v llvm-cov)"
    COVBUILD="${VIMBAL_FUZZ_COVERAGE_BUILD_DIR:-$ROOT/build-fuzz-coverage}"
    configure "$COVBUILD" -DVIMBAL_FUZZ_COVERAGE=ON
    for t in "${TARGETS[@]}"; do
        LLVM_PROFILE_FILE="$WORK/$t.profraw" "$COVBUILD/fuzz/$t" -runs=0 \
            "$WORK/$t" "$ROOT/fuzz/corpus/$t" >/dev/null 2>&1
        "$PROFDATA" merge -sparse "$WORK/$t.profraw" -o "$WORK/$t.profdata"
        echo "$t: line coverage of the sources it reached in ${SECONDS_EACH}s"
        "$LLVMCOV" report "$COVBUILD/fuzz/$t" -instr-profile="$WORK/$t.profdata" \
            -ignore-filename-regex='(^/usr/|/fuzz/)' "$ROOT/src" |
            awk '/^(Filename|---)/ { next }
                 $10 != "-" && $10 != "0.00%" { printf "  %-36s %6s lines %6s missed %8s\n", $1, $8, $9, $10 }'
    done
fi
