#!/usr/bin/env bash
# Builds Tessel (Release) and installs the plug-ins into the user's plug-in folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" build
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=OFF
cmake --build "$root/build" -j"$(nproc)"

artefacts="$root/build/plugin/Tessel_artefacts/Release"
install_bundle() { # source, destination folder
    mkdir -p "$2"
    rm -rf "$2/$(basename "$1")"
    cp -R "$1" "$2/"
    echo "installed $2/$(basename "$1")"
}
install_bundle "$artefacts/VST3/Tessel.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Tessel.lv2" "$HOME/.lv2"
install_bundle "$artefacts/CLAP/Tessel.clap" "$HOME/.clap"
