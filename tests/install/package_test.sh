#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cpack -G DEB` builds the package; `dpkg-deb` shows it holds every listed file under /usr,
# computed library dependencies and the maintainer's description, and that lintian finds no
# error or warning in it.
# usage: package_test.sh BUILD_DIR LIST
set -euo pipefail
build=$1 list=$(realpath "$2")
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
debs=("$out"/*.deb)
[[ -f ${debs[0]} ]] || { echo "no .deb written"; cat "$out/cpack.log"; exit 1; }
deb=${debs[0]}

status=0
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./||')
while read -r file; do
    grep -qxF "usr/$file" <<<"$contents" || { echo "not in the package: usr/$file"; status=1; }
done <"$list"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6widgets6 libqt6svg6 qt6-qpa-plugins; do
    grep -q "\b$lib\b" <<<"$depends" || { echo "Depends lacks $lib: $depends"; status=1; }
done
[[ $(dpkg-deb -f "$deb" Package) == vimbal-editor ]] || { echo "wrong package name"; status=1; }
grep -q "udev rule" <<<"$(dpkg-deb -f "$deb" Description)" ||
    { echo "the description is only the summary"; status=1; }
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || { echo "no Maintainer"; status=1; }
dpkg-deb -R "$deb" "$out/root"
if grep -rlI "example\.\(org\|com\)" "$out/root"; then
    echo "the package names a placeholder address (files above)"
    status=1
fi

# The changelog is signed by the maintainer. With no maintainer address configured
# (VIMBAL_MAINTAINER without one) neither the Maintainer field nor the changelog's trailer can
# carry one: lintian's two tags for that are expected then, and only then.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
trailer=$(gzip -dc "$out/root/usr/share/doc/vimbal-editor/changelog.Debian.gz" | grep "^ -- ")
[[ $trailer == " -- $maintainer  "* ]] || { echo "the changelog is not signed by $maintainer"; status=1; }
suppress=()
[[ $maintainer == *"<"*@*">"* ]] ||
    suppress=(--suppress-tags malformed-contact,syntax-error-in-debian-changelog)
if ! lintian --fail-on error,warning "${suppress[@]}" "$deb" >"$out/lintian.log" 2>&1; then
    echo "lintian:"
    cat "$out/lintian.log"
    status=1
fi
exit $status
