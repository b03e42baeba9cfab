#!/bin/sh
# Starts or stops a Firebird server on loopback for the client/server tests,
# and makes sure the program's database user exists.
#   scripts/fbserver.sh start PORT USER PASSWORD   |   scripts/fbserver.sh stop PORT
set -e
PIDFILE=/tmp/tcecv-fbserver.pid
case "$1" in
start)
  PORT=${2:-3051}; USER_NAME=${3:-RUKJQOQ4}; PASS=${4:-lumt}
  SEC=/var/lib/firebird/3.0/system/security3.fdb
  SQL=$(mktemp)
  printf "create or alter user %s password '%s' using plugin Srp;\ncommit;\n" "$USER_NAME" "$PASS" > "$SQL"
  isql-fb -user SYSDBA -q -i "$SQL" "$SEC" >/dev/null
  rm -f "$SQL"
  /usr/sbin/firebird -p "$PORT" >/tmp/tcecv-fbserver.log 2>&1 &
  echo $! > "$PIDFILE"
  for i in $(seq 1 50); do
    if ss -ltn 2>/dev/null | grep -q ":$PORT "; then exit 0; fi
    sleep 0.2
  done
  echo "fbserver: server did not start on port $PORT" >&2; exit 1 ;;
stop)
  # The server detaches from the shell that started it: find it by its command line.
  PORT=${2:-3051}
  [ -f "$PIDFILE" ] && kill "$(cat "$PIDFILE")" 2>/dev/null || true
  pkill -f "^/usr/sbin/firebird -p $PORT\$" 2>/dev/null || true
  for i in $(seq 1 25); do pgrep -f "^/usr/sbin/firebird -p $PORT\$" >/dev/null || break; sleep 0.2; done
  # It may ignore the polite request; the test databases are throw-away.
  pkill -9 -f "^/usr/sbin/firebird -p $PORT\$" 2>/dev/null || true
  rm -f "$PIDFILE" ;;
esac
