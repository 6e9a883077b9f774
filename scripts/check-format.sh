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
# The files are checked in parallel, a batch per process; each one not laid out is named.
export format
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$(nproc)" sh -c \
  'for file; do "$format" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"; done' sh | sort)
bad=${#unformatted[@]}
for file in "${unformatted[@]}"; do echo "not formatted: $file"; done
if [ "$bad" -gt 0 ]; then
  echo "check-format: $bad file(s) not formatted; run $format -i on them" >&2
  exit 1
fi
