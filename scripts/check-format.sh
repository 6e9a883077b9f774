#!/usr/bin/env bash
# Checks that every C++ file of the repository is laid out as .clang-format says; names each
# file that is not and fails. With file arguments, checks only those.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
  echo "check-format: $format not found (apt-get install clang-format)" >&2
  exit 2
fi
if [ "$#" -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp')
fi
# The files are checked in parallel, a batch per process: starting the formatter costs more than
# checking a file. It names a file not laid out on each of its error lines; a batch that fails with
# no such line (a file it cannot read) fails the check with what it said.
export format
report=$(printf '%s\0' "${files[@]}" | xargs -0 -n 64 -P "$(nproc)" sh -c \
  '"$format" --style=file --dry-run --Werror "$@" 2>&1 || echo "check-format: failed batch"' sh)
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" |
  sort -u)
if [ "${#unformatted[@]}" -eq 0 ] && grep -q '^check-format: failed batch' <<<"$report"; then
  echo "$report" >&2
  exit 1
fi
bad=${#unformatted[@]}
for file in "${unformatted[@]}"; do echo "not formatted: $file"; done
if [ "$bad" -gt 0 ]; then
  echo "check-format: $bad file(s) not formatted; run $format -i on them" >&2
  exit 1
fi
