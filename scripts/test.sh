#!/bin/sh
# Installs what is missing, builds everything and runs every test headless,
# with a Firebird server on loopback (port 3051) for the client/server tests.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
PORT=3051
ROOT=$(pwd)
trap '"$ROOT/scripts/fbserver.sh" stop $PORT' EXIT
trap 'exit 130' INT TERM
status=0
"$ROOT/scripts/fbserver.sh" start $PORT RUKJQOQ4 lumt || status=$?
case $status in
0) export TCECV_FB_SERVER_PORT=$PORT ;;
3) echo "test: no Firebird server for this user; the client/server tests will be skipped" >&2 ;;
*) exit $status ;;
esac
(cd build && ctest --output-on-failure -j"$(nproc)")
