#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The man pages format without groff warnings, and each one names every option its program's
# --help prints, so the pages do not fall behind the programs.
# usage: man_pages_test.sh MAN_DIR PROGRAM...
set -euo pipefail
man_dir=$1
shift
status=0
for program in "$@"; do
    name=$(basename "$program")
    page=$man_dir/$name.1
    [[ -f $page ]] || { echo "no man page for $name"; status=1; continue; }
    if command -v groff >/dev/null; then
        warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
        [[ -z $warnings ]] || { echo "$name.1: $warnings"; status=1; }
    fi
    help=$("$program" --help)
    if [[ $name == vimbal ]]; then
        # The library's commands have their own help.
        for command in "" import find list put export; do
            help+=$'\n'$("$program" library $command --help)
        done
    fi
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qF -- "${option//-/\\-}" "$page" || { echo "$name.1 lacks $option"; status=1; }
    done
done
exit $status
