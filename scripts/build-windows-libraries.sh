#!/usr/bin/env bash
# Builds the third-party libraries that the Windows build links statically (libpng, libjpeg-turbo, FreeType) from
# Debian's own source packages, with the MinGW toolchain, into a cache outside the repository. zlib comes from
# Debian's libz-mingw-w64-dev. Prints the prefix that holds the result (include/, lib/) on its last line.
#   build-windows-libraries.sh [jobs]
# The cache lives in $TESSEL_MINGW_CACHE (default ~/.cache/tessel-mingw); a prefix is reused as long as this script
# and the toolchain file are unchanged. The sources come through a private apt configuration that adds source entries
# for the Debian archive the machine already uses; /etc/apt is not touched.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${1:-$(nproc)}"
cache="${TESSEL_MINGW_CACHE:-$HOME/.cache/tessel-mingw}"
toolchain="$root/cmake/MingwToolchain.cmake"

# Source package and the version to build. A version that has left the archive (replaced by a security or point
# release) falls back to the archive's current one, which is then named in the output.
sources=(
    "libpng1.6=1.6.39-2+deb12u5"
    "libjpeg-turbo=1:2.1.5-2"
    "freetype=2.12.1+dfsg-5+deb12u4"
)

key="$( (cat "$0" "$toolchain"; x86_64-w64-mingw32-gcc-posix --version | head -1) | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$cache/apt/lists/partial" "$cache/apt/archives/partial"

# The private apt configuration: the archives named in the machine's own apt sources, as source entries.
archives="$( (cat /etc/apt/sources.list 2>/dev/null; cat /etc/apt/sources.list.d/*.list 2>/dev/null) \
    | awk '$1 == "deb" { url = $2; if (url ~ /^\[/) url = $3; print url }';
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ { print $2 }')"
: > "$cache/apt/sources.list"
for url in $(echo "$archives" | grep -E 'debian\.org|debian/?$|debian-security' | sort -u); do
    case "$url" in
        *security*) echo "deb-src $url bookworm-security main" >> "$cache/apt/sources.list" ;;
        *) echo "deb-src $url bookworm main" >> "$cache/apt/sources.list"
           echo "deb-src $url bookworm-updates main" >> "$cache/apt/sources.list" ;;
    esac
done
if [ ! -s "$cache/apt/sources.list" ]; then
    echo "No Debian archive found in the machine's apt sources" >&2
    exit 1
fi
apt_options=(-o "Dir::Etc::SourceList=$cache/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
             -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt" -o "Dir::Cache::Archives=$cache/apt/archives"
             -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -qq update

cd "$work/src"
for entry in "${sources[@]}"; do
    package="${entry%%=*}"
    if ! apt-get "${apt_options[@]}" -qq source "$entry" >/dev/null 2>"$work/apt-source.log"; then
        echo "$entry is no longer in the archive; using the archive's current $package"
        apt-get "${apt_options[@]}" -qq source "$package" >/dev/null
    fi
done
ls -d "$work"/src/*/ >/dev/null

cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
       -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF -DTESSEL_MINGW_PREFIX="$prefix"
       -DCMAKE_C_COMPILER_LAUNCHER="$(command -v ccache || true)")
build() { # source folder, cmake options...
    local source="$1"
    shift
    cmake -S "$source" -B "$work/build-$(basename "$source")" "${cross[@]}" "$@" >/dev/null
    cmake --build "$work/build-$(basename "$source")" -j"$jobs" >/dev/null
    cmake --install "$work/build-$(basename "$source")" >/dev/null
}

build "$(ls -d "$work"/src/libpng1.6-*/)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -Dld-version-script=OFF
jpeg="$(ls -d "$work"/src/libjpeg-turbo-*/)"
build "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
cp "$jpeg/jpegint.h" "$prefix/include/"   # JUCE's loader reads the library's internal declarations too
build "$(ls -d "$work"/src/freetype-*/)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
