#!/usr/bin/env bash
# Installs the Debian packages that Tessel needs, only those that are missing.
#   install-deps.sh build   - what the plug-ins need to build
#   install-deps.sh test    - plus the hosts, X server and tools the tests use, and what the Windows build needs
#   install-deps.sh windows - what the Windows cross build and its tests under Wine need
set -euo pipefail
want=(g++ cmake ninja-build pkg-config ccache git patch juce-modules-source nlohmann-json3-dev libfreetype-dev
      fonts-open-sans dpf-source python3-fonttools)
windows=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine dpkg-dev googletest xvfb xauth openbox libgl1-mesa-dri
         imagemagick)
if [ "${1:-build}" = test ]; then
  want+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri openbox x11-utils mesa-utils
         imagemagick lilv-utils jalv jackd2 sox ardour qtractor glslang-tools clang-format libxtst-dev)
elif [ "${1:-build}" = windows ]; then
  want+=("${windows[@]}")
fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
