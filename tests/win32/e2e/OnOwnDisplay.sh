#!/usr/bin/env bash
# Runs end-to-end tests on an X display of their own, as a user without the tests' Wine desktop
# has one: a bare X server, or one with openbox as the window manager. The test prefix puts every
# window on its Wine desktop; the desktop named "root" is Wine's way to use the X root window.
# Usage: OnOwnDisplay.sh bare|openbox TEST-EXE GTEST-FILTER
set -uo pipefail
mode="$1" exe="$2" filter="$3"
# The test prefix and its checks (a private network namespace) are wine-run.sh's, as for any test.
wine_run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../scripts" && pwd)/wine-run.sh"
dir="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" </dev/null >"$dir/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $dir/display ]] && break; sleep 0.1; done
[[ -s $dir/display ]] || { echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$dir/display")"

case $mode in
  bare) ;;
  openbox)
    openbox </dev/null >"$dir/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
      [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && break
      sleep 0.1
    done
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] ||
      { echo "openbox did not start:"; cat "$dir/openbox.log"; exit 1; } ;;
  *) echo "unknown mode $mode"; exit 2 ;;
esac

# The verdict comes from the XML report: explorer does not hand back the tests' exit code. Wine's
# output goes to a file, so that no Wine service started on the way holds CTest's pipe open.
xml="$dir/report.xml"
bash "$wine_run" explorer /desktop=root "Z:${exe//\//\\}" --gtest_filter="$filter" "--gtest_output=xml:Z:${xml//\//\\}" \
  </dev/null >"$dir/tests.log" 2>&1
# Within CTest's time, so that the log is still printed when the tests hang.
for _ in $(seq 480); do grep -qs '</testsuites>' "$xml" && break; sleep 0.5; done
cat "$dir/tests.log"
grep -qs '</testsuites>' "$xml" || { echo "the tests wrote no report"; exit 1; }
grep -q '<testsuites tests="[1-9][0-9]*" failures="0" disabled="[0-9]*" errors="0"' "$xml"
