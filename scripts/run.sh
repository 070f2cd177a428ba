#!/usr/bin/env bash
# Installs what is missing, builds ravelstone.exe and starts it under Wine on your display.
#
# The program gets a Wine prefix of its own, $RAVELSTONE_RUN_PREFIX or
# ~/.local/share/ravelstone/wineprefix, set up on the first run. Under Wine, Z:\etc\hosts is this
# machine's real hosts file; choose it in the start-up dialog (see README.md).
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
echo "run.sh: starting $build/ravelstone.exe (prefix $WINEPREFIX)" >&2
cd "$build"
exec wine "$build/ravelstone.exe"
