#!/usr/bin/env bash
# Installs what is missing, builds and starts Tresolin. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/default/shell/tresolin ]; then
  exec build/default/shell/tresolin "$@"
fi
exec build/default/tools/tresolin-tool "$@"
