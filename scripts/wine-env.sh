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
    local started=1
    rs_wine_logged wineserver -p || started=0  # fails when the prefix's server already runs
    if [[ ! -f $WINEPREFIX/.ravelstone-ready ]]; then
      echo "wine: setting up the prefix $WINEPREFIX (once; log in $WINEPREFIX.log)" >&2
      rs_wine_logged wineboot -i || exit 1
      # A crash must fail the run, not wait for someone to click the crash dialog away.
      rs_wine_logged wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || exit 1
      # Wine's own theme paints tooltips white; give them the pale yellow of Windows, which the
      # program's two main fields use.
      rs_wine_logged wine reg add 'HKCU\Control Panel\Colors' /v InfoWindow /d '255 255 225' /f || exit 1
      if [[ $mode == headless ]]; then
        rs_wine_logged wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f || exit 1
        rs_wine_logged wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f || exit 1
        # The setup already opened a desktop of the old kind; start again on the new one.
        rs_wine_logged wineserver -k
        rs_wine_logged wineserver -w
        rs_wine_logged wineserver -p || exit 1
        rs_wine_logged wineboot || exit 1
      fi
      touch "$WINEPREFIX/.ravelstone-ready"
    elif ((started)); then
      rs_wine_logged wineboot || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

# rs_wine_stop: ends every Wine process of the prefix and its server.
rs_wine_stop() {
  rs_wine_logged wineserver -k || true
  rs_wine_logged timeout 30 wineserver -w || true
}
