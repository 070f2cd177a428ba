#!/usr/bin/env bash
# Builds and runs the benchmarks. Each prints its figures against a baseline measured in the same
# run, and exits non-zero when its goal is not met.
#
#   bash scripts/bench.sh
#
# Everything past the install runs in a network namespace of its own that has only loopback, so a
# benchmark that touches the network reaches nothing but 127.0.0.0/8, and names not in the hosts
# file are looked up on loopback.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# shellcheck source=netns.sh
source "$root/scripts/netns.sh"
rs_netns_enter "${BASH_SOURCE[0]}" "$@"

# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
build_root="${RAVELSTONE_BUILD:-$root/build}"
status=0
say() { printf '\n== %s\n' "$*"; }

# Native: every bench/*_bench.cpp program.
say "native benchmarks"
if cmake --preset native -B "$build_root/native" >/dev/null && cmake --build "$build_root/native" >/dev/null; then
  for b in "$build_root"/native/bench/*_bench; do
    [[ -x $b ]] || continue
    say "$(basename "$b")"
    "$b" || status=1
  done
else
  echo "bench.sh: native build failed"
  status=1
fi

# run_wine_bench TARGET EXE [ARGS...]: builds TARGET in the win32 build and runs EXE (a path in
# that build) under Wine, on a display of its own.
win32="$build_root/win32"
run_wine_bench() {
  local target="$1" exe="$2"
  shift 2
  say "$target"
  if ! cmake --build "$win32" --target "$target" >/dev/null; then
    echo "bench.sh: $target build failed"
    status=1
    return
  fi
  export RAVELSTONE_WINEPREFIX="$win32/wineprefix"
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$root/scripts/wine-run.sh" "$win32/$exe" "$@" || status=1
  rs_wine_vars "$RAVELSTONE_WINEPREFIX"
  rs_wine_stop
}

if cmake --preset win32 -B "$win32" >/dev/null; then
  # The real program's Find IP on localhost against five plain echo round trips to 127.0.0.1.
  run_wine_bench findip_bench tests/win32/e2e/findip_bench.exe 20
  # The real program on block lists of 1M and 5M lines: Edit file until the list holds every line,
  # against reading the file whole through the same file port and counting its lines; its peak
  # memory with 5M lines listed; Enter and Delete on that list.
  run_wine_bench editor_wine_bench tests/win32/e2e/editor_wine_bench.exe 3
  # The editor's list shown with 1M rows from its source, against filling the plain list box it
  # replaced with the same lines.
  run_wine_bench listfill_bench tests/win32/bench/listfill_bench.exe 1000000 3
else
  echo "bench.sh: win32 configure failed"
  status=1
fi

exit "$status"
