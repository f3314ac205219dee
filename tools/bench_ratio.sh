#!/usr/bin/env bash
# Times two kvorsolve binaries side by side over the puzzle files of a folder and prints,
# per board side (the larger of width and height), the summed solving time of each (the
# "ms:" line: line loop and search, start-up excluded) and their ratio, then the totals
# and the whole-process time of a 1 x 1 puzzle, the start-up.
#
#   tools/bench_ratio.sh [-r RUNS] [--no-double] OLD_KVORSOLVE NEW_KVORSOLVE DIR
#   tools/bench_ratio.sh --peer [-j JOBS] [--truth-ms N] KVORSOLVE PBNSOLVE_SOURCE DIR
#
# Each file is solved by the old and the new binary in turn, RUNS times (default 3), and
# the smallest time of each is kept, so a drift of the machine's speed hits both alike.
# Needs kvorgen beside NEW_KVORSOLVE for the 1 x 1 puzzle and /usr/bin/time.
#
# --peer measures kvorsolve against pbnsolve instead: PBNSOLVE_SOURCE is the folder of a
# pbnsolve checkout (its src folder or the one above), built in a temporary folder of its
# own; every file of DIR that pbnsolve reads (.non, .xml, ...) is solved by `pbnsolve -b -u
# -t` (its processing time, killed after N/1000 s) and then by `kvorsolve --us --truth`
# (the rules' run and the complete solver, their processor times, the search's budget N ms,
# default 10000), JOBS files at a time (default 4), each file's two programs one after the
# other. Prints the load average, the ratio kvorsolve / pbnsolve by size (in total, per
# puzzle at the median and the 90th percentile) over the files either takes 1 ms or more
# and over all, the growth of the time with the side on boards pbnsolve calls "unique
# logical" and the rules solve without a trial, the verdicts they disagree on, what stays
# undecided (left out of the ratios), and the worst puzzles.
set -euo pipefail

# The tables of the rows one() writes (see peer below): for the rules and the complete
# solver, per side and in all, over the files where it or pbnsolve takes 1 ms or more,
# then over all files, leaving out those either leaves undecided.
peerTables() {
  local rows=$1
  # One line per solver, group and puzzle: solver, group, ratio, pbnsolve us, kvorsolve us.
  awk '
    function bin(side) {
      return side <= 10 ? "a 1-10" : side <= 20 ? "b 11-20" : side <= 30 ? "c 21-30" : \
        side <= 40 ? "d 31-40" : side <= 50 ? "e 41-50" : side <= 70 ? "f 51-70" : "g 71+"
    }
    function emit(solver, p, k) {
      if (p >= 1000 || k >= 1000) {
        print solver, bin($2), k / p, p, k, $1
        print solver, "y all>=1ms", k / p, p, k, $1
      }
      print solver, "z all", k / p, p, k, $1
    }
    # A file either leaves undecided counts in neither table: its time is the budget.
    $4 == "undecided" || $10 == "undecided" { next }
    {
      p = $3 < 1 ? 1 : $3
      emit("1rules", p, $6 < 1 ? 1 : $6)
      emit("2complete", p, $9 < 1 ? 1 : $9)
    }' "$rows" | sort -k1,1 -k2,3 -k4,4g > "$rows.ratios"
  awk '
    function flush(   mi, pi) {
      if (n == 0) return
      mi = int((n + 1) / 2); pi = int(0.9 * (n - 1)) + 1
      printf "%-9s %-10s %6d %10.1f %10.1f %6.2f %6.2f %6.2f %7.2f  %s\n", solver, group, n, \
        P / 1000, K / 1000, K / P, r[mi], r[pi], r[n], worst
    }
    BEGIN {
      printf "%-9s %-10s %6s %10s %10s %6s %6s %6s %7s  %s\n", "solver", "side", "files", \
        "pbn ms", "kvor ms", "total", "median", "p90", "worst", "(its file)"
    }
    {
      key = $1 " " $2 " " $3
      if (key != current) {
        flush(); current = key; n = 0; P = 0; K = 0
        solver = substr($1, 2); group = $3
      }
      r[++n] = $4; P += $5; K += $6; worst = $7
    }
    END { flush() }' "$rows.ratios"
  awk '
    {
      name = $1; side = $2; p = $3 < 1 ? 1 : $3; pv = $4; logical = $5
      k = $6 < 1 ? 1 : $6; res = $7; hairi = $8; tv = $10
      if (logical && res == "solved" && hairi == 0 && side >= 20) {
        ls++; x = log(side); sx += x; sxx += x * x
        sy1 += log(k); sxy1 += x * log(k); sy2 += log(p); sxy2 += x * log(p)
      }
      if (tv == "undecided") undecided = undecided " " name
      if (pv == "undecided") pundecided = pundecided " " name
      if (tv != pv && pv != "stalled" && pv != "undecided" && tv != "undecided") {
        nd++; differ = differ " " name " (pbnsolve " pv ", kvorsolve " tv ")"
      }
    }
    END {
      if (ls > 2) {
        d = ls * sxx - sx * sx
        printf "growth with the side (least squares of log time on log side) over %d boards of side 20 or more that pbnsolve solves by lines and the rules without a trial: rules side^%.2f, pbnsolve side^%.2f\n", \
          ls, (ls * sxy1 - sx * sy1) / d, (ls * sxy2 - sx * sy2) / d
      }
      printf "verdicts that differ: %d%s\n", nd, differ
      printf "undecided by the complete solver:%s\n", undecided ? undecided : " none"
      printf "undecided by pbnsolve:%s\n", pundecided ? pundecided : " none"
    }' "$rows"
}

