#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them, all at once, for a while.
#
#   bash scripts/fuzz.sh            each target for 600 s
#   bash scripts/fuzz.sh 3600       each target for an hour
#   bash scripts/fuzz.sh 60 fuzz_add_scan
#
# Each target starts from fuzz/corpus/<target>/ and keeps what it learns in
# <build>/fuzz/corpus/<target>/, so a second run goes on where the first stopped. An input that
# breaks a target is saved as <build>/fuzz/<target>-crash-*; run the target on that file alone to
# see it again. Build folder: build/fuzz, or $RAVELSTONE_BUILD/fuzz. Logs: <build>/logs/.
#
# Like the tests, everything past the install runs in a network namespace of its own that has only
# loopback (scripts/netns.sh).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=fuzz-loop.sh
source "$root/scripts/fuzz-loop.sh"
seconds="${1:-600}"
shift $(($# > 0 ? 1 : 0))
[[ $seconds =~ ^[0-9]+$ ]] || { echo "fuzz.sh: the duration is a number of seconds, not '$seconds'" >&2; exit 2; }

# shellcheck source=netns.sh
source "$root/scripts/netns.sh"
rs_netns_enter "${BASH_SOURCE[0]}" "$seconds" "$@"

build_root="${RAVELSTONE_BUILD:-$root/build}"
dir="$build_root/fuzz"
logs="$build_root/logs"
mkdir -p "$logs"
echo "fuzz.sh: building the fuzz targets in $dir" >&2
if ! { cmake --preset fuzz -B "$dir" && cmake --build "$dir" -j "$(nproc)"; } >"$logs/fuzz-build.log" 2>&1; then
  tail -n 60 "$logs/fuzz-build.log"
  echo "fuzz.sh: build failed; whole log in $logs/fuzz-build.log" >&2
  exit 1
fi

targets=()
if (($# > 0)); then
  for name in "$@"; do targets+=("$dir/fuzz/$name"); done
else
  mapfile -t targets < <(rs_fuzz_targets "$dir")
fi
((${#targets[@]})) || { echo "fuzz.sh: no fuzz targets found in $dir/fuzz" >&2; exit 1; }

for t in "${targets[@]}"; do
  [[ -x $t ]] || { echo "fuzz.sh: no target $t" >&2; exit 2; }
done
rs_fuzz_run "$seconds" "$dir" "$logs" "${targets[@]}"
