#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the fuzz targets (built
# with clang into build-fuzz/, bounded in time) first, then the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scripts/fuzz.sh
ctest --test-dir "${BUILD_DIR:-build}" -j "${JOBS:-2}" --output-on-failure --timeout 600
