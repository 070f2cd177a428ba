#!/usr/bin/env bash
# Installs what building and testing Ravelstone needs on a Debian machine.
# Idempotent: when everything is already there it only checks and returns.
set -euo pipefail

need=(cmake ninja-build g++ clang googletest libgtest-dev libgmock-dev libbenchmark-dev
      g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32 xvfb xdotool x11-utils
      imagemagick iproute2 tcpdump file fonts-wine openbox)
missing=()
for p in "${need[@]}"; do
  if [[ $p == wine32 ]]; then q="wine32:i386"; else q=$p; fi
  dpkg-query -W -f='${Status}' "$q" 2>/dev/null | grep -q "install ok installed" || missing+=("$q")
done
# clang's fuzzer and sanitizer runtimes come in a versioned package
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  # clang itself may not be there yet: Debian 12's is 14
  v=$( (clang --version 2>/dev/null || true) | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
  missing+=("libclang-rt-${v:-14}-dev")
fi
if ((${#missing[@]} == 0)); then exit 0; fi

SUDO=""
if [[ $(id -u) != 0 ]]; then SUDO=sudo; fi
echo "install-deps: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then $SUDO dpkg --add-architecture i386; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q >/dev/null
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" fonts-dejavu-core >/dev/null
# the posix thread model gives std::thread and friends to the cross compiler
if update-alternatives --list i686-w64-mingw32-g++ 2>/dev/null | grep -q posix; then
  $SUDO update-alternatives --set i686-w64-mingw32-g++ /usr/bin/i686-w64-mingw32-g++-posix >/dev/null
  $SUDO update-alternatives --set i686-w64-mingw32-gcc /usr/bin/i686-w64-mingw32-gcc-posix >/dev/null
fi
