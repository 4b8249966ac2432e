#!/usr/bin/env bash
# Shared set-up of ./play and ./test: make sure the Debian packages are there, then configure
# and build into build/ (or $MISCHIEF_BUILD_DIR). Extra CMake arguments: $MISCHIEF_CMAKE_ARGS.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
          librecast-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
          libsdl2-dev libgl-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MISCHIEF_BUILD_DIR:-$top/build}
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" -G Ninja ${MISCHIEF_CMAKE_ARGS:-} >/dev/null
ninja -C "$build" ${MISCHIEF_NINJA_TARGETS:-} >&2
