#!/usr/bin/env bash
# scripts/run.sh leaves no Wine process of its prefix once the program has closed: closed as a user
# closes it, and after Ctrl+C in the terminal; a wineserver that ran before it is left running.
# Run on a display of its own (xvfb-run), bare or with openbox, with a prefix of its own kept in
# the build folder.
# Usage: RunCleansUp.sh SOURCE-DIR WIN32-BUILD-DIR [openbox]
set -uo pipefail
root="$1" build="$2" wm="${3:-}"
# shellcheck source=../../../scripts/wine-env.sh
source "$root/scripts/wine-env.sh"
prefix="$build/run-sh-prefix"
dir="$(mktemp -d)"
wm_pid=""
trap '[[ -n $wm_pid ]] && kill "$wm_pid"; rm -rf "$dir"' EXIT
read -r width height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
if [[ $wm == openbox ]]; then
  openbox </dev/null >"$dir/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]] && break
    sleep 0.1
  done
fi
failures=0
pid="" other=""
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# The processes that run with the prefix as WINEPREFIX, one /proc/<pid>/environ a line.
in_prefix_now() { grep -lzxF "WINEPREFIX=$prefix" /proc/[0-9]*/environ 2>/dev/null; }

# The prefix's Wine processes: its server, and whatever runs with it as WINEPREFIX.
left() {
  local p
  rs_wine_server_running "$prefix" && echo "its wineserver"
  for p in $(in_prefix_now); do
    tr '\0' ' ' 2>/dev/null <"${p%/environ}/cmdline"
    echo
  done
}

# In a subshell, as WINEPREFIX would otherwise mark this script as a process of the prefix too.
in_prefix() { (rs_wine_vars "$prefix" && "$@" </dev/null >>"$dir/wine.log" 2>&1); }

# The program starts on its main window: the remembered hosts file is one of this test's.
printf '127.0.0.1 localhost\r\n' >"$dir/hosts"
(
  rs_wine_start "$prefix" &&
    rs_wine_logged wine reg add 'HKCU\Software\Orvik\Ravelstone\Settings' /v HostsFile \
      /d "Z:${dir//\//\\}\\hosts" /f &&
    rs_wine_stop
) || { echo "setting up $prefix failed; see $prefix.log"; exit 1; }

# How many copies of the program run in the prefix (not counting the Wine desktop or start.exe,
# which name it among their arguments).
programs() {
  local p n=0 program
  for p in $(in_prefix_now); do
    program=""
    IFS= read -r -d '' program 2>/dev/null <"${p%/environ}/cmdline"
    [[ $program == *'\ravelstone.exe' ]] && n=$((n + 1))
  done
  echo "$n"
}

# run_sh OUT: starts run.sh as a terminal starts a command, in a process group of its own that
# Ctrl+C would reach, and waits until its program runs; OUT gets its process id.
set -m
run_sh() {
  local before
  before="$(programs)"
  env RAVELSTONE_RUN_PREFIX="$prefix" RAVELSTONE_BUILD="$(dirname "$build")" \
    bash "$root/scripts/run.sh" </dev/null >>"$dir/run.log" 2>&1 &
  printf -v "$1" '%s' "$!"
  # A run.sh that ended may have handed its program to another one's Wine desktop: a few seconds
  # more for it to show.
  local tries=600
  while ((tries-- > 0)); do
    (($(programs) > before)) && sleep 1 && return 0
    kill -0 "${!1}" 2>/dev/null || ((tries = tries < 50 ? tries : 50))
    sleep 0.1
  done
  fail "the program did not start"
  return 1
}

# close: closes one copy of the program as a user does: a click on its main window, which the
# program puts in the middle of the screen, then Alt+F4; again until one copy has ended (a key
# sent before the window is up goes astray).
close() {
  local before
  before="$(programs)"
  for _ in $(seq 10); do
    xdotool mousemove "$((width / 2))" "$((height / 2))" click 1 sleep 0.3 key alt+F4
    for _ in $(seq 30); do
      (($(programs) < before)) && return 0
      sleep 0.1
    done
  done
  fail "the program did not close"
}

# finished PID WANT: run.sh ends within 30 s with status WANT.
finished() {
  local code=0
  for _ in $(seq 300); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    fail "run.sh did not end" && kill -- "-$1"
    return
  fi
  wait "$1" || code=$?
  ((code == $2)) || fail "run.sh ended with status $code, not $2"
}

nothing_left() {
  local what
  what="$(left)"
  [[ -z $what ]] || fail "$1: left running: $what"
}

echo "closed by the user"
if run_sh pid; then
  close
  finished "$pid" 0
  nothing_left "closed"
fi

echo "Ctrl+C"
if run_sh pid; then
  kill -INT -- "-$pid"
  finished "$pid" 130
  nothing_left "Ctrl+C"
fi

# On a Wine desktop the second run.sh ends at once, its program handed to the first one's desktop,
# whose run.sh then waits for both; with a window manager each waits for its own.
echo "two at once: the one that ends last ends the server"
if run_sh pid && run_sh other; then
  close
  n="$(programs)"
  ((n == 1)) || fail "one copy closed, but $n run"
  rs_wine_server_running "$prefix" || fail "the server ended while a program still ran on it"
  close
  finished "$pid" 0
  finished "$other" 0
  nothing_left "two at once"
fi

echo "a server that ran before"
in_prefix wineserver -p
if run_sh pid; then
  close
  finished "$pid" 0
  rs_wine_server_running "$prefix" || fail "the server that ran before run.sh was ended"
fi
in_prefix rs_wine_stop
nothing_left "after the server was ended"

((failures == 0)) || { echo "run.sh said:"; cat "$dir/run.log"; exit 1; }
echo "run.sh left nothing running"
