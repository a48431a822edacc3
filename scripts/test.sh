#!/usr/bin/env bash
# Installs what the project needs, builds with AddressSanitizer + UBSan, with the benchmark programs (a
# benchmark that no longer compiles or links fails too) and the include check (every file of the unity
# batches compiled on its own for the syntax only, so that a file that compiles only beside its batch
# neighbours fails), and runs the whole test suite offscreen; then the Windows host, cross-compiled
# with MinGW-w64, and its test programs run under Wine.
# QUORVANE_JOBS sets the number of parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QUORVANE_JOBS:-$(nproc)}

bash scripts/install-deps.sh
# The application in batches of 24 files and the tests in batches of 12: a build from nothing compiles a
# fifth less than in batches of 12 and 6.
bash scripts/build.sh build/asan -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON \
  -DQUORVANE_UNITY_BATCH=24 -DQUORVANE_TEST_UNITY_BATCH=12 -DQUORVANE_INCLUDE_CHECK=ON -DQUORVANE_BUILD_BENCH=ON \
  -- --target all include_check

(
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd build/asan
  ctest --output-on-failure -j"$jobs" "$@"
)

# The Windows build draws the program's icon with the Linux build's icon maker.
bash scripts/build.sh build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DQUORVANE_ICON_MAKER="$PWD/build/asan/src/host/make_icon"
# Verbose: the Windows programs' own lines (each case and "N passed, N failed") show that they ran.
(
  cd build/windows
  ctest --verbose -j"$jobs"
)
