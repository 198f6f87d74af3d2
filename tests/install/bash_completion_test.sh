#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The completion of vimbal offers the commands, each command's options, serial devices after
# --port, and only the file types a command reads or writes.
# usage: bash_completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" && mkdir sub && touch a.prm b.prj c.txt

status=0
# complete WORDS... : completes the last word
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vimbal
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
    local want=$1
    shift
    local got
    got=$(complete_words "$@")
    [[ $got == "$want" ]] || { echo "vimbal ${*:2} -> '$got', expected '$want'"; status=1; }
}

expect "ports"                           vimbal po
expect "tone-get tone-put"               vimbal tone
expect "--help --library --quiet --strict-timing --verbose" vimbal --
expect "show"                            vimbal --verbose sh
expect "--help --tsv --verbose"          vimbal show --
expect "--help --port --verbose"         vimbal backup --
expect "--help --no-backup --port --verbose" vimbal restore --
expect "backup backups"                  vimbal back
expect "--help --port --tsv --verbose"   vimbal groups --
expect "a.prm b.prj sub"                 vimbal show ""
expect "b.prj sub"                       vimbal backup ""
expect "a.prm sub"                       vimbal tone-put ""
expect "a.prm sub"                       vimbal --port /dev/ttyUSB0 tone-get ""
expect "a.prm sub"                       vimbal tone-get --port /dev/ttyUSB0 ""
expect "library"                         vimbal li
expect "library"                         vimbal --library lib.sqlite li
expect "export find import list put"     vimbal library ""
expect "--help --kind --library --quiet --tsv --verbose" vimbal library find --
expect "--help --library --port --quiet --strict-timing --verbose" vimbal library put --
expect "effect inst"                     vimbal library list --kind ""
expect "a.prm b.prj c.txt sub"           vimbal library import ""
expect ""                                vimbal library export 3fa9c1e ""
expect "a.prm sub"                       vimbal library export 3fa9c1e 5b2e0d4 ""
exit $status
