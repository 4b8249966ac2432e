#!/usr/bin/env bash
# Shared set-up of ./play and ./test: make sure the Debian packages are there, then configure
# and build into build/ (or $MISCHIEF_BUILD_DIR).
#   MISCHIEF_CMAKE_ARGS     extra CMake arguments (a change of them configures again)
#   MISCHIEF_NINJA_TARGETS  what to build (default: everything)
#   MISCHIEF_EXTRA_PACKAGES more Debian packages this run needs (packaging tools, say)
#   MISCHIEF_JOBS           parallel build jobs (default: the build tool's own choice)
#   MISCHIEF_QUIET_BUILD=1  one progress line instead of the build's output; the full log goes
#                           to <build>/build.log and is named when the build fails
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
          librecast-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev
          libsdl2-dev libgl-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core ${MISCHIEF_EXTRA_PACKAGES:-})

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "setup: dpkg-query or apt-get not found; this set-up installs Debian packages and needs a Debian system" >&2
  echo "  (the packages: ${PACKAGES[*]})" >&2
  exit 1
fi

# One query for all of them: this runs before every start of the game. dpkg-query exits non-zero
# when any of them was never installed, which is the very case this has to handle, so its status
# is not the answer: the lines it prints are.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MISCHIEF_BUILD_DIR:-$top/build}
if ((${#missing[@]})); then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing the missing Debian packages (a few minutes on a new machine): ${missing[*]}" >&2
    mkdir -p "$build"
    apt_log="$build/apt.log"
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get update -qq -o Acquire::Retries=3 >"$apt_log" 2>&1; then
      tail -n 20 "$apt_log" >&2
      echo "setup: 'apt-get update' failed (its output above; all of it in $apt_log); nothing was installed" >&2
      exit 1
    fi
    if ! apt-get install -y -qq -o Acquire::Retries=3 --no-install-recommends "${missing[@]}" >>"$apt_log" 2>&1; then
      tail -n 20 "$apt_log" >&2
      echo "setup: 'apt-get install' failed for: ${missing[*]} (its output above; all of it in $apt_log)" >&2
      exit 1
    fi
    echo "Installed (apt's output is in $apt_log)." >&2
  else
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

quiet=${MISCHIEF_QUIET_BUILD:-0}
log="$build/build.log"
jobs=()
if [ -n "${MISCHIEF_JOBS:-}" ]; then jobs=(-j "$MISCHIEF_JOBS"); fi
mkdir -p "$build"

# Configure when the build folder is new or the arguments changed; otherwise the build tool
# configures again by itself when a CMake file or a source folder changed.
args_stamp="$build/.mischief-cmake-args"
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$args_stamp" 2>/dev/null)" != "${MISCHIEF_CMAKE_ARGS:-}" ]; then
  rm -f "$args_stamp"
  if [ "$quiet" = 1 ]; then echo "Configuring the build in $build ..." >&2; fi
  # shellcheck disable=SC2086
  if ! cmake -S "$top" -B "$build" -G Ninja ${MISCHIEF_CMAKE_ARGS:-} >"$log" 2>&1; then
    echo "Configuring the build failed; the full log is in $log:" >&2
    grep -m1 -A12 "CMake Error" "$log" >&2 || tail -n 20 "$log" >&2
    exit 1
  fi
  printf '%s' "${MISCHIEF_CMAKE_ARGS:-}" >"$args_stamp"
fi

# shellcheck disable=SC2086
if [ "$quiet" != 1 ]; then
  ninja -C "$build" "${jobs[@]}" ${MISCHIEF_NINJA_TARGETS:-} >&2
  exit 0
fi

# Quiet: ninja's status lines ("[3/40] Building CXX object ...") become one line on a terminal,
# a start and an end line otherwise.
start=$SECONDS
shown=0
set +e
# shellcheck disable=SC2086
NINJA_STATUS='[%f/%t] ' ninja -C "$build" "${jobs[@]}" ${MISCHIEF_NINJA_TARGETS:-} 2>&1 | tee "$log" | while IFS= read -r line; do
  if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (Building|Linking) ]]; then
    if [ -t 2 ]; then
      printf '\rBuilding the game: %s of %s steps ' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" >&2
    elif [ "$shown" = 0 ]; then
      echo "Building the game ($log) ..." >&2
    fi
    shown=1
  fi
done
status=${PIPESTATUS[0]}
set -e
if [ -t 2 ] && grep -qE '^\[[0-9]+/[0-9]+\] (Building|Linking)' "$log"; then printf '\r\033[K' >&2; fi
if [ "$status" -ne 0 ]; then
  echo "The build failed; the full log is in $log. First error:" >&2
  grep -m1 -A25 '^FAILED:' "$log" >&2 || tail -n 25 "$log" >&2
  exit 1
fi
if grep -qE '^\[[0-9]+/[0-9]+\] (Building|Linking)' "$log"; then
  echo "Built in $((SECONDS - start)) s." >&2
fi
