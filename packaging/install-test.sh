#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# A staged install holds the program, its desktop entry, icon and AppStream
# metadata, and the validators accept them.
#     install-test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1
version=$2
id=$3
stage=$build/stage
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

desktop=$stage/share/applications/$id.desktop
metainfo=$stage/share/metainfo/$id.metainfo.xml
icon=$stage/share/icons/hicolor/scalable/apps/$id.svg
[ -x "$stage/bin/numarel" ] || fail "no bin/numarel"
for f in "$desktop" "$metainfo" "$icon"; do
    [ -s "$f" ] || fail "missing $f"
done

desktop-file-validate "$desktop" || fail "desktop entry rejected"
# The strictest validation there is. AppStream 1.0 (Debian 13) warns of a
# missing homepage, and Numarel has none.
strict=(--no-net --strict)
[[ "$(appstreamcli --version)" == *" 0."* ]] || strict+=(--override=url-homepage-missing=pedantic)
appstreamcli validate "${strict[@]}" --pedantic "$metainfo" || fail "metadata rejected"
# Checks that entry, metadata and icon agree, as a software centre reads them.
appstreamcli validate-tree "${strict[@]}" "$stage" || fail "installed tree rejected"

grep -qx "Exec=numarel" "$desktop" || fail "entry does not start numarel"
grep -qx "Icon=$id" "$desktop" || fail "entry does not name the icon $id"
# English by default, with Spanish beside it; one summary everywhere.
summary="Check the control digits of a Spanish bank account code"
resumen="Comprueba los dígitos de control de un código de cuenta bancaria español"
for key in GenericName Comment Keywords; do
    grep -q "^$key=" "$desktop" || fail "entry has no $key"
    grep -q "^$key\[es\]=" "$desktop" || fail "entry has no Spanish $key"
done
grep -qx "Comment=$summary" "$desktop" || fail "entry's comment is not the summary"
grep -qx "Comment\[es\]=$resumen" "$desktop" || fail "entry's Spanish comment is not the summary"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metadata has no release $version"
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "metadata does not say MIT"
man -l "$stage/share/man/man1/numarel.1.gz" | grep -q "takes no options" || fail "the manual page does not read"
grep -q "<summary>$summary</summary>" "$metainfo" || fail "metadata's summary is not the summary"
grep -q "<summary xml:lang=\"es\">$resumen</summary>" "$metainfo" ||
    fail "metadata's Spanish summary is not the summary"
[ "$(grep -c '<p>' "$metainfo")" = "$(grep -c '<p xml:lang="es">' "$metainfo")" ] ||
    fail "metadata's description is not all in Spanish too"
head -c 200 "$icon" | grep -q "<svg" || fail "icon is not SVG"

echo "install test passed"
