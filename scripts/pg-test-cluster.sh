#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests that need a server:
#
#   scripts/pg-test-cluster.sh start DIR   # creates DIR and starts the cluster in it
#   scripts/pg-test-cluster.sh stop DIR    # stops it and removes DIR
#   scripts/pg-test-cluster.sh kill DIR    # kills its postmaster (kill -9), as a crash does
#   scripts/pg-test-cluster.sh restart DIR # starts it again after kill
#
# The server listens on a Unix socket in DIR only (no TCP port, so that
# clusters of parallel builds never collide). Its superuser exam_superuser
# and every role the tests create sign in with one password made up at start,
# which DIR/pgpass holds as a libpq password file (PGPASSFILE=DIR/pgpass).
# It trades durability for speed (fsync=off) unless EXAM_PG_DURABLE=1, which
# the benchmarks set to measure a server as a school runs it.
# Run as root, the server runs as the postgres user, since initdb refuses root.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
superuser=exam_superuser

usage() {
  echo "usage: $0 start|stop|kill|restart DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2

# Runs a command of the server as the user the cluster belongs to.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Starts the server on the cluster's data folder.
start_server() {
  # Speed over durability: the cluster lives as long as one test run.
  local durability="-c fsync=off -c synchronous_commit=off"
  if [ "${EXAM_PG_DURABLE:-0}" = 1 ]; then
    durability=""
  fi
  as_owner "$bin/pg_ctl" --pgdata="$dir/data" --log="$dir/server.log" --wait \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' $durability -c max_connections=300" \
    start >/dev/null
}

case "$action" in
start)
  if [ -e "$dir/data" ]; then
    # A cluster left by a run that did not stop it.
    "$0" stop "$dir"
  fi
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  # The socket's path must fit into sun_path (107 bytes).
  if [ ${#dir} -gt 90 ]; then
    echo "$0: the folder's path is too long for a Unix socket: $dir" >&2
    exit 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
  fi
  chmod 700 "$dir"
  password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
  pwfile=$(mktemp)
  printf '%s\n' "$password" >"$pwfile"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$pwfile"
  fi
  as_owner "$bin/initdb" --pgdata="$dir/data" --username="$superuser" --pwfile="$pwfile" \
    --auth-local=scram-sha-256 --auth-host=reject --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  rm -f "$pwfile"
  # The password file belongs to whoever runs the tests (it may be root).
  umask 077
  printf '*:*:*:*:%s\n' "$password" >"$dir/pgpass"
  chmod 600 "$dir/pgpass"
  start_server
  echo "PostgreSQL test cluster started in $dir"
  ;;
kill)
  postmaster=$(head -n 1 "$dir/data/postmaster.pid")
  kill -9 "$postmaster"
  # Its processes end when they notice it gone.
  while kill -0 "$postmaster" 2>/dev/null; do sleep 0.1; done
  ;;
restart)
  # The old server's processes may still hold its shared memory for a moment.
  for attempt in $(seq 50); do
    if start_server 2>/dev/null; then
      exit 0
    fi
    sleep 0.2
  done
  start_server
  ;;
stop)
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" --pgdata="$dir/data" --mode=fast --wait stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
*)
  usage
  ;;
esac
