#!/usr/bin/env bash
# Folds what the last fuzz runs of scripts/test.sh found into the kept corpora with -merge=1: a
# new find is kept only when it adds coverage to what the kept corpus already has, so the
# repository grows by what the merge keeps. Run after scripts/test.sh; commit what it adds.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_dir=tests/client/protocol/messages/fuzz
export PROJECT_SOURCE_DIR="$PWD"
for pair in protocol_messages_fuzz:corpus reply_path_fuzz:corpus-reply table_file_fuzz:corpus-table \
  server_list_fuzz:corpus-server-list updater_header_fuzz:corpus-updater-header \
  updater_version_fuzz:corpus-updater-version; do
  target=${pair%%:*}
  corpus=${pair#*:}
  binary=build/fuzz/$fuzz_dir/$target
  [[ -x $binary ]] || { echo "fuzz-merge: $binary is not built; run scripts/test.sh first" >&2; exit 1; }
  work=build/fuzz/corpus-work/$corpus
  [[ -d $work ]] || continue
  before=$(find "$fuzz_dir/$corpus" -type f | wc -l)
  "$binary" -merge=1 -rss_limit_mb=2048 "$fuzz_dir/$corpus" "$work" >"build/fuzz/$target-merge.log" 2>&1
  after=$(find "$fuzz_dir/$corpus" -type f | wc -l)
  echo "fuzz-merge: $corpus: $before -> $after inputs, $(du -sh "$fuzz_dir/$corpus" | cut -f1)"
done
