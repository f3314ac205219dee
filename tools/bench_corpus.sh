#!/usr/bin/env bash
# Benchmark of the computer run: generates the corpus of random pictures (sizes 10 to 180,
# kvorgen --corpus) into a temporary folder, solves every file with kvorsolve and prints,
# per size, the median and the longest time of the line loop and search and the peak
# memory of the process (/usr/bin/time, Debian package "time").
#
#   tools/bench_corpus.sh [-B BUILD_DIR] [kvorsolve options, e.g. --plain or --no-double]
#
# BUILD_DIR defaults to build. With --keep DIR the corpus and the outputs stay in DIR.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
keep=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -B) build=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) args+=("$1"); shift ;;
  esac
done
bin=$build/bin
for tool in kvorgen kvorsolve; do
  [ -x "$bin/$tool" ] || { echo "bench_corpus: $bin/$tool not built" >&2; exit 2; }
done
[ -x /usr/bin/time ] || { echo "bench_corpus: /usr/bin/time missing (package time)" >&2; exit 2; }

if [ -n "$keep" ]; then
  dir=$keep
  mkdir -p "$dir"
else
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' EXIT
fi
"$bin/kvorgen" --corpus "$dir"

# One row per file: side, density in %, ms of the run, peak memory in KB, result.
rows=$dir/rows.txt
: > "$rows"
for f in "$dir"/r*.kvr; do
  name=$(basename "$f" .kvr)  # rSSS-DD-K
  /usr/bin/time -f "%M" -o "$dir/$name.rss" "$bin/kvorsolve" ${args[@]+"${args[@]}"} "$f" \
    > "$dir/$name.out"
  ms=$(sed -n 's/^ms: //p' "$dir/$name.out")
  result=$(sed -n 's/^result: //p' "$dir/$name.out")
  echo "$((10#${name:1:3})) $((10#${name:5:2})) $ms $(tail -n 1 "$dir/$name.rss") $result" >> "$rows"
done

echo "kvorsolve ${args[*]:-(default options)}: $(grep -c . "$rows") files"
printf '%5s %8s %5s %10s %8s %8s  %s\n' size density files "median ms" "max ms" "peak KB" results
sort -n -k1,1 -k2,2 -k3,3 "$rows" | awk '
  function flush(   r, text) {
    if (n == 0) return
    median = n % 2 ? ms[(n + 1) / 2] : (ms[n / 2] + ms[n / 2 + 1]) / 2
    text = ""
    for (r in count) text = text (text ? ", " : "") count[r] " " r
    printf "%5d %8.2f %5d %10.0f %8d %8d  %s\n", side, density / 100, n, median, ms[n], rss, text
  }
  $1 != side || $2 != density { flush(); side = $1; density = $2; n = 0; rss = 0; delete count }
  { ms[++n] = $3; if ($4 > rss) rss = $4; count[$5]++ }
  END { flush() }'
