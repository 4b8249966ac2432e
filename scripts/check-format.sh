#!/usr/bin/env bash
# Checks that the C++ sources under src/, tests/ and bench/ are formatted with the repository's
# .clang-format (clang-format 14). --fix formats them in place instead.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
fmt=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$fmt" >/dev/null; then
  echo "check-format: $fmt is not installed (apt-get install clang-format-14)" >&2
  exit 2
fi
mapfile -t files < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = "--fix" ]; then
  "$fmt" -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$fmt" --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -oE '^[^ :]+:[0-9]+:[0-9]+: error: code should be clang-formatted' "$report" | cut -d: -f1 | uniq -c |
    awk '{print "  " $2 " (" $1 " places)"}' >&2
  echo "check-format: the files above are not formatted; scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
