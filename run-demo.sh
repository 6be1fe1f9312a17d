#!/usr/bin/env bash
# Installs what is missing, builds, and runs the suite host: it opens the demo suite database
# (created on first use), loads the module library and opens the receivables report window.
# Arguments are passed to the host (--user NAME, --language N, --company N, --modeless, --db FILE,
# --filters FILE.json: the report window opens with those saved filters).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
host="${BUILD_DIR:-build}/bin/quira-host"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: running the host on a virtual X server (xvfb-run)." >&2
    exec xvfb-run -a "$host" "$@"
fi
exec "$host" "$@"
