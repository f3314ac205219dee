#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` makes it from the build: its files under /usr (the
# uninstaller not among them), the desktop entry naming /usr, and its dependencies: the Qt
# libraries the programs link and a Japanese font. Skipped (77) without Debian's tools.
#
# usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
debs=("$work"/*.deb)
[ ${#debs[@]} = 1 ] || fail "expected one package, got ${#debs[@]}"
deb=${debs[0]}

expected=(
  usr/bin/kvor32 usr/bin/kvorsolve
  usr/lib/kvor/kvor.html usr/lib/kvor/kvor32 usr/lib/kvor/kvorsolve
  usr/lib/kvor/libkvordll.so usr/lib/kvor/libkvorplatform.so
  usr/share/applications/kvor.desktop usr/share/mime/packages/kvor.xml
  usr/share/icons/hicolor/scalable/apps/kvor.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/kvor.png")
done
while read -r f; do expected+=("usr/share/kvor/puzzles/$f"); done < <(
  cd "$build/share/kvor/puzzles" && find . -type f -printf '%P\n')
while read -r f; do expected+=("usr/share/kvor/sounds/$f"); done < <(
  cd "$build/share/kvor/sounds" && find . -type f -printf '%P\n')
for tool in kvorconvert; do
  [ -e "$build/bin/$tool" ] && expected+=("usr/bin/$tool" "usr/lib/kvor/$tool")
done
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '/$' | LC_ALL=C sort \
  >"$work/listed"
diff -u <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) "$work/listed" ||
  fail "the package's files differ"

dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/kvor.desktop \
  | grep -qx 'Exec=/usr/lib/kvor/kvor32 %f' || fail "the desktop entry does not name /usr"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/kvor.desktop \
  | grep -q '^MimeType=.*text/x-nonogram;application/xml;' ||
  fail "the desktop entry does not open NON and XML files"

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libqt6gui6 libqt6core6 libqt6multimedia6 libqt6printsupport6 \
  libwmf-0.2-7 'fonts-ipafont-gothic' qt6-image-formats-plugins; do
  [[ "$depends" == *"$need"* ]] || fail "Depends lacks $need: $depends"
done
echo "package: all checks passed"
