#!/usr/bin/env bash
# Times two kvorsolve binaries side by side over the puzzle files of a folder and prints,
# per board side (the larger of width and height), the summed solving time of each (the
# "ms:" line: line loop and search, start-up excluded) and their ratio, then the totals
# and the whole-process time of a 1 x 1 puzzle, the start-up.
#
#   tools/bench_ratio.sh [-r RUNS] [--no-double] OLD_KVORSOLVE NEW_KVORSOLVE DIR
#
# Each file is solved by the old and the new binary in turn, RUNS times (default 3), and
# the smallest time of each is kept, so a drift of the machine's speed hits both alike.
# Needs kvorgen beside NEW_KVORSOLVE for the 1 x 1 puzzle and /usr/bin/time.
set -euo pipefail

runs=3
mode=--double
while [ $# -gt 0 ]; do
  case "$1" in
    -r) runs=$2; shift 2 ;;
    --no-double) mode=--no-double; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { sed -n '7p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
old=$1
new=$2
dir=$3
for b in "$old" "$new"; do
  [ -x "$b" ] || { echo "bench_ratio: $b is not a program" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "bench_ratio: /usr/bin/time missing (package time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The solving time of one run.
ms_of() { "$1" "$mode" "$2" | sed -n 's/^ms: //p'; }

# One row per file: side, smallest old ms, smallest new ms.
rows=$work/rows
: > "$rows"
count=0
for f in "$dir"/*; do
  [ -f "$f" ] || continue
  size=$("$new" "$mode" "$f" | sed -n 's/^size: //p')
  [ -n "$size" ] || continue
  set -- $size
  side=$(( $1 > $2 ? $1 : $2 ))
  bestOld="" bestNew=""
  for ((k = 0; k < runs; k++)); do
    a=$(ms_of "$old" "$f")
    b=$(ms_of "$new" "$f")
    if [ -z "$bestOld" ] || [ "$a" -lt "$bestOld" ]; then bestOld=$a; fi
    if [ -z "$bestNew" ] || [ "$b" -lt "$bestNew" ]; then bestNew=$b; fi
  done
  echo "$side $bestOld $bestNew" >> "$rows"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "bench_ratio: no puzzle files in $dir" >&2; exit 2; }

echo "kvorsolve $mode, $count files, the smallest of $runs runs each"
printf '%5s %6s %10s %10s %7s\n' side files "old ms" "new ms" ratio
sort -n -k1,1 "$rows" | awk '
  function flush() {
    if (n == 0) return
    printf "%5d %6d %10d %10d %7s\n", side, n, a, b, (b > 0 ? sprintf("%.2f", a / b) : "-")
  }
  $1 != side { flush(); side = $1; n = 0; a = 0; b = 0 }
  { n++; a += $2; b += $3; ta += $2; tb += $3 }
  END {
    flush()
    printf "%5s %6d %10d %10d %7s\n", "all", NR, ta, tb, (tb > 0 ? sprintf("%.2f", ta / tb) : "-")
  }'

# Start-up: the whole process on a 1 x 1 puzzle, the median of 21 runs.
gen=$(dirname "$new")/kvorgen
if [ -x "$gen" ]; then
  "$gen" "$work/one.kvr" 1 1 0.5 1 > /dev/null
  # Prints the median wall time in ms of 21 runs, then the page faults of one.
  startup() {
    local k
    for ((k = 0; k < 21; k++)); do
      { TIMEFORMAT=%3R; time "$1" "$work/one.kvr" > /dev/null; } 2>&1
    done | sort -n | sed -n 11p | awk '{ printf "%.1f ", $1 * 1000 }'
    /usr/bin/time -f "%R" -o "$work/t" "$1" "$work/one.kvr" > /dev/null
    cat "$work/t"
  }
  read -r so po <<< "$(startup "$old")"
  read -r sn pn <<< "$(startup "$new")"
  echo "1 x 1 start-up (median of 21 whole runs): old ${so} ms, ${po} page faults;" \
    "new ${sn} ms, ${pn} page faults"
fi