# The side by side run against pbnsolve (--peer).
peer() {
  local jobs=4 budget=10000
  while [ $# -gt 0 ]; do
    case "$1" in
      -j) jobs=$2; shift 2 ;;
      --truth-ms) budget=$2; shift 2 ;;
      *) break ;;
    esac
  done
  [ $# -eq 3 ] || { sed -n '8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
  local kvor src dir
  kvor=$(realpath "$1")
  src=$2
  dir=$3
  [ -x "$kvor" ] || { echo "bench_ratio: $kvor is not a program" >&2; exit 2; }
  # A copy moved out of its build folder starts without its libraries: say so, rather than
  # count every puzzle as unreadable.
  "$kvor" --help > /dev/null 2>&1 || { echo "bench_ratio: $kvor does not start" >&2; exit 2; }
  [ -f "$src/pbnsolve.c" ] || src=$src/src
  [ -f "$src/pbnsolve.c" ] || { echo "bench_ratio: no pbnsolve source in $2" >&2; exit 2; }

  local work
  work=$(mktemp -d)
  # shellcheck disable=SC2064
  trap "rm -rf '$work'" EXIT
  mkdir "$work/pbn"
  cp -r "$src/." "$work/pbn/"
  rm -f "$work/pbn/"*.o "$work/pbn/pbnsolve"
  if ! make -C "$work/pbn" -j "$jobs" pbnsolve > "$work/make.log" 2>&1; then
    tail -n 20 "$work/make.log" >&2
    echo "bench_ratio: pbnsolve does not build" >&2
    exit 2
  fi

  # One file: name, side, pbnsolve us and verdict, the rules' us, result and trial cells,
  # the complete solver's us and verdict.
  one() {
    local f=$1 pout kout side pus pv logical kus kres khairi tus tv
    # pbnsolve's own CPU limit (-x) zeroes its processing time: the limit is the wall's.
    pout=$(timeout -s KILL "$(((budget + 999) / 1000))" "$PBN" -b -u -t "$f" 2> /dev/null || true)
    kout=$("$KVOR" --us --truth --truth-ms "$budget" "$f" 2> /dev/null || true)
    side=$(sed -n 's/^size: //p' <<< "$kout" | awk '{ print ($1 > $2 ? $1 : $2) }')
    [ -n "$side" ] || return 0
    pus=$(sed -n 's/^Processing Time: \([0-9.]*\).*/\1/p' <<< "$pout" |
      awk '{ printf "%d", $1 * 1000000 }')
    pv=$(grep -m 1 -x -E '(trivial )?(unique( logical| depth-[0-9]+)?|multiple|solvable|contradiction|contradition|stalled)' <<< "$pout" || true)
    logical=0
    case "$pv" in
      *"unique logical") logical=1; pv=unique ;;
      *unique*) pv=unique ;;
      contradi*) pv=none ;;
      multiple|stalled|solvable) ;;
      *) pv=undecided ;;
    esac
    if [ "$pv" = undecided ] || [ -z "$pus" ]; then
      pv=undecided
      pus=$((budget * 1000))
    fi
    kus=$(sed -n 's/^us: //p' <<< "$kout")
    kres=$(sed -n 's/^result: //p' <<< "$kout")
    khairi=$(sed -n 's/^hairi: //p' <<< "$kout")
    tus=$(sed -n 's/^truth-us: //p' <<< "$kout")
    tv=$(sed -n 's/^truth: //p' <<< "$kout")
    echo "$(basename "$f") $side $pus $pv $logical ${kus:-0} ${kres:-error} ${khairi:-0}" \
      "${tus:-0} ${tv:-error}"
  }
  export -f one
  export PBN=$work/pbn/pbnsolve KVOR=$kvor budget

  local load
  load=$(cut -d ' ' -f 1-3 /proc/loadavg)
  find "$dir" -maxdepth 1 -type f \( -name '*.non' -o -name '*.xml' -o -name '*.nin' \
    -o -name '*.pbn' -o -name '*.cwd' -o -name '*.g' -o -name '*.mk' \) | sort |
    xargs -d '\n' -P "$jobs" -n 1 bash -c 'one "$1"' _ > "$work/rows"
  local count
  count=$(grep -c . "$work/rows" || true)
  [ "$count" -gt 0 ] || { echo "bench_ratio: no puzzle files in $dir" >&2; exit 2; }

  echo "kvorsolve against pbnsolve -b -u -t, $count files, $jobs at a time, budget $budget ms;" \
    "load average $load before, $(cut -d ' ' -f 1-3 /proc/loadavg) after"
  echo "ratio = kvorsolve's processor time / pbnsolve's processing time; 'rules' the run" \
    "(--double), 'complete' --truth; times below 1 us count as 1 us"
  peerTables "$work/rows"
  [ -z "${BENCH_ROWS:-}" ] || cp "$work/rows" "$BENCH_ROWS"
}

runs=3
mode=--double
while [ $# -gt 0 ]; do
  case "$1" in
    -r) runs=$2; shift 2 ;;
    --no-double) mode=--no-double; shift ;;
    --peer) shift; peer "$@"; exit 0 ;;
    -h|--help) sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
[ $# -eq 3 ] || { sed -n '7,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
old=$1
new=$2
dir=$3
for b in "$old" "$new"; do
  [ -x "$b" ] || { echo "bench_ratio: $b is not a program" >&2; exit 2; }
  "$b" --help > /dev/null 2>&1 || { echo "bench_ratio: $b does not start" >&2; exit 2; }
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
