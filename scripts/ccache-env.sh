# Sourced by the build scripts: ccache settings that let rebuilds and fresh clones hit the cache.
if command -v ccache >/dev/null 2>&1; then
    # pch_defines: the test programs' precompiled header (ccache hashes the header file itself).
    export CCACHE_SLOPPINESS=time_macros,pch_defines
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
fi
