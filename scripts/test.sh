#!/usr/bin/env bash
# Installs what is missing, checks the formatting and runs every test: the normal build, the build
# without Qt (the core must never need it), the build under AddressSanitizer and UBSan, and the
# fuzz targets (clang and libFuzzer), each run for a fixed number of inputs. The benchmarks are
# built, not run, so that they keep compiling. The printing tests must print here: where CUPS cannot
# be set up they fail instead of skipping (TRESOLIN_REQUIRE_PRINTER=0 lets them skip on a machine
# without CUPS), and so do the keyring tests where no Secret Service can be started for them
# (TRESOLIN_REQUIRE_KEYRING=0 lets them skip).
set -euo pipefail
cd "$(dirname "$0")/.."
export TRESOLIN_REQUIRE_PRINTER="${TRESOLIN_REQUIRE_PRINTER:-1}"
export TRESOLIN_REQUIRE_KEYRING="${TRESOLIN_REQUIRE_KEYRING:-1}"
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
