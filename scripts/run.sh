#!/usr/bin/env bash
# Installs what is missing, builds and starts Tresolin. Arguments go to the program. Only the
# program and tresolin-tool are built here; scripts/test.sh builds the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake --preset default -DTRESOLIN_TESTS=OFF >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/default/shell/tresolin ]; then
  exec build/default/shell/tresolin "$@"
fi
exec build/default/tools/tresolin-tool "$@"
