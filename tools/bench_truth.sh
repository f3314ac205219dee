#!/usr/bin/env bash
# Benchmark of the complete search beside the computer run: generates the corpus of
# kvorgen --corpus and random pictures of every size from 5 to 180 (densities .5, .6 and
# .7, two each) into a temporary folder, runs kvorsolve --truth on every file and prints,
# per size, the run's results, the search's verdicts, the median and the longest time of
# each and the peak memory of the process (/usr/bin/time, Debian package "time").
#
#   tools/bench_truth.sh [-B BUILD_DIR] [--truth-ms N] [--keep DIR]
#
# BUILD_DIR defaults to build; N, the search's budget a file, to 10000 ms. With --keep DIR
# the puzzles and the outputs stay in DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
keep=""
budget=10000
while [ $# -gt 0 ]; do
  case "$1" in
    -B) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --truth-ms) budget=$2; shift 2 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench_truth: unknown option '$1'" >&2; exit 2 ;;
  esac
done
bin=$build/bin
for tool in kvorgen kvorsolve; do
  [ -x "$bin/$tool" ] || { echo "bench_truth: $bin/$tool not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "bench_truth: /usr/bin/time missing (package time)" >&2; exit 2; }

if [ -n "$keep" ]; then
  dir=$keep
  mkdir -p "$dir"
else
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
"$bin/kvorgen" --corpus "$dir"
for side in 5 10 15 20 25 30 40 50 75 100 150 180; do
  for density in 50 60 70; do
    for k in 0 1; do
      "$bin/kvorgen" "$(printf '%s/p%03d-%02d-%d.kvr' "$dir" "$side" "$density" "$k")" \
        "$side" "$side" "0.$density" "$((7000 + 100 * side + density + k))"
    done
  done
done

# One row per file: side, run's ms, run's result, verdict, search's ms, peak memory in KB.
rows=$dir/rows.txt
: > "$rows"
for f in "$dir"/[rp]*.kvr; do
  name=$(basename "$f" .kvr)  # rSSS-DD-K or pSSS-DD-K
  /usr/bin/time -f "%M" -o "$dir/$name.rss" \
    "$bin/kvorsolve" --truth --truth-ms "$budget" "$f" > "$dir/$name.out"
  field() { sed -n "s/^$1: //p" "$dir/$name.out"; }
  echo "$((10#${name:1:3})) $(field ms) $(field result) $(field truth) $(field truth-ms)" \
    "$(tail -n 1 "$dir/$name.rss")" >> "$rows"
done

echo "kvorsolve --truth --truth-ms $budget: $(grep -c . "$rows") files"
printf '%5s %5s %9s %7s %9s %8s %8s  %-28s %s\n' size files "run med" "run max" \
  "truth med" "truth max" "peak KB" "run results" "truth verdicts"
sort -n -k1,1 "$rows" | awk '
  function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
  function counts(c,   k, text) {
    text = ""
    for (k in c) text = text (text ? ", " : "") c[k] " " k
    return text
  }
  function flush(   i, j, t) {
    if (n == 0) return
    # Insertion sort of both time columns; the groups are small.
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && run[j] < run[j - 1]; --j) { t = run[j]; run[j] = run[j - 1]; run[j - 1] = t }
    for (i = 2; i <= n; ++i)
      for (j = i; j > 1 && tr[j] < tr[j - 1]; --j) { t = tr[j]; tr[j] = tr[j - 1]; tr[j - 1] = t }
    printf "%5d %5d %9.0f %7d %9.0f %8d %8d  %-28s %s\n", side, n, median(run, n), run[n],
      median(tr, n), tr[n], rss, counts(results), counts(verdicts)
  }
  $1 != side { flush(); side = $1; n = 0; rss = 0; delete results; delete verdicts }
  { ++n; run[n] = $2; results[$3]++; verdicts[$4]++; tr[n] = $5; if ($6 > rss) rss = $6 }
  END { flush() }'
