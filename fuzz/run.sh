#!/bin/sh
# Runs a fuzzer for SECONDS (default 300) on a scratch copy of its corpus,
# then merges what is new into it: fuzz/corpus for rtf_fuzz,
# fuzz/NAME_corpus (seeds in fuzz/NAME_seeds, NAME.dict) for NAME_fuzz.
set -e
BIN=${1:?usage: run.sh path/to/rtf_fuzz [seconds]}
SECS=${2:-300}
HERE=$(cd "$(dirname "$0")" && pwd)
NAME=$(basename "$BIN" _fuzz)
if [ "$NAME" = rtf ]; then
  CORPUS="$HERE/corpus" SEEDS="$HERE/seeds" CRASHES="$HERE/regressions"
else
  CORPUS="$HERE/${NAME}_corpus" SEEDS="$HERE/${NAME}_seeds" CRASHES="$HERE/${NAME}_regressions"
fi
WORK=$(mktemp -d)
mkdir -p "$WORK/corpus" "$CORPUS" "$CRASHES"
cp "$CORPUS"/* "$SEEDS"/* "$WORK/corpus/" 2>/dev/null || true
"$BIN" -max_total_time="$SECS" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -dict="$HERE/$NAME.dict" \
  -artifact_prefix="$CRASHES/" -print_final_stats=1 "$WORK/corpus"
"$BIN" -merge=1 -max_len=8192 "$CORPUS" "$WORK/corpus"
rm -rf "$WORK"
