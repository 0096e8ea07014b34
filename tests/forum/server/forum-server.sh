#!/usr/bin/env bash
# Starts or stops the forum tests' Parse Server with its own PostgreSQL cluster, both on free
# 127.0.0.1 ports. The cluster lives in a temporary folder the postgres user can reach; its
# path, the PIDs and the logs are kept in STATE_DIR.
#   forum-server.sh start STATE_DIR    writes STATE_DIR/forum.env for the tests
#   forum-server.sh stop STATE_DIR     stops both by their PIDs and removes what start made
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
action="${1:?start or stop}"
state="${2:?state folder}"
pgbin="/usr/lib/postgresql/15/bin"

# As root the cluster runs as the postgres user, which PostgreSQL requires.
as_db() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"
}

stop() {
  if [ -f "$state/node.pid" ]; then
    pid="$(cat "$state/node.pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  if [ -f "$state/pgdir" ]; then
    local pg
    pg="$(cat "$state/pgdir")"
    if [ -f "$pg/data/postmaster.pid" ]; then
      pid="$(head -1 "$pg/data/postmaster.pid")"
      kill -INT "$pid" 2>/dev/null || true  # fast shutdown
      for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    case "$pg" in /tmp/wk-forum-pg.*) rm -rf "$pg" ;; esac
  fi
  rm -rf "$state"
}

start() {
  "$here/install.sh"
  stop
  trap 'stop' ERR
  mkdir -p "$state/files"
  local pg
  pg="$(mktemp -d /tmp/wk-forum-pg.XXXXXX)"
  echo "$pg" >"$state/pgdir"
  mkdir -p "$pg/data" "$pg/sock"
  chmod 755 "$pg"
  chmod 700 "$pg/data"
  if [ "$(id -u)" -eq 0 ]; then chown -R postgres:postgres "$pg"; fi

  local pgport nodeport
  pgport="$(free_port)"
  nodeport="$(free_port)"
  while [ "$nodeport" = "$pgport" ]; do nodeport="$(free_port)"; done

  as_db "$pgbin/initdb" -D "$pg/data" -U postgres -A trust -E UTF8 --no-sync >"$state/initdb.log" 2>&1
  as_db "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/sock/postgres.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $pgport -k $pg/sock -c fsync=off -c full_page_writes=off" start \
    >"$state/pg_ctl.log" 2>&1
  as_db "$pgbin/psql" -h 127.0.0.1 -p "$pgport" -U postgres -q -c "CREATE DATABASE forum;" >/dev/null
  as_db "$pgbin/psql" -h 127.0.0.1 -p "$pgport" -U postgres -d forum -q -c "CREATE EXTENSION IF NOT EXISTS postgis;" >/dev/null

  local app rest master
  app="ForumTestApp0123456789abcdefghijklmnopqr"
  rest="ForumTestRest0123456789abcdefghijklmnopq"
  master="ForumTestMaster$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')"
  (
    cd "$state/files"
    FORUM_PORT="$nodeport" FORUM_DATABASE_URI="postgres://postgres@127.0.0.1:$pgport/forum" \
      FORUM_APP_ID="$app" FORUM_REST_KEY="$rest" FORUM_MASTER_KEY="$master" \
      setsid node "$here/server.js" >"$state/node.log" 2>&1 </dev/null &
    echo $! >"$state/node.pid"
  )

  local base="http://127.0.0.1:$nodeport/1"
  for _ in $(seq 300); do
    if curl -fsS -o /dev/null -H "X-Parse-Application-Id: $app" "$base/health" 2>/dev/null; then break; fi
    if ! kill -0 "$(cat "$state/node.pid")" 2>/dev/null; then cat "$state/node.log" >&2; exit 1; fi
    sleep 0.1
  done
  curl -fsS -o /dev/null -H "X-Parse-Application-Id: $app" "$base/health"

  # Client class creation is off: the story class is made with the master key.
  curl -fsS -o "$state/schema.json" -X POST "$base/schemas/QORStory" \
    -H "X-Parse-Application-Id: $app" -H "X-Parse-Master-Key: $master" -H "Content-Type: application/json" \
    -d '{"className":"QORStory","fields":{"storydescription":{"type":"String"},"storycontent":{"type":"File"}}}'

  trap - ERR
  cat >"$state/forum.env" <<ENV
base=$base
appid=$app
restkey=$rest
ENV
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop STATE_DIR" >&2; exit 2 ;;
esac
