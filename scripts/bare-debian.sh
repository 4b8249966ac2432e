#!/usr/bin/env bash
# Proves the README's set-up on a bare Debian of this machine's release, as CI's last stage:
#   scripts/bare-debian.sh source        a clean copy of the checkout in a fresh minimal Debian;
#                                         there, as a newcomer would: ./play --version, then
#                                         ./play --headless --frames 120
#   scripts/bare-debian.sh package DEB   the .deb installed with apt into a fresh minimal Debian
#                                         (apt resolving its dependencies), then mischief --version
#                                         and mischief --headless --frames 300 as a plain user
# Root only (debootstrap and chroot). The package mirror and apt's settings are this machine's own,
# read when the script runs, so no host name is written here. The minimal system is made once
# into build-bare/base and copied for each check; MISCHIEF_BARE_DIR moves that folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bare=${MISCHIEF_BARE_DIR:-$top/build-bare}
step() { echo "-- bare Debian: $*"; }
fail() { echo "bare Debian: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap and chroot)"
mode=${1:-}
case "$mode" in
  source) ;;
  package) deb=${2:-}; [ -f "$deb" ] || fail "package: no .deb at '${deb}'" ;;
  *) fail "usage: $0 source | package DEB" ;;
esac

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "/etc/os-release names no release (VERSION_CODENAME)"

# This machine's Debian sources of its release, as one-line entries: "URI suite components".
# Both formats apt reads: deb822 (.sources) and one-line (.list). Other origins are left out: the
# bare system gets only what Debian itself ships.
machine_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '$1 == "deb" {
      i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
      uri = $i; suite = $(i + 1); comps = ""
      for (k = i + 2; k <= NF; k++) comps = comps " " $k
      if (suite == rel || index(suite, rel "-") == 1) print uri, suite comps
    }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '
      function flush(   n, m, u, s, a, b) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (a = 1; a <= n; a++) for (b = 1; b <= m; b++)
            if (s[b] == rel || index(s[b], rel "-") == 1) print u[a], s[b], comps
        }
        types = uris = suites = comps = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
        if (key == "types") types = $0; else if (key == "uris") uris = $0
        else if (key == "suites") suites = $0; else if (key == "components") comps = $0
        else if (key == "enabled") enabled = tolower($0) }
      END { flush() }' "$f"
  done
}
sources=$(machine_sources | sort -u)
mirror=$(awk -v rel="$codename" '$2 == rel { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || fail "this machine's apt sources have no Debian entry for '$codename' (looked in /etc/apt/sources.list and /etc/apt/sources.list.d/)"

command -v debootstrap >/dev/null || {
  step "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null \
    || fail "could not install debootstrap"
}

base="$bare/base"
if [ ! -x "$base/usr/bin/apt-get" ]; then
  step "debootstrap $codename (minbase) from $mirror into $base"
  rm -rf --one-file-system "$base"
  mkdir -p "$bare"
  # A download that fails now and then is not a fault of the set-up: up to three tries, each
  # keeping what the last one fetched.
  for try in 1 2 3; do
    if debootstrap --variant=minbase "$codename" "$base" "$mirror" >"$bare/debootstrap.log" 2>&1; then break; fi
    grep -E '^(W|E):' "$bare/debootstrap.log" | tail -n 5 >&2
    [ "$try" -lt 3 ] || fail "debootstrap failed three times; its last log is $bare/debootstrap.log"
    step "debootstrap failed (try $try of 3); again"
    sleep 5
  done
fi

root="$bare/$mode"
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
# The copy is thrown away afterwards; --one-file-system keeps rm off anything still mounted.
rm -rf --one-file-system "$root"
cp -a "$base" "$root"
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
mount --bind /dev/pts "$root/dev/pts" && mounted+=("$root/dev/pts")
mount -t tmpfs tmpfs "$root/tmp" && mounted+=("$root/tmp")
# The bare system reaches the packages the way this machine does: its Debian sources, its apt
# settings (a proxy, say) and its name service.
sed 's/^/deb /' <<<"$sources" >"$root/etc/apt/sources.list"
cp -a /etc/apt/apt.conf.d/. "$root/etc/apt/apt.conf.d/" 2>/dev/null || true
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
step "apt sources in the bare system:"
sed 's/^/     /' "$root/etc/apt/sources.list"
in_root apt-get update -qq -o Acquire::Retries=3 || fail "apt-get update failed in the bare system"

case "$mode" in
source)
  # A clean copy of what is committed, with its history, as a newcomer's clone would be; git is
  # what the newcomer cloned with.
  step "a clean clone of the checkout into /home/newcomer/mischief"
  in_root apt-get install -y -qq -o Acquire::Retries=3 --no-install-recommends git ca-certificates >/dev/null || fail "could not install git"
  git clone -q --no-hardlinks "$top" "$root/home/newcomer/mischief"
  step "./play --version (as root: it installs what is missing, builds the game, prints the version)"
  in_root bash -c 'cd /home/newcomer/mischief && ./play --version' || fail "./play --version failed in the bare system"
  step "./play --headless --frames 120"
  in_root bash -c 'cd /home/newcomer/mischief && ./play --headless --frames 120 --data-dir /tmp/data' \
    || fail "./play --headless failed in the bare system"
  ;;
package)
  name=$(basename "$deb")
  cp "$deb" "$root/tmp/$name"
  step "apt-get install ./$name into the bare system"
  in_root apt-get install -y -qq -o Acquire::Retries=3 --no-install-recommends "/tmp/$name" >"$bare/package-install.log" 2>&1 || {
    tail -n 30 "$bare/package-install.log" >&2
    fail "the package did not install with apt in the bare system"
  }
  in_root dpkg-query -W -f='${Package} ${Version} ${Status}\n' mischief
  for dev in libgtest-dev libbullet-dev libsdl2-dev g++ cmake; do
    if in_root dpkg-query -W -f='${Status}' "$dev" 2>/dev/null | grep -q "install ok installed"; then
      fail "the package pulled in the development package $dev"
    fi
  done
  in_root useradd -m player
  step "mischief --version (installed, as a plain user)"
  in_root su - player -c 'cd ~ && command -v mischief && mischief --version' || fail "mischief --version failed"
  step "mischief --headless --frames 300"
  in_root su - player -c 'cd ~ && mischief --headless --frames 300' >"$bare/package-run.log" 2>&1 || {
    cat "$bare/package-run.log" >&2
    fail "the installed game failed in the bare system"
  }
  cat "$bare/package-run.log"
  if grep -q "cannot read" "$bare/package-run.log"; then fail "the installed game did not find its settings"; fi
  test -s "$root/home/player/.local/share/mischief/prefs.sqlite" || fail "the installed game wrote no saves"
  ;;
esac
step "$mode: passed"
