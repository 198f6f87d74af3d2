#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The udev rule: `udevadm verify` where this udev has it; otherwise a check of the rule syntax
# (comma-separated KEY op "value" pairs, match keys compared with ==/!=, assignments with
# =/+=/-=/:=) and that it tags the CP210x bridge 10c4:ea60 for the seated user.
# usage: udev_rule_test.sh RULE_FILE
set -euo pipefail
rule=$1
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
    exec udevadm verify --resolve-names=never "$rule"
fi

match_keys='ACTION|DEVPATH|KERNEL|KERNELS|NAME|SYMLINK|SUBSYSTEM|SUBSYSTEMS|DRIVER|DRIVERS|TAG|TAGS|TEST|PROGRAM|RESULT|CONST'
match_attr_keys='ATTR|ATTRS|SYSCTL|ENV|TEST|CONST'
assign_keys='NAME|SYMLINK|OWNER|GROUP|MODE|TAG|RUN|LABEL|GOTO|IMPORT|OPTIONS|SECLABEL'
assign_attr_keys='ATTR|SYSCTL|ENV|RUN|IMPORT|SECLABEL'
value='"([^"\\]|\\.)*"'
pair_match="^(($match_keys)|($match_attr_keys)\{[^}]+\})[[:space:]]*(==|!=)[[:space:]]*$value\$"
pair_assign="^(($assign_keys)|($assign_attr_keys)\{[^}]+\})[[:space:]]*(=|\+=|-=|:=)[[:space:]]*$value\$"

status=0 n=0 rules=()
while IFS= read -r line || [[ -n $line ]]; do
    n=$((n + 1))
    [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
    [[ $line == *\\ ]] && { echo "line $n: continued lines are not expected here"; status=1; continue; }
    rules+=("$line")
    IFS=',' read -ra pairs <<<"$line"
    for pair in "${pairs[@]}"; do
        pair=$(sed -E 's/^[[:space:]]+|[[:space:]]+$//g' <<<"$pair")
        [[ $pair =~ $pair_match || $pair =~ $pair_assign ]] ||
            { echo "line $n: not a udev key-value pair: $pair"; status=1; }
    done
done <"$rule"

bridge=$(printf '%s\n' "${rules[@]}" | grep -E 'ATTRS\{idVendor\}=="10c4"' |
    grep -E 'ATTRS\{idProduct\}=="ea60"' | grep -E 'SUBSYSTEM=="tty"' | grep -F 'TAG+="uaccess"' || true)
[[ -n $bridge ]] || { echo "no rule tags the tty of 10c4:ea60 with uaccess"; status=1; }
exit $status
