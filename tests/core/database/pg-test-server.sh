#!/usr/bin/env bash
# A throwaway PostgreSQL server for the database tests, started and stopped
# by CTest (the fixture tests database_server_start and _stop):
#
#   pg-test-server.sh start INFO_DIR   initdb in a new temporary folder, start
#                                      on a free private port with the socket
#                                      in that folder, load the fixture tables,
#                                      and write INFO_DIR/server.env
#   pg-test-server.sh stop INFO_DIR    stop the server and remove its folder
#
# The server never runs as root (PostgreSQL refuses to): run as root, as CI
# does, it runs as the postgres account of the Debian package (made when
# missing). Installs the package when it is missing.
set -euo pipefail
action="$1"
info_dir="$2"
mkdir -p "$info_dir"
env_file="$info_dir/server.env"

if [ "$(id -u)" -eq 0 ]; then
  as_server() { runuser -u "$server_user" -- "$@"; }
else
  as_server() { "$@"; }
fi

stop_server() {
  [ -f "$env_file" ] || return 0
  # shellcheck disable=SC1090
  . "$env_file"
  server_user="$AMX_PG_OS_USER"
  as_server "$AMX_PG_BIN/pg_ctl" -D "$AMX_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$AMX_PG_DIR" "$env_file"
}

if [ "$action" = stop ]; then
  stop_server
  exit 0
fi

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq postgresql >/dev/null
  bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
fi

server_user="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  server_user=postgres
  id -u postgres >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin postgres
fi

# A previous run that was killed leaves its server behind: stop it first.
stop_server

dir="$(mktemp -d /tmp/ambrolux-pg-XXXXXX)"
chmod 0755 "$dir"
[ "$(id -u)" -eq 0 ] && chown "$server_user" "$dir"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

as_server "$bin/initdb" -D "$dir/data" -U admin --auth-local=trust --auth-host=scram-sha-256 -E UTF8 \
  --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
  start >/dev/null

cat >"$env_file" <<ENV
AMX_PG_DIR=$dir
AMX_PG_BIN=$bin
AMX_PG_OS_USER=$server_user
AMX_PG_PORT=$port
AMX_PG_SOCKET_URL=postgresql://inspector@:$port/plant?host=$dir
AMX_PG_TCP_URL=postgresql://inspector@127.0.0.1:$port/plant
AMX_PG_PASSWORD=secret
ENV

as_server "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U admin -d postgres <<'SQL' >/dev/null
CREATE ROLE inspector LOGIN PASSWORD 'secret';
CREATE DATABASE plant OWNER inspector;
SQL
as_server "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U inspector -d plant <<'SQL' >/dev/null
-- A million shafts; the tests build the same rows from the same formulas.
CREATE TABLE shafts AS
  SELECT i AS id,
         ((100000 + (i::bigint * 7919) % 1001 - 500)::numeric / 10000)::numeric(8, 4) AS diameter,
         'L' || (i % 7) AS lot
  FROM generate_series(1, 1000000) AS i;
-- One row of every kind of value the reader converts, and one of NULLs.
CREATE TABLE typed (n integer, big bigint, x double precision, r real, d numeric(10, 3), ok boolean,
                    day date, stamp timestamp, label text, raw bytea, special double precision);
INSERT INTO typed VALUES
  (7, 9007199254740993, 0.1, 0.5, 12.340, true, '2024-03-01', '2024-03-01 08:15:30.25', E'tab\there \u00e4',
   '\x00ff', 'NaN'),
  (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Infinity');
CREATE SEQUENCE counter;
SQL
