#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, the build without Qt
# (the core must never need it), the build under AddressSanitizer and UBSan, and the fuzz targets
# (clang and libFuzzer), each run for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for preset in default core sanitize fuzz; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
