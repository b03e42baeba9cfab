#!/bin/sh
# Installs what is missing, builds everything and runs every test headless.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export TCECV_FB_SERVER_PORT=3051
ROOT=$(pwd)
"$ROOT/scripts/fbserver.sh" stop 3051
"$ROOT/scripts/fbserver.sh" start 3051 RUKJQOQ4 lumt
trap '"$ROOT/scripts/fbserver.sh" stop 3051' EXIT
(cd build && ctest --output-on-failure -j"$(nproc)")
