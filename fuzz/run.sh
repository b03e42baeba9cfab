#!/bin/sh
# Runs the RTF fuzzer for SECONDS (default 300) on a scratch copy of the
# corpus, then merges what is new into fuzz/corpus.
set -e
BIN=${1:?usage: run.sh path/to/rtf_fuzz [seconds]}
SECS=${2:-300}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
mkdir -p "$WORK/corpus" "$HERE/corpus" "$HERE/regressions"
cp "$HERE"/corpus/* "$HERE"/seeds/* "$WORK/corpus/" 2>/dev/null || true
"$BIN" -max_total_time="$SECS" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -dict="$HERE/rtf.dict" \
  -artifact_prefix="$HERE/regressions/" -print_final_stats=1 "$WORK/corpus"
"$BIN" -merge=1 -max_len=8192 "$HERE/corpus" "$WORK/corpus"
rm -rf "$WORK"
