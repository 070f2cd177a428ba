#!/usr/bin/env bash
# Builds and runs the benchmarks. Each prints its figures against a baseline measured in the same
# run, and a line for each of its goals (bench/Goal.h):
#
#   GOAL<tab>what<tab>figure<tab>baseline<tab>goal<tab>met|missed
#
# and "FAILED: ..." for a check of its own that failed. bench.sh ends with one table of every goal
# and failed check, and exits non-zero only for a missed goal, a failed check or a benchmark that
# could not be built or run to its end. Each program's output is kept in build/logs/bench/.
#
#   bash scripts/bench.sh
#
# The native benchmarks built on Google Benchmark use Debian's libbenchmark, which is built without
# NDEBUG and so says it was "built as DEBUG". That only keeps the library's own checks between
# rounds; the loops it times are the benchmark's own, built optimised (RelWithDebInfo). add_bench
# prints a note in the warning's place.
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
logs="$build_root/logs/bench"
rm -rf "$logs"
mkdir -p "$logs"
status=0
started=$SECONDS
say() { printf '\n== %s\n' "$*"; }

# A benchmark that did not end well without a goal or check saying why (a crash, a build, an
# exception): a row of the table of its own.
problems=()
# ended NAME STATUS: notes a benchmark's exit status.
ended() {
  local name="$1" code="$2"
  ((code == 0)) && return
  status=1
  if ! tr -d '\r' <"$logs/$name.log" | grep -e $'^GOAL\t.*\tmissed$' -e '^FAILED: ' >/dev/null; then
    problems+=("$name: exited with status $code (see $logs/$name.log)")
  fi
}

# Native: every bench/*_bench.cpp program. Through tee, so not a terminal: no colours.
say "native benchmarks"
if cmake --preset native -B "$build_root/native" >/dev/null && cmake --build "$build_root/native" >/dev/null; then
  for b in "$build_root"/native/bench/*_bench; do
    [[ -x $b ]] || continue
    name="$(basename "$b")"
    say "$name"
    "$b" 2>&1 | tee "$logs/$name.log"
    ended "$name" "${PIPESTATUS[0]}"
  done
else
  echo "bench.sh: native build failed"
  problems+=("native build failed")
  status=1
fi

# run_wine_bench TARGET EXE [ARGS...]: builds TARGET in the win32 build and runs EXE (a path in
# that build) under Wine, on a display of its own. Its output goes to a file, shown once it ends:
# never to a pipe, which a Wine process it started could hold open.
win32="$build_root/win32"
run_wine_bench() {
  local target="$1" exe="$2" code=0
  shift 2
  say "$target"
  if ! cmake --build "$win32" --target "$target" >/dev/null; then
    echo "bench.sh: $target build failed"
    problems+=("$target: build failed")
    status=1
    return
  fi
  export RAVELSTONE_WINEPREFIX="$win32/wineprefix"
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$root/scripts/wine-run.sh" "$win32/$exe" "$@" \
    </dev/null >"$logs/$target.log" 2>&1 || code=$?
  tr -d '\r' <"$logs/$target.log"
  ended "$target" "$code"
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
  problems+=("win32 configure failed")
  status=1
fi

# The table: every goal, benchmark by benchmark, then what failed besides.
say "goals ($(date -u +%Y-%m-%d), $((SECONDS - started)) s)"
{
  printf 'benchmark\tgoal\tthis run\tbaseline\tlimit\tresult\n'
  for log in "$logs"/*.log; do
    name="$(basename "$log" .log)"
    tr -d '\r' <"$log" | awk -F '\t' -v name="$name" -v OFS='\t' '$1 == "GOAL" && NF == 6 {
      print name, $2, $3, $4, $5, $6 }'
  done
} | awk -F '\t' '
  { for (i = 1; i <= NF; i++) { cell[NR, i] = $i; if (length($i) > width[i]) width[i] = length($i) } }
  END { for (r = 1; r <= NR; r++) { line = ""
          for (i = 1; i <= 6; i++) line = line sprintf(i < 6 ? "%-" width[i] "s  " : "%s", cell[r, i])
          print line } }'
missed="$(cat "$logs"/*.log 2>/dev/null | tr -d '\r' | grep -c $'^GOAL\t.*\tmissed$')"
met="$(cat "$logs"/*.log 2>/dev/null | tr -d '\r' | grep -c $'^GOAL\t.*\tmet$')"
checks="$(cat "$logs"/*.log 2>/dev/null | tr -d '\r' | grep -c '^FAILED: ')"
for log in "$logs"/*.log; do
  tr -d '\r' <"$log" | grep '^FAILED: ' | sed "s|^|$(basename "$log" .log): check |"
done
((${#problems[@]} == 0)) || printf 'bench.sh: %s\n' "${problems[@]}"
echo "bench.sh: $met goals met, $missed missed; $checks failed checks; ${#problems[@]} other failures"
exit "$status"
