#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo suite database on first run and runs the
# main job on it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${BUILD_DIR:-build}
DEMO_DB=${QUIRA_DEMO_DB:-${XDG_DATA_HOME:-$HOME/.local/share}/quira/demo.db}
mkdir -p "$(dirname "$DEMO_DB")"
if [ ! -f "$DEMO_DB" ]; then
    "$BUILD_DIR"/platform/suitedb/tools/suite-demo --out "$DEMO_DB"
fi
exec "$BUILD_DIR"/platform/suitedb/tools/suite-sql --db "$DEMO_DB" --user DEMO \
    --param "DATA_BASE=d:$(date +%F)" \
    "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, COUNT(*) TITULOS,
            SUM(QUIRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE)) ABERTO
       FROM QUIRA_FIN.TITULO_RECEBER T JOIN QUIRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA
      GROUP BY E.CODIGO_EMPRESA, E.RAZAO_SOCIAL ORDER BY E.CODIGO_EMPRESA"
