#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix puts every listed file in place, and nothing we did not
# mean to ship (no libraries, headers or test programs).
# usage: install_tree_test.sh BUILD_DIR LIST
set -euo pipefail
build=$1 list=$(realpath "$2")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
while read -r file; do
    [[ -f $prefix/$file ]] || { echo "missing: $file"; status=1; }
done <"$list"
for program in vimbal-editor vimbal vimbal-sim; do
    [[ -x $prefix/bin/$program ]] || { echo "not executable: bin/$program"; status=1; }
done
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(sort "$list"))
if [[ -n $extra ]]; then
    echo "installed but not listed:"
    echo "$extra"
    status=1
fi
exit $status
