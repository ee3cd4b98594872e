#!/usr/bin/env bash
# Installs what is missing, checks the formatting and runs every test: the normal build, the build
# without Qt (the core must never need it), the build under AddressSanitizer and UBSan, and the
# fuzz targets (clang and libFuzzer), each run for a bounded time. The benchmarks are built, not
# run, so that they keep compiling.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
echo "== format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
jobs=$(nproc)
echo "== bench (build only)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"
for preset in default core sanitize fuzz; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
