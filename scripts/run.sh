#!/usr/bin/env bash
# Installs what the project needs, builds the program against the local fake service (seeded with a
# demo workshop) and runs it. Stop the program by closing its window.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${QUORVANE_FAKE_PORT:-8765}

# True when something owns the Secret Service name on the session bus. On a fresh machine nothing
# does, and the first keyring call would wait behind the system's "create a keyring" dialog.
secret_service_answers() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
    return 1
  fi
  local reply
  reply=$(timeout 5 dbus-send --session --print-reply --reply-timeout=2000 --dest=org.freedesktop.DBus \
    /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null) ||
    return 1
  [[ $reply == *"boolean true"* ]]
}

bash scripts/install-deps.sh
# The tests are configured because the fake service lives beside them, but only what runs is built.
bash scripts/build.sh build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BUILD_TESTS=ON \
  -DQUORVANE_API_BASE="http://127.0.0.1:${port}/api" \
  -DQUORVANE_STORAGE_BASE="http://127.0.0.1:${port}/storage/" \
  -- --target quorvane_app app fake_service_main

build/run/fake_service --port "$port" &
fake_pid=$!
trap 'kill "$fake_pid" 2>/dev/null || true' EXIT
sleep 0.5

program=(build/run/quorvane_app "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the program on a virtual display (Xvfb)."
  program=(xvfb-run -a -s "-screen 0 1400x800x24" "${program[@]}")
fi
if ! secret_service_answers; then
  echo "No keyring answers on D-Bus: using a throwaway, unlocked keyring for this run only."
  program=(sh scripts/with_keyring.sh "${program[@]}")
fi
"${program[@]}"
