#!/usr/bin/env bash
# One entry point for a fresh Debian machine:
#   ./build.sh run    install what is missing, build the program (not the tests), start it
#   ./build.sh test   install what is missing, check the sources' layout, build, run every
#                     test (plain and sanitized), then fuzz every file reader for a minute
# JOBS=N limits the parallel build, test and fuzz jobs to N (default: the processor count).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n qt6-image-formats-plugins libgl-dev
  libxcb1-dev libwmf-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-ipafont-gothic fonts-dejavu-core
  xvfb xauth time poppler-utils
  desktop-file-utils shared-mime-info libglib2.0-bin dpkg-dev openbox
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs=${JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0*) echo "JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac

build() {  # build <dir> [cmake args...]: everything
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

# fuzz <seconds>: every reader's fuzz target (tests/fuzz/fuzz_*.cpp, built with clang), each
# for <seconds> from the seeds tests/fuzz/make_seeds.sh writes, on inputs up to the length
# its source names on a line "// max_len: N" (its format's largest file). A crash, a hang
# (10 s on one input), a leak or a sanitizer report fails the run; its log and the input
# that caused it are left in build-fuzz/findings.
fuzz() {
  local seconds=$1 dir=build-fuzz t
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DKVOR_FUZZ=ON -DKVOR_GUI=OFF \
    -DKVOR_BENCHMARKS=OFF >/dev/null
  local targets=() src
  local -A max_len
  for src in tests/fuzz/fuzz_*.cpp; do
    t=$(basename "$src" .cpp)
    targets+=("$t")
    max_len[$t]=$(sed -n 's|^// max_len: \([0-9][0-9]*\).*|\1|p' "$src")
    [ -n "${max_len[$t]}" ] || { echo "$src names no max_len" >&2; return 1; }
  done
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  rm -rf "$dir/corpus" "$dir/findings"
  mkdir -p "$dir/findings"
  tests/fuzz/make_seeds.sh "$dir/corpus"
  # As many at once as there are cores, so that no target is starved into a false hang.
  local failed=0 start t i
  for ((start = 0; start < ${#targets[@]}; start += jobs)); do
    local batch=("${targets[@]:start:jobs}") pids=()
    for t in "${batch[@]}"; do
      mkdir -p "$dir/corpus/${t#fuzz_}"
      "$dir/bin/$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 \
        -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$t-" "$dir/corpus/${t#fuzz_}" >"$dir/findings/$t.log" 2>&1 &
      pids+=($!)
    done
    for i in "${!batch[@]}"; do
      t=${batch[$i]}
      if wait "${pids[$i]}"; then
        echo "$t: $(grep -E '^#[0-9]+' "$dir/findings/$t.log" | tail -n 1)"
      else
        echo "$t: FAILED" >&2
        tail -n 60 "$dir/findings/$t.log" >&2
        failed=1
      fi
    done
  done
  return $failed
}

# Every C++ source in the checkout as .clang-format lays it out; the files that differ are
# named, with clang-format's own account of each difference.
check_format() {
  local files report
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
  report=$(mktemp)
  if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
    head -n 40 "$report" >&2
    rm -f "$report"
    echo "format: run clang-format -i on the files above" >&2
    return 1
  fi
  rm -f "$report"
}

case "${1:-}" in
  run)
    install_packages
    # Only the program: kvor32, the engine and platform libraries it loads, the help
    # document beside it (copied when the build is configured), the puzzles that come with
    # it (build/share/kvor/puzzles, which its open dialog offers) and its sounds
    # (build/share/kvor/sounds, which the sound dialog lists).
    cmake -S . -B build -G Ninja >/dev/null
    cmake --build build -j "$jobs" --target kvor32 kvordll kvorplatform kvor_puzzles kvor_sounds
    [ -f build/bin/kvor.html ] || { echo "build/bin/kvor.html is missing" >&2; exit 1; }
    echo "starting build/bin/kvor32"
    exec ./build/bin/kvor32
    ;;
  test)
    install_packages
    check_format
    build build
    (cd build && ctest --output-on-failure -j "$jobs")
    # Everything, the windows too, once more under AddressSanitizer and UBSan.
    build build-asan -DKVOR_SANITIZE=ON -DKVOR_GUI=ON -DKVOR_BENCHMARKS=OFF
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest --output-on-failure -j "$jobs")
    # A minute of fuzzing for every file reader, all at once.
    fuzz 60
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
