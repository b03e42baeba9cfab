#!/bin/sh
# Runs a fuzzer for SECONDS (default 300, inputs up to MAXLEN bytes, default
# 16384) on a scratch copy of its corpus, then merges what is new into the
# corpus. rtf_fuzz keeps its corpus in fuzz/corpus (seeds fuzz/seeds);
# NAME_fuzz in fuzz/NAME/.
set -e
BIN=${1:?usage: run.sh path/to/NAME_fuzz [seconds] [maxlen]}
SECS=${2:-300}
MAXLEN=${3:-16384}
HERE=$(cd "$(dirname "$0")" && pwd)
NAME=$(basename "$BIN" _fuzz)
if [ "$NAME" = rtf ]; then DIR=$HERE; else DIR=$HERE/$NAME; fi
DICT=
[ -f "$HERE/$NAME.dict" ] && DICT="-dict=$HERE/$NAME.dict"
export LSAN_OPTIONS="suppressions=$HERE/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
WORK=$(mktemp -d)
mkdir -p "$WORK/corpus" "$DIR/corpus" "$DIR/regressions"
cp "$DIR"/corpus/* "$DIR"/seeds/* "$WORK/corpus/" 2>/dev/null || true
"$BIN" -max_total_time="$SECS" -max_len="$MAXLEN" -timeout=10 -rss_limit_mb=2048 $DICT \
  -artifact_prefix="$DIR/regressions/" -print_final_stats=1 "$WORK/corpus"
"$BIN" -merge=1 -max_len="$MAXLEN" "$DIR/corpus" "$WORK/corpus"
rm -rf "$WORK"
