#!/usr/bin/env bash
# Builds everything and runs every test; exits non-zero when anything fails.
#
#   bash scripts/test.sh              all phases: layers, native, asan, win32, fuzz
#   bash scripts/test.sh win32 fuzz   only these
#
# layers: no file under src/ includes a header from a folder above its own (check-layers.sh);
# native: logic and unit tests with gcc; asan: the same under AddressSanitizer and UBSan;
# win32: ravelstone.exe, its import table (check-imports.sh) and the Windows tests (unit, backends,
# end to end) under Wine, headless, in a prefix inside the build folder; fuzz: each fuzz target
# for a short run, once fuzz/ exists.
# Build folders: build/<phase>, or $RAVELSTONE_BUILD/<phase>. Logs: build/logs/.
#
# No `set -e`: a failing phase, or a failing step in one, is recorded and the next phase still
# runs, so one run reports every phase; each step's status is checked where it is run.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
all_phases=(layers native asan win32 fuzz)
phases=("$@")
((${#phases[@]})) || phases=("${all_phases[@]}")
for p in "${phases[@]}"; do
  [[ " ${all_phases[*]} " == *" $p "* ]] || { echo "test.sh: unknown phase '$p' (${all_phases[*]})" >&2; exit 2; }
done

# Everything past the install runs in a network namespace of its own that has only loopback.
# shellcheck source=netns.sh
source "$root/scripts/netns.sh"
rs_netns_enter "${BASH_SOURCE[0]}" "${phases[@]}"

# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
# shellcheck source=fuzz-loop.sh
source "$root/scripts/fuzz-loop.sh"
build_root="${RAVELSTONE_BUILD:-$root/build}"
logs="$build_root/logs"
mkdir -p "$logs"
jobs="$(nproc)"
fuzz_seconds="${RAVELSTONE_FUZZ_SECONDS:-20}"

say() { printf '\n== %s\n' "$*"; }

# configure_and_build PRESET: into $build_root/PRESET, output in the logs; its tail on failure.
configure_and_build() {
  local preset="$1" dir="$build_root/$1" log="$logs/$1-build.log"
  say "$preset: configure and build ($dir)"
  if ! { cmake --preset "$preset" -B "$dir" && cmake --build "$dir" -j "$jobs"; } >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "$preset: build failed; whole log in $log"
    return 1
  fi
}

phase_layers() {
  say "layers: includes point down"
  bash "$root/scripts/check-layers.sh"
}

phase_native() {
  configure_and_build native || return 1
  ctest --test-dir "$build_root/native" --output-on-failure -j "$jobs"
}

phase_asan() {
  configure_and_build asan || return 1
  ctest --test-dir "$build_root/asan" --output-on-failure -j "$jobs"
}

# Xvfb on a display number it picks itself, so parallel runs never meet; sets DISPLAY.
start_xvfb() {
  local dir="$1" display_file="$1/xvfb.display"
  rm -f "$display_file"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" </dev/null >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  [[ -s $display_file ]] || { echo "win32: Xvfb did not start; see $dir/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n 1 "$display_file")"
}

stop_wine_and_xvfb() {
  [[ -n ${WINEPREFIX:-} ]] && rs_wine_stop
  [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}

# The Wine desktop stays open for the whole phase (see DesktopKeeper.cpp); wineserver -k ends it.
start_desktop_keeper() {
  local keeper="$1/tests/win32/e2e/desktop_keeper.exe" ready="$1/desktop-keeper.ready"
  rm -f "$ready"
  # Z: is the Unix root; no winepath here, as no Wine program may run inside $(...).
  wine "$keeper" "Z:${ready//\//\\}" </dev/null >>"$WINEPREFIX.log" 2>&1 &
  for _ in $(seq 300); do
    [[ -s $ready ]] && return 0
    sleep 0.1
  done
  echo "win32: the Wine desktop did not come up; see $WINEPREFIX.log"
  return 1
}

phase_win32() {
  local dir="$build_root/win32"
  configure_and_build win32 || return 1
  local status=0
  say "win32: the exe imports only DLLs that Windows takes from System32"
  bash "$root/scripts/check-imports.sh" "$dir/ravelstone.exe" || status=1
  start_xvfb "$dir" || return 1
  trap stop_wine_and_xvfb EXIT
  # Server and services first, their output in a file: a service that a test started would
  # otherwise inherit CTest's capture pipe and hold it open.
  export RAVELSTONE_WINEPREFIX="$dir/wineprefix"
  # A server of this prefix left by a run outside this one (a benchmark, a program started by hand)
  # would start the tests' Wine services in its own namespaces: their pings and mounts would miss
  # the tests' loopback and mounts.
  if rs_wine_server_running "$RAVELSTONE_WINEPREFIX"; then
    echo "win32: a wineserver of $RAVELSTONE_WINEPREFIX runs from elsewhere; stopping it first"
    (rs_wine_vars "$RAVELSTONE_WINEPREFIX" && rs_wine_stop)
  fi
  rs_wine_start "$RAVELSTONE_WINEPREFIX" headless ||
    { echo "win32: setting up the Wine prefix failed; see $RAVELSTONE_WINEPREFIX.log"; stop_wine_and_xvfb; return 1; }
  start_desktop_keeper "$dir" || { stop_wine_and_xvfb; return 1; }
  say "win32: tests under Wine (display $DISPLAY, prefix $RAVELSTONE_WINEPREFIX)"
  ctest --test-dir "$dir" --output-on-failure -j 1 || status=$?
  stop_wine_and_xvfb
  trap - EXIT
  return "$status"
}

phase_fuzz() {
  if [[ ! -f $root/fuzz/CMakeLists.txt ]]; then
    say "fuzz: no fuzz/CMakeLists.txt yet; skipped"
    return 0
  fi
  configure_and_build fuzz || return 1
  say "fuzz: short runs"
  local -a targets
  mapfile -t targets < <(rs_fuzz_targets "$build_root/fuzz")
  if ((${#targets[@]} == 0)); then
    echo "fuzz: no fuzz_* targets built yet"
    return 0
  fi
  rs_fuzz_run "$fuzz_seconds" "$build_root/fuzz" "$logs" "${targets[@]}"
}

failed=()
summary=()
for p in "${phases[@]}"; do
  start=$SECONDS
  if "phase_$p"; then result=passed; else result=FAILED; failed+=("$p"); fi
  summary+=("$(printf '%-7s %-6s %4ds' "$p" "$result" $((SECONDS - start)))")
done

say "summary"
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "test.sh: failed: ${failed[*]}"
  exit 1
fi
echo "test.sh: all passed"
