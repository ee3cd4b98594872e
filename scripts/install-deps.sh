#!/usr/bin/env bash
# Installs the Debian packages Tresolin needs, when missing:
#   install-deps.sh run    what building and running the program needs
#   install-deps.sh test   that and what the tests, the fuzz targets, the benchmarks and the format
#                          check need
# Safe to run again: packages already present are left alone.
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libcups2-dev
  libcurl4-openssl-dev nlohmann-json3-dev libsecret-1-dev
  fonts-liberation xdg-utils qt6-translations-l10n
)
TEST_PACKAGES=(
  git clang libclang-rt-14-dev llvm clang-format
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev libsqlite3-dev
  xvfb xauth openbox xdotool x11-utils
  dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi
  gnome-keyring
  dpkg-dev file
  cups printer-driver-cups-pdf poppler-utils
  openssl
)

case "${1:-}" in
  run) packages=("${RUN_PACKAGES[@]}") ;;
  test) packages=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
