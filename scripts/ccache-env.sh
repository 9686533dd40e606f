# Sourced by the build scripts: ccache settings that let rebuilds and fresh clones hit the cache.
if command -v ccache >/dev/null 2>&1; then
    # pch_defines: the test programs' precompiled header (ccache hashes the header file itself). Not time_macros:
    # the compiler takes __DATE__ and __TIME__ from SOURCE_DATE_EPOCH (CMakeLists.txt), and ccache must see its
    # expansion, or a cached object keeps the date of whatever build first made it.
    export CCACHE_SLOPPINESS=pch_defines
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
fi
