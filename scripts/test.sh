#!/usr/bin/env bash
# Installs what the project needs, builds with AddressSanitizer + UBSan and runs the whole test suite
# offscreen; then builds the program and the benchmark programs in Release with every file compiled on
# its own (no unity batches), so that a benchmark that no longer compiles, or a file that compiles only
# beside its batch neighbours, fails too. That second build only builds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON

(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd build/asan
  ctest --output-on-failure -j"$(nproc)" "$@"
)

bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DQUORVANE_UNITY=OFF \
  -DQUORVANE_BUILD_BENCH=ON -- --target quorvane_app benchmarks
