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

# The prefix set-up's version. Raise it when a step is added or changed: a prefix set up by an
# older version gets the steps again at its next start (all but Wine's own first set-up).
RS_WINE_SETUP_VERSION=2

# Wine on Debian does not find the fonts it ships itself (package fonts-wine: Tahoma, MS Sans Serif,
# Marlett...): without them in the prefix, text falls back to DejaVu Sans and the title bars'
# buttons, drawn in Marlett, show as letters. Links to the files where the package keeps them.
rs_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f found=0
  mkdir -p "$fonts"
  while IFS= read -r f; do
    [[ -f $f ]] || continue
    ln -sfn "$f" "$fonts/$(basename "$f")"
    found=1
  done < <(dpkg -L fonts-wine 2>/dev/null | grep -Ei '\.(ttf|ttc|otf|fon)$')
  ((found)) || echo "wine: the package fonts-wine is not installed; windows will draw in a fallback font" >&2
}

# rs_wine_start PREFIX [headless]: makes PREFIX a ready 32-bit prefix (once per set-up version) and
# starts its wineserver and services, output to PREFIX.log. Safe to call again: a ready prefix only
# gets its server started. A headless prefix (the tests', on Xvfb) shows its windows on a Wine
# desktop of its own: with no window manager on the display, Wine would wait two seconds for one
# each time a window closes, and windows would have no title bar.
rs_wine_start() {
  rs_wine_vars "$1"
  local mode="${2:-}"
  mkdir -p "$WINEPREFIX"
  (
    # Two callers at once (a person starting run.sh twice) must not set up one prefix together.
    flock 9
    local started=1 stamp="$WINEPREFIX/.ravelstone-ready"
    rs_wine_logged wineserver -p || started=0  # fails when the prefix's server already runs
    if [[ $(cat "$stamp" 2>/dev/null) != "$RS_WINE_SETUP_VERSION" ]]; then
      echo "wine: setting up the prefix $WINEPREFIX (once; log in $WINEPREFIX.log)" >&2
      # Wine's own first set-up, unless an older version of these steps already had it done.
      if [[ ! -e $stamp ]]; then rs_wine_logged wineboot -i || exit 1; fi
      # A crash must fail the run, not wait for someone to click the crash dialog away.
      rs_wine_logged wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || exit 1
      # COLOR_INFOBK, which the program's two main fields use: the pale yellow of Windows. Wine's own
      # theme has it white.
      rs_wine_logged wine reg add 'HKCU\Control Panel\Colors' /v InfoWindow /d '255 255 225' /f || exit 1
      rs_wine_fonts
      if [[ $mode == headless ]]; then
        rs_wine_logged wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f || exit 1
        rs_wine_logged wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f || exit 1
      fi
      # Start the server again. Wine's theme, applied by the first set-up, wrote its colours (the
      # tooltips' white among them) into the volatile "Temporary System Parameters" key, which
      # overrides Control Panel\Colors for as long as this server runs, and wineserver -p runs
      # until it is told to stop. The headless prefix also left a desktop of the old kind open.
      rs_wine_logged wineserver -k || true
      rs_wine_logged timeout 30 wineserver -w || true
      rs_wine_logged wineserver -p || exit 1
      rs_wine_logged wineboot || exit 1
      echo "$RS_WINE_SETUP_VERSION" >"$stamp"
    elif ((started)); then
      rs_wine_logged wineboot || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

# rs_wine_server_running PREFIX: whether the wineserver of PREFIX runs. A server works in a folder
# named after its prefix's device and inode (server-<dev>-<inode>, in hex), which tells it from the
# servers of other prefixes.
rs_wine_server_running() {
  local dev ino pid folder
  [[ -d $1 ]] && read -r dev ino < <(stat -L -c '%d %i' "$1") || return 1
  folder="$(printf 'server-%x-%x' "$dev" "$ino")"
  for pid in $(pgrep '^wineserver'); do
    [[ $(readlink "/proc/$pid/cwd" 2>/dev/null) == */"$folder" ]] && return 0
  done
  return 1
}

# rs_wine_stop: ends every Wine process of the prefix and its server.
rs_wine_stop() {
  rs_wine_logged wineserver -k || true
  rs_wine_logged timeout 30 wineserver -w || true
}
