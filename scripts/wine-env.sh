# Wine settings shared by run.sh, test.sh and wine-run.sh. Source it; it only defines things.
#
# A Wine service (explorer, services, winedevice...) started on the way inherits the output of the
# program that started it. If that output is a pipe ($(...), | tee, CTest's capture), the pipe never
# reaches end of file and the caller hangs. So rs_wine_start brings up the server and the services
# first, with their output going to a log file, and nothing here runs wine inside $(...) or a pipe.

# Quiet, no Mono/Gecko installer dialog, no menu entries or file associations written to ~/.local.
rs_wine_vars() {
  export WINEPREFIX="$1"
  export WINEARCH=win32
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Runs a Wine tool with its output in the prefix's log. Fd 9 holds the prefix lock: the server and
# the services it starts live on, and must not keep the lock with them.
rs_wine_logged() {
  "$@" </dev/null >>"$WINEPREFIX.log" 2>&1 9>&-
}

# rs_wine_start PREFIX [headless]: makes PREFIX a ready 32-bit prefix (once) and starts its
# wineserver and services, output to PREFIX.log. Safe to call again: a ready prefix only gets its
# server started. A headless prefix (the tests', on Xvfb) shows its windows on a Wine desktop of its
# own: with no window manager on the display, Wine would wait two seconds for one each time a
# window closes, and windows would have no title bar.
rs_wine_start() {
  rs_wine_vars "$1"
  local mode="${2:-}"
  mkdir -p "$WINEPREFIX"
  (
    # Two callers at once (a person starting run.sh twice) must not set up one prefix together.
    flock 9
    rs_wine_logged wineserver -p || true  # status 2 when it already runs
    if [[ ! -f $WINEPREFIX/.ravelstone-ready ]]; then
      echo "wine: setting up the prefix $WINEPREFIX (once; log in $WINEPREFIX.log)" >&2
      rs_wine_logged wineboot -i
      # A crash must fail the run, not wait for someone to click the crash dialog away.
      rs_wine_logged wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
      if [[ $mode == headless ]]; then
        rs_wine_logged wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
        rs_wine_logged wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
      fi
      touch "$WINEPREFIX/.ravelstone-ready"
    else
      rs_wine_logged wineboot || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

# rs_wine_stop: ends every Wine process of the prefix and its server.
rs_wine_stop() {
  rs_wine_logged wineserver -k || true
  rs_wine_logged wineserver -w || true
}
