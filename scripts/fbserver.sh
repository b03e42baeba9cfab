#!/bin/sh
# Starts or stops a Firebird server on loopback for the client/server tests,
# and makes sure the program's database user exists.
#   scripts/fbserver.sh start PORT USER PASSWORD   |   scripts/fbserver.sh stop PORT
# Only the server this script started is ever stopped: its pid is recorded at
# start (the shell that writes it becomes the server by exec).
# Exit status of start: 0 running, 1 failed, 3 this user cannot run a server
# (the security database is not writable); the caller may then skip.
set -e
PORT=${2:-3051}
STATE=${XDG_RUNTIME_DIR:-/tmp}
PIDFILE=$STATE/tcecv-fbserver-$(id -u)-$PORT.pid
LOG=$STATE/tcecv-fbserver-$(id -u)-$PORT.log
SERVER=/usr/sbin/firebird
SEC=/var/lib/firebird/3.0/system/security3.fdb

listening() { ss -ltn 2>/dev/null | grep -q "[:.]$1 "; }

# True when PID is alive, ours, and the server we started on PORT.
ours() {
  [ -n "$1" ] && [ -r "/proc/$1/cmdline" ] || return 1
  [ "$(stat -c %u "/proc/$1")" = "$(id -u)" ] || return 1
  [ "$(tr '\0' ' ' < "/proc/$1/cmdline")" = "$SERVER -p $PORT " ]
}

stop() {
  [ -f "$PIDFILE" ] || return 0
  PID=$(cat "$PIDFILE")
  if ours "$PID"; then
    kill -TERM "$PID" 2>/dev/null || true
    # It may ignore the polite request; the test databases are throw-away.
    i=0
    while ours "$PID" && [ $i -lt 25 ]; do sleep 0.2; i=$((i + 1)); done
    if ours "$PID"; then
      kill -KILL "$PID" 2>/dev/null || true
      i=0
      while ours "$PID" && [ $i -lt 25 ]; do sleep 0.2; i=$((i + 1)); done
    fi
  fi
  rm -f "$PIDFILE"
}

case "$1" in
start)
  USER_NAME=${3:-RUKJQOQ4}; PASS=${4:-lumt}
  [ -x "$SERVER" ] || { echo "fbserver: $SERVER is not installed" >&2; exit 1; }
  if [ ! -w "$SEC" ]; then
    echo "fbserver: user $(id -un) cannot write $SEC, so cannot add the test user nor run a server;" \
         "client/server tests are skipped (run as root or as a member of group firebird)" >&2
    exit 3
  fi
  stop # a server this user left on PORT
  if listening "$PORT"; then
    echo "fbserver: port $PORT is already in use by another process; choose another port" >&2
    exit 1
  fi
  SQL=$(mktemp)
  printf "create or alter user %s password '%s' using plugin Srp;\ncommit;\n" "$USER_NAME" "$PASS" > "$SQL"
  if ! isql-fb -user SYSDBA -q -i "$SQL" "$SEC" >/dev/null; then
    rm -f "$SQL"
    echo "fbserver: could not create user $USER_NAME in $SEC" >&2
    exit 1
  fi
  rm -f "$SQL"
  sh -c 'echo $$ > "$1"; exec "$2" -p "$3"' fbserver "$PIDFILE" "$SERVER" "$PORT" >"$LOG" 2>&1 </dev/null &
  i=0
  while [ $i -lt 50 ]; do
    PID=$(cat "$PIDFILE" 2>/dev/null || true)
    if [ -n "$PID" ] && ! kill -0 "$PID" 2>/dev/null; then break; fi
    if ours "$PID" && listening "$PORT"; then exit 0; fi
    sleep 0.2; i=$((i + 1))
  done
  echo "fbserver: server did not start on port $PORT (log: $LOG)" >&2
  stop
  exit 1 ;;
stop)
  stop
  rm -f "$LOG" ;;
*)
  echo "usage: $0 start PORT USER PASSWORD | stop PORT" >&2; exit 2 ;;
esac
