#!/usr/bin/env bash
# The include rules of the house (docs/DESIGN.md), read from the sources:
#   - nothing under app/ includes an engine header other than the public ones;
#   - no window folder includes another window folder, and the rooms below the windows
#     include none;
#   - the arrows point one way: the engine includes nothing of app/, the platform nothing of
#     the engine or of app/;
#   - the engine, the platform's core, the double and the rooms the headless tools are built
#     on include no Qt header (nor a header of platform/qt).
# Quoted includes are taken relative to the including file when such a file exists there,
# else from the checkout's root, as the build finds them. Every broken rule is named with
# its file and line; the exit status is 1 if there was one.
#
# usage: layering_test.sh [ROOT]   (default: the checkout this script lies in)
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"

# The window folders under app/, present and to come. A new window's folder is covered once
# its name is here.
WINDOW_FOLDERS=(mainwin hand create printwin)

# The engine's public headers; every other file under engine/ is the engine's own.
ENGINE_PUBLIC=(engine/kvordll.h engine/solver/solver.h engine/board_types.h engine/truth/truth.h
  engine/board_geometry.h engine/registered_board.h)

# Where no Qt may be: the solving code, and everything the headless programs link.
NO_QT=(engine platform/raster platform/text platform/services.h platform/services.cpp
  platform/surface_printer.h platform/surface_printer.cpp platform/testing app/common app/files
  app/solve app/generate app/print app/create/canvas.h app/create/canvas.cpp)

failures=0
scanned=0

fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

for h in "${ENGINE_PUBLIC[@]}"; do
  [ -f "$h" ] || fail "layering: the public engine header $h is gone; update ENGINE_PUBLIC"
done

# sources <path>...: the C++ sources under each path (a folder or a file).
sources() {
  local p
  for p in "$@"; do
    [ -e "$p" ] && find "$p" -type f \( -name '*.cpp' -o -name '*.h' \)
  done | sort
}

# includes <file>: "line<TAB>quoted|angle<TAB>target" for each #include; a quoted target is
# resolved to its path from the root.
includes() {
  local file=$1 dir entry line text kind target
  local pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
  dir=$(dirname "$file")
  while IFS= read -r entry; do
    line=${entry%%:*}
    text=${entry#*:}
    [[ "$text" =~ $pattern ]] || continue
    target=${BASH_REMATCH[2]}
    if [ "${BASH_REMATCH[1]}" = '"' ]; then
      kind=quoted
      [ -e "$dir/$target" ] && target=$(realpath -m --relative-to="$root" "$dir/$target")
    else
      kind=angle
    fi
    printf '%s\t%s\t%s\n' "$line" "$kind" "$target"
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
}

is_public_engine_header() {
  local h
  for h in "${ENGINE_PUBLIC[@]}"; do [ "$1" = "$h" ] && return 0; done
  return 1
}

# window_of <path>: the window folder a path lies in, or nothing.
window_of() {
  local w
  for w in "${WINDOW_FOLDERS[@]}"; do
    case "$1" in app/"$w"/*) echo "$w"; return ;; esac
  done
}

# --- app/: public engine headers only; windows apart; shared rooms below the windows ---
while read -r file; do
  scanned=$((scanned + 1))
  own=$(window_of "$file")
  while IFS=$'\t' read -r line kind target; do
    [ "$kind" = quoted ] || continue
    case "$target" in
      engine/*)
        is_public_engine_header "$target" ||
          fail "$file:$line: includes $target, which is the engine's own (app/ takes only the public engine headers)"
        ;;
    esac
    other=$(window_of "$target")
    [ -n "$other" ] || continue
    if [ -n "$own" ] && [ "$other" != "$own" ]; then
      fail "$file:$line: includes $target; no window folder includes another"
    elif [ -z "$own" ] && [ "$file" != app/main.cpp ] && [ "$file" != app/wiring.h ]; then
      fail "$file:$line: includes $target; the rooms below the windows include no window folder"
    fi
  done < <(includes "$file")
done < <(sources app)

# --- one way: app -> engine -> platform ---
while read -r file; do
  scanned=$((scanned + 1))
  case "$file" in engine/*) below=engine ;; *) below=platform ;; esac
  while IFS=$'\t' read -r line kind target; do
    [ "$kind" = quoted ] || continue
    case "$below:$target" in
      engine:app/* | platform:app/* | platform:engine/*)
        fail "$file:$line: includes $target; the $below includes nothing of the layers above it"
        ;;
    esac
  done < <(includes "$file")
done < <(sources engine platform)

# --- no Qt ---
while read -r file; do
  scanned=$((scanned + 1))
  while IFS=$'\t' read -r line kind target; do
    if { [ "$kind" = angle ] && [[ "$target" =~ ^Q[A-Za-z0-9_]*(/|$) ]]; } ||
      { [ "$kind" = quoted ] && [[ "$target" == platform/qt/* ]]; }; then
      fail "$file:$line: includes $target; this room includes no Qt header"
    fi
  done < <(includes "$file")
done < <(sources "${NO_QT[@]}")

if [ "$scanned" -eq 0 ]; then
  echo "layering: no sources found under $root" >&2
  exit 1
fi
if [ "$failures" -ne 0 ]; then
  echo "layering: $failures include(s) break the rules of docs/DESIGN.md" >&2
  exit 1
fi
echo "layering: $scanned sources keep the include rules"
