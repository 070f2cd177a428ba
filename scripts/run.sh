#!/usr/bin/env bash
# Installs what is missing, builds ravelstone.exe and starts it under Wine on your display.
#
# The program gets a Wine prefix of its own, $RAVELSTONE_RUN_PREFIX or
# ~/.local/share/ravelstone/wineprefix, set up on the first run (and again when the set-up gains a
# step). Under Wine, Z:\etc\hosts is this machine's real hosts file; the start-up dialog opens in
# Z:\etc, so choosing it is one click (see README.md).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [[ -z ${DISPLAY:-} ]]; then
  echo "run.sh: Ravelstone is a windowed program and needs a display, but DISPLAY is not set." >&2
  echo "  Run it from a desktop session (or with ssh -X), or start one, e.g. Xvfb :1 & DISPLAY=:1." >&2
  exit 1
fi

bash "$root/scripts/install-deps.sh"

build="${RAVELSTONE_BUILD:-$root/build}/win32"
echo "run.sh: building ravelstone.exe in $build" >&2
cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target ravelstone

# shellcheck source=wine-env.sh
source "$root/scripts/wine-env.sh"
rs_wine_start "${RAVELSTONE_RUN_PREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/ravelstone/wineprefix}"
# The program sets no starting folder for its first open-file dialog, so the dialog opens in the
# folder it was started in: /etc, which Wine calls Z:\etc, where this machine's hosts file is.
cd /etc
exe="Z:${build//\//\\}\\ravelstone.exe"
# A display without a window manager (a bare Xvfb or Xephyr) gets a Wine desktop window: Wine
# waits up to 2 s for a window manager's answer each time a window closes (winex11's
# wait_for_withdrawn_state), and its windows would have no title bar there.
wm="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)"
if [[ $wm != *"window id"* ]]; then
  size="$(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
  echo "run.sh: no window manager on $DISPLAY; starting $exe on a Wine desktop of $size (prefix $WINEPREFIX)" >&2
  exec wine explorer "/desktop=Ravelstone,$size" "$exe"
fi
echo "run.sh: starting $exe (prefix $WINEPREFIX)" >&2
exec wine "$exe"
