#!/usr/bin/env bash
# Fails when an exe imports a DLL that Windows might take from the exe's own folder.
#
#   bash scripts/check-imports.sh build/win32/ravelstone.exe
#
# Windows looks for an imported DLL beside the exe first, unless it is one of the KnownDLLs, which
# it maps from System32 alone; so a DLL of such a name left in the Downloads folder would run inside
# the program. The program imports only the KnownDLLs below, and comctl32, which its manifest takes
# from WinSxS; every other DLL it loads at run time from System32 (src/platform/win32/SystemDlls.h).
# A DLL added here must be a KnownDLL on every Windows the program supports (7 to 11).
set -euo pipefail

allowed=(advapi32 comctl32 comdlg32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32 user32 ws2_32)

exe="${1:?usage: check-imports.sh FILE.exe}"
objdump=i686-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "check-imports: $objdump not found (binutils-mingw-w64-i686)" >&2; exit 2; }

# The import directory's entries, as "DLL Name: X.dll" lines.
mapfile -t imported < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
((${#imported[@]})) || { echo "check-imports: no import table read from $exe" >&2; exit 2; }

others=()
for dll in "${imported[@]}"; do
  [[ " ${allowed[*]} " == *" ${dll%.dll} "* ]] || others+=("$dll")
done
if ((${#others[@]})); then
  echo "check-imports: $(basename "$exe") imports DLLs that Windows looks for beside it first: ${others[*]}"
  echo "  load them at run time with LoadSystemDll (src/platform/win32/SystemDlls.h) instead"
  exit 1
fi
echo "check-imports: $(basename "$exe") imports only ${imported[*]}"
