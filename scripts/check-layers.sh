#!/usr/bin/env bash
# Fails when a file under src/ includes a header from a folder above its own, when a Windows
# header appears outside the Win32 backend and the program's entry, or when a file below the hosts
# document opens a file.
#
# The folders, top to bottom:
#   program/         WinMain: the real backends and the two windows wired together
#   app/             the windows, their layouts and every handler of theirs
#   hosts/file/ settings/ lookup/   the logic the handlers call, free of any window; hosts/file/
#                    is the open hosts file: the document, its I/O, the replace, the backup
#   hosts/entry/     Add's scan and fields, host names, the entry checks, Disable and Enable
#   hosts/lines/     the line store, its index and history, Find, the merge
#   platform/win32/  the real implementation of the ports (includes the ports it implements)
#   platform/        the ports
set -euo pipefail

src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/src"

# may_include FOLDER: the folders FOLDER's files may include from (its own and those below it).
may_include() {
  case "$1" in
    program) echo "program app hosts/file hosts/entry hosts/lines settings lookup platform/win32 platform" ;;
    app) echo "app hosts/file hosts/entry hosts/lines settings lookup platform" ;;
    hosts/file) echo "hosts/file hosts/entry hosts/lines platform" ;;
    hosts/entry) echo "hosts/entry hosts/lines platform" ;;
    hosts/lines) echo "hosts/lines platform" ;;
    settings) echo "settings platform" ;;
    lookup) echo "lookup platform" ;;
    platform/win32) echo "platform/win32 platform" ;;
    platform) echo "platform" ;;
    *) return 1 ;;
  esac
}

# folder_of PATH: the folder of a path relative to src/, as named above.
folder_of() {
  local dir="${1%/*}"
  [[ $dir == "$1" ]] && dir=""
  echo "$dir"
}

faults=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  from="$(folder_of "$rel")"
  if ! allowed="$(may_include "$from")"; then
    echo "check-layers: $rel is in a folder the layers do not name ($from/)"
    faults=$((faults + 1))
    continue
  fi
  lineno=0
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    # Below the document, files are read and written only once the document's I/O opened them.
    if [[ ($from == hosts/lines || $from == hosts/entry) && $line =~ (open(Read|Write|Append)|createNew)[[:space:]]*\( ]]; then
      echo "check-layers: $rel:$lineno opens a file, below the hosts document (hosts/file/)"
      faults=$((faults + 1))
    fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header="${BASH_REMATCH[1]}"
      to="$(folder_of "$header")"
      # A generated header (platform/Version.h, from src/platform/Version.h.in) lives in the
      # build folder but belongs to the folder of its template.
      if [[ " $allowed " != *" $to "* ]]; then
        echo "check-layers: $rel:$lineno includes \"$header\", from $to/, above $from/"
        faults=$((faults + 1))
      fi
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header="${BASH_REMATCH[1],,}"
      case "$header" in
        windows.h | winsock*.h | commctrl.h | commdlg.h | shellapi.h | winreg.h | iphlpapi.h | icmpapi.h | \
          oleacc.h | ipexport.h)
          if [[ $from != platform/win32 && $from != program ]]; then
            echo "check-layers: $rel:$lineno includes <${BASH_REMATCH[1]}> outside platform/win32/ and program/"
            faults=$((faults + 1))
          fi
          ;;
      esac
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.in' \) -print0 | sort -z)

if ((faults)); then
  echo "check-layers: $faults include(s) against the layers"
  exit 1
fi
echo "check-layers: every include points down"
