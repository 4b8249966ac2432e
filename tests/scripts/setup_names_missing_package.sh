#!/usr/bin/env bash
# The set-up run as a user other than root on a machine that lacks a package: it prints the one
# apt-get line naming that package, exits 1, and builds nothing. Run as root, the check runs the
# set-up as "nobody".
set -uo pipefail
setup=${1:?usage: $0 path/to/scripts/setup.sh}
missing=mischief-test-package-that-is-not-installed
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
output=$("${as_user[@]}" env MISCHIEF_EXTRA_PACKAGES="$missing" MISCHIEF_BUILD_DIR="$work/build" bash "$setup" 2>&1)
status=$?
echo "$output"
fail() { echo "FAILED: $*"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
lines=$(grep -c "apt-get install" <<<"$output")
[ "$lines" -eq 1 ] || fail "$lines apt-get install lines, not one"
grep -E "^  sudo apt-get install .*\b$missing\b" <<<"$output" >/dev/null || fail "the apt-get line does not name $missing"
[ ! -e "$work/build" ] || fail "it went on to the build"
echo "passed"
