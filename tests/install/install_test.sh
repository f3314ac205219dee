#!/usr/bin/env bash
# An install as a user makes it and its removal with kvordel: `cmake --install` into a
# temporary prefix, the files it puts down, the desktop entry, the file types, the installed
# kvorsolve solving a puzzle, then kvordel's removal without its window, with settings in a
# temporary home: exactly the installed files and the settings go, files put beside them by
# hand and the desktop's databases stay, and the databases forget the program's types; a
# tampered manifest or a folder made a link reaches nothing outside the install.
#
# usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
home=$work/home
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# files <folder>: every file and link under the folder, relative to it, sorted.
files() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }

# The desktop's databases that the install and kvordel rebuild; not installed files.
not_database() {
  awk '!(/^share\/mime\// && !/^share\/mime\/packages\//) && $0 != "share/applications/mimeinfo.cache"'
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install"; }

# --- the file list -----------------------------------------------------------------------
expected=(
  bin/kvor32 bin/kvordel bin/kvorsolve
  lib/kvor/kvor.html lib/kvor/kvor.manifest lib/kvor/kvor32 lib/kvor/kvordel
  lib/kvor/kvorsolve lib/kvor/libkvordll.so lib/kvor/libkvorplatform.so
  share/applications/kvor.desktop share/mime/packages/kvor.xml
  share/icons/hicolor/scalable/apps/kvor.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x$size/apps/kvor.png")
done
# The puzzles that come with the program, as the build wrote them.
while read -r f; do expected+=("share/kvor/puzzles/$f"); done < <(files "$build/share/kvor/puzzles")
[ ${#expected[@]} -gt 80 ] || fail "the build wrote no puzzles"
# And its sounds, one a scene and the beep's stand-in.
sounds=$(files "$build/share/kvor/sounds")
[ "$(wc -l <<<"$sounds")" -eq 11 ] || fail "the build wrote no sounds"
while read -r f; do expected+=("share/kvor/sounds/$f"); done <<<"$sounds"
# Tools that join later are installed the same way.
for tool in kvorconvert; do
  [ -e "$build/bin/$tool" ] && expected+=("bin/$tool" "lib/kvor/$tool")
done
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/expected"
files "$prefix" | not_database >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "installed files differ"
# kvor.manifest lists them all, itself included; kvordel removes what it lists.
tail -n +3 "$prefix/lib/kvor/kvor.manifest" | LC_ALL=C sort | diff -u "$work/expected" - ||
  fail "the manifest does not list what was installed"
for p in kvor32 kvorsolve kvordel; do
  [ "$(readlink -f "$prefix/bin/$p")" = "$(readlink -f "$prefix/lib/kvor/$p")" ] ||
    fail "bin/$p does not lead to the program"
done

# --- the desktop entry and the file types ------------------------------------------------
desktop=$prefix/share/applications/kvor.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Exec=$prefix/lib/kvor/kvor32 %f" "$desktop" || fail "Exec does not name the program"
grep -qx 'MimeType=application/x-kvor-puzzle;application/x-kvor-group;text/x-nonogram;application/xml;' \
  "$desktop" || fail "MimeType"
# The shared XML type is opened, not redefined, and no default application is claimed.
! grep -q 'type="application/xml"' "$prefix/share/mime/packages/kvor.xml" ||
  fail "the file types redefine application/xml"
if command -v update-mime-database >/dev/null; then
  # The database built at install time knows both types by extension and by first line.
  for t in puzzle group; do
    grep -q "application/x-kvor-$t:\*\.k" "$prefix/share/mime/globs2" || fail "no glob for $t"
  done
  grep -aq 'KVOR PUZZLE HEADER' "$prefix/share/mime/magic" || fail "no magic for puzzles"
  grep -aq 'KVOR GROUP HEADER' "$prefix/share/mime/magic" || fail "no magic for groups"
  # As a file manager sees them: by extension in either case, and by first line alone.
  if command -v gio >/dev/null; then
    mkdir "$work/typed"
    cp "$source/tests/install/puzzle.kvr" "$work/typed/OLD.KVR"
    cp "$source/tests/install/puzzle.kvr" "$work/typed/puzzle"
    printf 'KVOR GROUP HEADER\r\n' >"$work/typed/group.dat"
    echo >"$work/typed/new.kgr"
    printf 'title "a"\nwidth 1\nheight 1\nrows\n1\ncolumns\n1\n' >"$work/typed/A.NON"
    printf '<?xml version="1.0"?>\n<puzzleset/>\n' >"$work/typed/set.xml"
    for f in OLD.KVR:application/x-kvor-puzzle puzzle:application/x-kvor-puzzle \
      group.dat:application/x-kvor-group new.kgr:application/x-kvor-group \
      A.NON:text/x-nonogram set.xml:application/xml; do
      type=$(XDG_DATA_DIRS="$prefix/share:/usr/share" gio info -a standard::content-type \
        "$work/typed/${f%%:*}" | sed -n 's/^ *standard::content-type: //p')
      [ "$type" = "${f#*:}" ] || fail "${f%%:*} is typed $type"
    done
  fi
fi

# --- the installed kvorsolve, through its link in bin/ ----------------------------------
# It solves a shipped puzzle too.
"$prefix/bin/kvorsolve" "$prefix/share/kvor/puzzles/mini001.kvr" | grep -qx 'result: solved' ||
  fail "kvorsolve does not solve the first shipped puzzle"
"$prefix/bin/kvorsolve" "$source/tests/install/puzzle.kvr" >"$work/solved" ||
  fail "kvorsolve failed"
sed -n '/^grid:$/,$p' "$work/solved" | diff -u - <(printf 'grid:\n#.#.#\n####.\n#####\n...#.\n#.##.\n') ||
  fail "kvorsolve's grid"

# --- kvordel -----------------------------------------------------------------------------
mkdir -p "$home/.config/Kvor" "$home/.config/other"
printf '[Menu]\nSize= 12\n' >"$home/.config/Kvor/Kvor.ini"
echo keep >"$home/.config/other/other.ini"
echo mine >"$prefix/lib/kvor/notes.txt"
echo mine >"$prefix/share/applications/other.desktop"
before=$(files "$prefix")

# Cancelled: only the question, nothing touched.
"$prefix/bin/kvordel" --answer cancel >"$work/cancel.out" || fail "kvordel cancelled: status $?"
diff -u <(echo '[exclamation] 最終確認: アンインストールを開始します') "$work/cancel.out" ||
  fail "the cancelled run's messages"
[ "$(files "$prefix")" = "$before" ] || fail "a cancelled run removed something"
[ -f "$home/.config/Kvor/Kvor.ini" ] || fail "a cancelled run removed the settings"

# Confirmed, through its link in bin/.
"$prefix/bin/kvordel" --answer ok >"$work/ok.out" || fail "kvordel: status $?"
diff -u - "$work/ok.out" <<'EOF' || fail "the removal's messages"
[exclamation] 最終確認: アンインストールを開始します
[information] 削除成功: 「ヌボラ」の削除が終わりました。
  再起動の必要はありません
EOF
files "$prefix" | not_database >"$work/left"
diff -u <(printf 'lib/kvor/notes.txt\nshare/applications/other.desktop\n') "$work/left" ||
  fail "kvordel left installed files or removed others"
[ ! -e "$prefix/share/kvor" ] || fail "kvordel left the puzzles' and sounds' folder"
[ ! -e "$home/.config/Kvor" ] || fail "the settings are still there"
[ -f "$home/.config/other/other.ini" ] || fail "another program's settings went"
if [ -f "$prefix/share/mime/globs2" ]; then
  ! grep -q kvor "$prefix/share/mime/globs2" || fail "the MIME database still knows the types"
fi
if [ -f "$prefix/share/applications/mimeinfo.cache" ]; then
  ! grep -q kvor "$prefix/share/applications/mimeinfo.cache" ||
    fail "the desktop database still names the entry"
fi

# --- hostile manifests and links ---------------------------------------------------------
# A fresh install for each case, its manifest or folders tampered with: nothing outside what
# the install wrote goes, and the run ends with a failure status.
cmake --install "$build" --prefix "$work/pristine" >"$work/install2.log" 2>&1 ||
  { cat "$work/install2.log" >&2; fail "cmake --install (a second prefix)"; }
outside=$work/outside
# hostile <case> <expected status>: kvordel through its link in bin/ of the case's prefix;
# the files under $outside must all stay.
hostile() {
  local status=0
  "$work/$1/bin/kvordel" --answer ok >"$work/$1.out" 2>&1 || status=$?
  [ "$status" = "$2" ] || { cat "$work/$1.out" >&2; fail "$1: status $status, not $2"; }
  [ "$(files "$outside")" = "$(cat "$work/outside.list")" ] || fail "$1 removed a file outside"
}
fresh() {
  rm -rf "$outside" "$work/$1"
  mkdir -p "$outside/apps"
  echo victim >"$outside/victim.txt"
  cp -a "$work/pristine" "$work/$1"
  mkdir -p "$home/.config/Kvor"
  echo >"$home/.config/Kvor/Kvor.ini"
}
# The folder line widened to the whole file system, an entry naming a file outside.
fresh widened
c=$work/widened
printf 'kvor install manifest 1\nfolder %s\n%s\n%s\n' "${c#/}/lib/kvor" \
  "${c#/}/lib/kvor/kvordel" "${outside#/}/victim.txt" >"$c/lib/kvor/kvor.manifest"
files "$outside" >"$work/outside.list"
hostile widened 2
[ -f "$c/lib/kvor/kvor32" ] || fail "a refused manifest removed the program"
# A folder no install writes, a link to a folder outside.
fresh linked
c=$work/linked
ln -s "$outside" "$c/share/evil"
echo share/evil/victim.txt >>"$c/lib/kvor/kvor.manifest"
files "$outside" >"$work/outside.list"
hostile linked 2
# A folder the install writes, made a link to one outside holding the same name.
fresh diverted
c=$work/diverted
rmdir "$outside/apps"
mv "$c/share/applications" "$outside/apps"
ln -s "$outside/apps" "$c/share/applications"
files "$outside" >"$work/outside.list"
hostile diverted 1
grep -qx "\[critical\] 削除失敗: $c/share/applications/kvor.desktopの削除に失敗しました" \
  "$work/diverted.out" || fail "the link on the way was not reported"
[ ! -e "$c/lib/kvor/kvor32" ] || fail "the rest was not removed"

# --- a folder without an install ---------------------------------------------------------
# A copy of kvordel beside a program and an engine that no install put there: refused, and
# they stay.
mkdir "$work/copy"
cp "$build/bin/kvordel" "$work/copy/"
touch "$work/copy/kvor32" "$work/copy/libkvordll.so"
status=0
"$work/copy/kvordel" --answer ok >"$work/copy.out" 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "a copy elsewhere ran: status $status"
grep -q '^\[critical\] 「ヌボラ」 ｱﾝｲﾝｽﾄｰﾙﾏﾈｰｼﾞｬ: ' "$work/copy.out" ||
  fail "the refusal's message"
[ "$(files "$work/copy")" = "$(printf 'kvor32\nkvordel\nlibkvordll.so')" ] ||
  fail "a refused run removed something"
echo "install: all checks passed"
