#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Numarel developers
# SPDX-License-Identifier: MIT
#
# The Debian package of a release build: its fields, its dependencies (those the
# binary needs and those loaded at run time, and nothing a user must not get),
# its files, the hardening of its binary, and what lintian says of it.
#     deb-test.sh BUILD_DIR VERSION APP_ID
set -euo pipefail
build=$1
version=$2
id=$3
out=$build/deb
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(find "$out" -maxdepth 1 -name "numarel_${version}_*.deb")
[ -f "$deb" ] || fail "no numarel_${version}_*.deb in $out"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = numarel ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
# Debian's descriptions are English; the summary is the desktop entry's and AppStream's.
[ "$(field Description | head -n 1)" = "Check the control digits of a Spanish bank account code" ] ||
    fail "description's summary: $(field Description | head -n 1)"
depends=$(field Depends)
# Debian 13's Qt libraries carry the 64-bit time transition's suffix, t64.
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 qt6-qpa-plugins fonts-liberation; do
    [[ ", $depends," =~ ,\ "$dep"(t64)?[\ ,] ]] || fail "Depends lacks $dep: $depends"
done
# Sanitizer runtimes and the developer tools' libraries belong to test builds only.
for unwanted in libasan libubsan liblsan libtsan libgtest libbenchmark libxdo libatspi libxtst; do
    [[ " $depends" != *" $unwanted"* ]] || fail "Depends has $unwanted: $depends"
done
[[ "$(field Recommends)" == *qt6-wayland* ]] || fail "Recommends lacks qt6-wayland"

files=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/numarel \
    ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/icons/hicolor/48x48/apps/$id.png \
    ./usr/share/doc/numarel/copyright \
    ./usr/share/doc/numarel/changelog.gz \
    ./usr/share/man/man1/numarel.1.gz \
    ./usr/share/man/es/man1/numarel.1.gz; do
    grep -qx -- "$f" <<<"$files" || fail "package lacks $f"
done

unpacked=$out/unpacked
dpkg-deb --extract "$deb" "$unpacked"
binary=$unpacked/usr/bin/numarel
file "$binary" | grep -q ", stripped" || fail "the binary is not stripped"
# The hardening that Debian's own binaries have; fortify, stack clash and
# control flow depend on what the code happens to use, and are not asked here.
hardening-check "$binary" >"$out/hardening.txt" || true
cat "$out/hardening.txt"
for line in "Position Independent Executable: yes" "Stack protected: yes" "Read-only relocations: yes" \
    "Immediate binding: yes"; do
    grep -q "$line" "$out/hardening.txt" || fail "hardening-check: not \"$line\""
done
zcat "$unpacked/usr/share/doc/numarel/changelog.gz" | grep -q "^numarel ($version)" ||
    fail "the changelog has no entry for $version"

# It installs on the release it was built for: apt finds everything it depends on.
apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >"$out/apt.txt" 2>&1 ||
    fail "apt cannot install it: $(cat "$out/apt.txt")"
grep -q "^Inst numarel " "$out/apt.txt" || fail "apt would not install it: $(cat "$out/apt.txt")"

# No error or warning; what remains is explained beside the setting that causes it.
lintian --pedantic --display-info --display-experimental "$deb" | tee "$out/lintian.txt"
! grep -E '^[EW]: ' "$out/lintian.txt" || fail "lintian reports errors or warnings"

echo "Depends: $depends"
echo "Installed-Size: $(field Installed-Size) KiB"
echo "deb test passed"
