#!/usr/bin/env bash
# Packs the build as a Debian package and checks it: lintian finds no error,
# the dependencies come from the shared libraries, the files lie where
# Debian wants them, and the packed programs run.
#
#   package_test.sh BUILD_DIR VERSION
set -euo pipefail

build=$(cd "$1" && pwd)
version=$2

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "package test: $tool is missing (./dev setup installs it)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/siteloom-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.txt" 2>&1) || {
    cat "$work/cpack.txt" >&2
    echo "package test: cpack failed" >&2
    exit 1
}
deb=$(ls "$work"/out/siteloom_*.deb)
[ "$(basename "$deb")" = "siteloom_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is named $(basename "$deb")"

lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian: $(grep -v 'root privileges' "$work/lintian.txt")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = siteloom ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
for library in libc6 libpng16-16 libjpeg62-turbo libgif7 libcanberra0; do
    grep -q "\b$library\b" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done

listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
expected=(
    ./usr/bin/siteloom-cli
    ./usr/share/siteloom/help/index.htm
    ./usr/share/siteloom/res/icon_app_16.png
    ./usr/share/siteloom/startup.wav
    ./usr/share/man/man1/siteloom-cli.1.gz
    ./usr/share/doc/siteloom/copyright
    ./usr/share/doc/siteloom/changelog.gz
    ./usr/share/bash-completion/completions/siteloom-cli
)
if [ -x "$build/siteloom" ]; then
    grep -q "\blibqt6widgets6\b" <<<"$(field Depends)" || fail "Depends lacks libqt6widgets6: $(field Depends)"
    expected+=(
        ./usr/bin/siteloom
        ./usr/share/man/man1/siteloom.1.gz
        ./usr/share/applications/siteloom.desktop
        ./usr/share/metainfo/com.quillmore.siteloom.metainfo.xml
        ./usr/share/mime/packages/siteloom.xml
        ./usr/share/icons/hicolor/scalable/apps/siteloom.svg
        ./usr/share/icons/hicolor/256x256/apps/siteloom.png
    )
fi
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$listing" || fail "the package lacks $path"
done
grep -q '/\.keep$\|\.1$' <<<"$listing" && fail "the package holds a .keep file or an uncompressed manual page"

# The packed programs run and name their version.
dpkg-deb -x "$deb" "$work/root"
for program in siteloom-cli siteloom; do
    [ -x "$work/root/usr/bin/$program" ] || continue
    out=$("$work/root/usr/bin/$program" --version)
    [ "$(head -n1 <<<"$out")" = "$program $version" ] || fail "$program --version printed: $out"
done

if [ "$failures" -ne 0 ]; then
    echo "package test: $failures failed" >&2
    exit 1
fi
echo "package test: $(basename "$deb") is sound"
