#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (code instrumented for coverage, address and undefined
# behaviour checks) into build-fuzz/ and runs each for a bounded time (QUIRA_FUZZ_SECONDS, 9 s).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_DIR=${FUZZ_DIR:-build-fuzz}
cmake -S . -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$FUZZ_DIR" -j "${JOBS:-2}" --target fuzz_ativa_blocos fuzz_substitui_texto \
    fuzz_traducao_oracle fuzz_traducao_servidor fuzz_parametros_sql fuzz_predicado
ctest --test-dir "$FUZZ_DIR" -R '^fuzz_' --output-on-failure --timeout 120
