#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream metainfo pass their validators; the metainfo names the
# desktop entry as its launchable, its licences and a description, and no placeholder address;
# the entry names the icon and offers the demo.
# usage: desktop_metadata_test.sh DESKTOP_FILE METAINFO_FILE ICON_FILE
set -euo pipefail
desktop=$1 metainfo=$2 icon=$3
status=0
desktop-file-validate "$desktop" || status=1
appstreamcli validate --no-net "$metainfo" || status=1

id=$(basename "$desktop" .desktop)
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    { echo "metainfo does not launch $id.desktop"; status=1; }
! grep -q "example\.\(org\|com\)" "$metainfo" || { echo "a placeholder address"; status=1; }
grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    { echo "no project_license"; status=1; }
grep -q "<metadata_license>" "$metainfo" || { echo "no metadata_license"; status=1; }
grep -qx "Exec=vimbal-editor --demo" "$desktop" || { echo "no Demo action"; status=1; }
grep -q "<description>" "$metainfo" || { echo "no description"; status=1; }
grep -qx "Icon=$(basename "$icon" .svg)" "$desktop" || { echo "the entry names another icon"; status=1; }
grep -q "<svg" "$icon" || { echo "the icon is no SVG"; status=1; }
exit $status
