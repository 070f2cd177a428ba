#!/usr/bin/env bash
# Runs a Windows program under Wine and passes its exit code through: CTest's emulator for the
# win32 build, called as `wine-run.sh program.exe args...`.
#
# The prefix is $RAVELSTONE_WINEPREFIX (test.sh sets it), else wineprefix/ in the build folder
# that holds the program. The program may reach Winsock and ICMP, so it runs only in a network
# namespace of its own, with nothing but loopback: scripts/test.sh sets that up.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"

if (($# < 1)); then
  echo "usage: wine-run.sh program.exe [args...]" >&2
  exit 2
fi
program="$1"
shift

# The build folder is the nearest folder above the program with a CMakeCache.txt.
build_dir_of() {
  local d
  d="$(cd "$(dirname "$1")" && pwd)"
  while [[ $d != / && ! -f $d/CMakeCache.txt ]]; do d="$(dirname "$d")"; done
  [[ -f $d/CMakeCache.txt ]] || d="$(cd "$(dirname "$1")" && pwd)"
  echo "$d"
}

if [[ -z ${RAVELSTONE_WINEPREFIX:-} ]]; then
  RAVELSTONE_WINEPREFIX="$(build_dir_of "$program")/wineprefix"
fi

if [[ -z ${DISPLAY:-} ]]; then
  echo "wine-run.sh: no DISPLAY. Run the Windows tests through scripts/test.sh, which starts Xvfb." >&2
  exit 2
fi
# Interfaces of this network namespace, as /proc/net/dev lists them (skipping its two header lines).
if awk 'NR > 2 { sub(":.*", "", $1); if ($1 != "lo") found = 1 } END { exit !found }' /proc/net/dev; then
  echo "wine-run.sh: this shell can reach a network; the Windows tests run only inside the private" >&2
  echo "  network namespace of scripts/test.sh (e.g. bash scripts/test.sh win32)." >&2
  exit 2
fi

rs_wine_start "$RAVELSTONE_WINEPREFIX" headless
exec wine "$program" "$@"
