#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
# The Debian package builds, with the project's version, dependencies computed
# from the binary plus those loaded at run time, and the installed files.
#     deb-test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1
version=$2
id=$3
out=$build/deb
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(find "$out" -maxdepth 1 -name "numarel_${version}_*.deb")
[ -f "$deb" ] || fail "no numarel_${version}_*.deb in $out"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = numarel ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done

files=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/numarel \
         ./usr/share/applications/$id.desktop \
         ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg; do
    grep -qx -- "$f" <<<"$files" || fail "package lacks $f"
done

echo "Depends: $depends"
echo "Installed-Size: $(field Installed-Size) KiB"
echo "deb test passed"
