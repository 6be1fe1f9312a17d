#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests.
#   pg-test-server.sh start DIR   creates a cluster in DIR/data and starts it, listening on the
#                                 Unix socket DIR/.s.PGSQL.5432 only (QUIRA_PG_TCP_PORT=n also
#                                 opens 127.0.0.1:n); the superuser's password, made up per run,
#                                 is written to DIR/superuser.password (mode 0600); the database
#                                 databases "postgres" and "template1" get the orafce extension
#   pg-test-server.sh stop DIR    stops that server and removes DIR
# Run as root, the server runs as the unprivileged system user "postgres" (the package's own),
# and the folder belongs to it. Local logins need a password (scram-sha-256), so a wrong password
# is refused as on a real server. A server left running in DIR by an earlier run is stopped first.
set -euo pipefail

action=${1:-}
dir=${2:-}
if [[ -z "$action" || -z "$dir" ]]; then
    echo "usage: $0 start|stop DIR" >&2
    exit 2
fi
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
    echo "$0: PostgreSQL server programs not found (scripts/install-deps.sh installs them)" >&2
    exit 1
fi

run_as_owner=()
if [[ "$(id -u)" -eq 0 ]]; then
    run_as_owner=(runuser -u postgres --)
fi

stop_server() {
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        "${run_as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf -- "$dir"
}

case "$action" in
start)
    stop_server
    mkdir -p -- "$dir"
    chmod 0700 "$dir"
    if [[ "$(id -u)" -eq 0 ]]; then
        chown postgres: "$dir"
    fi
    password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    (umask 077 && printf '%s' "$password" >"$dir/superuser.password")
    [[ "$(id -u)" -ne 0 ]] || chown postgres: "$dir/superuser.password"
    "${run_as_owner[@]}" "$bindir/initdb" -D "$dir/data" -U postgres --auth=scram-sha-256 \
        --pwfile="$dir/superuser.password" -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || {
        cat "$dir/initdb.log" >&2
        exit 1
    }
    listen=""
    if [[ -n "${QUIRA_PG_TCP_PORT:-}" ]]; then
        listen="127.0.0.1"
    fi
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '$listen'
port = ${QUIRA_PG_TCP_PORT:-5432}
unix_socket_directories = '$dir'
unix_socket_permissions = 0777
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
CONF
    "${run_as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null || {
        cat "$dir/server.log" >&2
        exit 1
    }
    # orafce in template1 too, so that every database the tests create has it.
    for db in template1 postgres; do
        PGPASSWORD=$password "$bindir/psql" -X -q -v ON_ERROR_STOP=1 \
            "host=$dir port=${QUIRA_PG_TCP_PORT:-5432} dbname=$db user=postgres" \
            -c "CREATE EXTENSION IF NOT EXISTS orafce" >/dev/null
    done
    echo "server running: postgresql:///postgres?host=$dir"
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
