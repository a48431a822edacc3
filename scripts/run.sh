#!/usr/bin/env bash
# Installs what the project needs, builds the program against the local fake service (seeded with a
# demo workshop) and runs it. Stop the program by closing its window.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${QUORVANE_FAKE_PORT:-8765}

bash scripts/install-deps.sh
bash scripts/build.sh build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BUILD_TESTS=ON \
  -DQUORVANE_API_BASE="http://127.0.0.1:${port}/api" \
  -DQUORVANE_STORAGE_BASE="http://127.0.0.1:${port}/storage/"

build/run/fake_service --port "$port" &
fake_pid=$!
trap 'kill "$fake_pid" 2>/dev/null || true' EXIT
sleep 0.5

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program on a virtual display (Xvfb)."
  xvfb-run -a -s "-screen 0 1400x800x24" build/run/quorvane_app "$@"
else
  build/run/quorvane_app "$@"
fi
