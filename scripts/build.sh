#!/usr/bin/env bash
# Configures and builds one build tree.
#   scripts/build.sh DIR [cmake options...] [-- build options...]
# Options after "--" go to `cmake --build`, for example `-- --target quorvane_app` to build only that.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
configure=()
build=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    build=("$@")
    break
  fi
  configure+=("$1")
  shift
done
cmake -S . -B "$dir" -G Ninja -Wno-dev "${configure[@]}" >/dev/null
cmake --build "$dir" "${build[@]}" -- -j"${QUORVANE_JOBS:-$(nproc)}"
