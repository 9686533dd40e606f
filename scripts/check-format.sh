#!/usr/bin/env bash
# Checks that every tracked C++ file is as clang-format (version 14, with the root .clang-format) writes it.
# Lists the files that differ and exits non-zero when there is any. `clang-format -i <file>` formats one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null; then
    echo "clang-format is not installed" >&2
    exit 2
fi
differing="$(git ls-files -z -- '*.h' '*.cpp' \
    | xargs -0 -r -n 16 -P "$(nproc)" sh -c 'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"; done' _ \
    | sort)"
if [ -n "$differing" ]; then
    echo "Not formatted as .clang-format says ($(echo "$differing" | wc -l) files):"
    echo "$differing"
    exit 1
fi
echo "Every C++ file is formatted."
