# shellcheck shell=bash
# The fuzz loop of test.sh (short runs) and fuzz.sh (long ones). Source it; it only defines things.

rs_fuzz_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# rs_fuzz_targets DIR: the fuzz targets built in the fuzz build folder DIR, one path a line.
rs_fuzz_targets() {
  find "$1/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x 2>/dev/null | sort
}

# rs_fuzz_run SECONDS DIR LOGS TARGET...: every TARGET at once for SECONDS seconds. Each starts from
# fuzz/corpus/<name>/ and keeps what it learns in DIR/corpus/<name>/, so a second run goes on where
# the first stopped; its log is LOGS/<name>.log. A crash stops that target and leaves the input
# that broke it as DIR/<name>-crash-*. Prints a line per target; fails when any target failed.
rs_fuzz_run() {
  local seconds="$1" dir="$2" logs="$3" t name work runs corpus i status=0
  shift 3
  local -a targets=("$@") pids=()
  for t in "${targets[@]}"; do
    name="$(basename "$t")"
    work="$dir/corpus/$name"
    mkdir -p "$work"
    [[ -d $rs_fuzz_root/fuzz/corpus/$name ]] && cp -rn "$rs_fuzz_root/fuzz/corpus/$name/." "$work/"
    echo "fuzz: $name for ${seconds}s (log $logs/$name.log)"
    (cd "$dir" && "$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/$name-" "$work" </dev/null >"$logs/$name.log" 2>&1) &
    pids+=($!)
  done
  for i in "${!targets[@]}"; do
    name="$(basename "${targets[$i]}")"
    if wait "${pids[$i]}"; then
      runs="$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 executions in \2 s/p' "$logs/$name.log" | tail -n 1)"
      corpus="$(find "$dir/corpus/$name" -type f | wc -l)"
      printf '%-24s passed  %s, corpus %s inputs\n' "$name" "${runs:-?}" "$corpus"
    else
      tail -n 40 "$logs/$name.log"
      printf '%-24s FAILED  log %s, input in %s\n' "$name" "$logs/$name.log" "$dir/$name-*"
      status=1
    fi
  done
  return "$status"
}
