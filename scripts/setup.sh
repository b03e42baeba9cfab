#!/bin/sh
# Installs every Debian package the build, the program and the tests need.
# Idempotent: does nothing (and says nothing) when all is there.
set -e
PKGS="build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev \
libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils firebird3.0-server \
googletest libgtest-dev libgmock-dev libbenchmark-dev \
zlib1g-dev \
fonts-liberation2 fonts-dejavu-core qt6-translations-l10n poppler-utils libxlsxwriter-dev python3-openpyxl xvfb xauth procps iproute2"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "setup: installing$missing" >&2
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
