#!/usr/bin/env bash
# Runs two kvorsolve binaries over every puzzle file of a folder and diffs their whole
# output (result, grid, report; --ms 0 makes the times equal) with --double and with
# --no-double, each in the cached and the plain form; also checks that the second
# binary's plain form prints what its cached form prints.
#
#   tools/compare_kvorsolve.sh [-j JOBS] [--no-plain] OLD_KVORSOLVE NEW_KVORSOLVE DIR
#
# Prints one line per difference and a summary; the exit status is 1 when any output
# differs. JOBS (default 4) files are solved at a time.
set -euo pipefail

jobs=4
plain=1
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs=$2; shift 2 ;;
    --no-plain) plain=0; shift ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { sed -n '7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
dir=$3
for b in "$old" "$new"; do
  [ -x "$b" ] || { echo "compare_kvorsolve: $b is not a program" >&2; exit 2; }
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

sets=("--double" "--no-double")
[ "$plain" = 1 ] && sets+=("--double --plain" "--no-double --plain")

# One file: every option set with both binaries, each output in its own file.
run_one() {
  local f=$1 name set tag
  name=$(basename "$f")
  for set in "${sets[@]}"; do
    tag=${set// /}
    # shellcheck disable=SC2086
    "$old" --ms 0 --report $set "$f" > "$out/$name.$tag.old" 2>&1 || true
    # shellcheck disable=SC2086
    "$new" --ms 0 --report $set "$f" > "$out/$name.$tag.new" 2>&1 || true
  done
}
export -f run_one
export old new out
export SETS_TEXT
SETS_TEXT=$(printf '%s\n' "${sets[@]}")

find "$dir" -maxdepth 1 -type f | sort > "$out/files"
count=$(grep -c . "$out/files" || true)
[ "$count" -gt 0 ] || { echo "compare_kvorsolve: no files in $dir" >&2; exit 2; }
xargs -d '\n' -P "$jobs" -n 1 bash -c 'mapfile -t sets <<< "$SETS_TEXT"; run_one "$1"' _ \
  < "$out/files"

differ=0
compared=0
while IFS= read -r f; do
  name=$(basename "$f")
  for set in "${sets[@]}"; do
    tag=${set// /}
    compared=$((compared + 1))
    if ! cmp -s "$out/$name.$tag.old" "$out/$name.$tag.new"; then
      echo "differs: $name $set"
      differ=$((differ + 1))
    fi
  done
  if [ "$plain" = 1 ]; then
    for mode in --double --no-double; do
      compared=$((compared + 1))
      if ! cmp -s "$out/$name.$mode.new" "$out/$name.$mode--plain.new"; then
        echo "plain differs: $name $mode"
        differ=$((differ + 1))
      fi
    done
  fi
done < "$out/files"

echo "compare_kvorsolve: $count files, $compared comparisons, $differ differ"
[ "$differ" -eq 0 ]
