#!/bin/sh
# Installs what is missing, builds the program, creates a demo installation on
# the embedded Firebird engine (once) and opens the main window on it.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target tcecv
[ -f demo/VAXO.INI ] || ./build/tcecv demo demo --size medium
exec ./build/tcecv --ini demo/VAXO.INI "$@"
