#!/usr/bin/env bash
# Installs what is missing, builds ravelstone.exe and starts it under Wine on your display.
#
# The program gets a Wine prefix of its own, $RAVELSTONE_RUN_PREFIX or
# ~/.local/share/ravelstone/wineprefix, set up on the first run (and again when the set-up gains a
# step). Under Wine, Z:\etc\hosts is this machine's real hosts file; the start-up dialog opens in
# Z:\etc, so choosing it is one click (see README.md).
#
# When the program ends, or Ctrl+C ends run.sh, the prefix's wineserver is ended, and with it
# Wine's services of that prefix: unless the server ran before run.sh started it, when it is left
# as it was. Copies of run.sh on one prefix leave that to the last of them to end.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The presets are read from the folder cmake starts in.
cd "$root"

bash "$root/scripts/install-deps.sh"

if [[ -z ${DISPLAY:-} ]]; then
  echo "run.sh: Ravelstone is a windowed program and needs a display, but DISPLAY is not set." >&2
  echo "  Run it from a desktop session (or with ssh -X), or start a virtual one and run it there:" >&2
  echo "    Xvfb :1 -screen 0 1024x768x24 & export DISPLAY=:1" >&2
  echo "    bash scripts/run.sh" >&2
  echo "  or, in one command: xvfb-run -a -s '-screen 0 1024x768x24' bash scripts/run.sh" >&2
  exit 1
fi

build="${RAVELSTONE_BUILD:-$root/build}/win32"
echo "run.sh: building ravelstone.exe in $build" >&2
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target ravelstone

# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
prefix="${RAVELSTONE_RUN_PREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/ravelstone/wineprefix}"
mkdir -p "$prefix"
# Each run.sh holds this lock shared while its program runs. A server that a run.sh started is
# marked as such; the run.sh that ends last, finding the lock free, ends it.
runs="$prefix.runs" ours="$prefix.started-by-run"
exec 8>>"$runs"
flock -s 8
if ! rs_wine_server_running "$prefix"; then
  : >"$ours"
fi
stop_ours() {
  exec 8>&-
  [[ -e $ours ]] || return 0
  if flock -n -x "$runs" true; then
    rm -f "$ours"
    rs_wine_stop
  fi
}
trap stop_ours EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Without the lock: the server and services it starts would hold it for as long as they run.
rs_wine_start "$prefix" 8>&-
# The program sets no starting folder for its first open-file dialog, so the dialog opens in the
# folder it was started in: /etc, which Wine calls Z:\etc, where this machine's hosts file is.
cd /etc
exe="Z:${build//\//\\}\\ravelstone.exe"
# A display without a window manager (a bare Xvfb or Xephyr) gets a Wine desktop window: Wine
# waits up to 2 s for a window manager's answer each time a window closes (winex11's
# wait_for_withdrawn_state), and its windows would have no title bar there.
wm="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)"
program=(wine "$exe")
if [[ $wm != *"window id"* ]]; then
  size="$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
  echo "run.sh: no window manager on $DISPLAY; starting $exe on a Wine desktop of $size (prefix $WINEPREFIX)" >&2
  program=(wine explorer "/desktop=Ravelstone,$size" "$exe")
else
  echo "run.sh: starting $exe (prefix $WINEPREFIX)" >&2
fi
# In the background and waited for, so Ctrl+C reaches the traps at once; without the lock, which
# would outlive run.sh in any Wine process the program starts.
"${program[@]}" 8>&- &
status=0
wait "$!" || status=$?
exit "$status"
