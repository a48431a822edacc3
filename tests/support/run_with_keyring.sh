#!/bin/sh
# Runs a command against a real, throwaway OS keyring (scripts/with_keyring.sh: a private D-Bus
# session with an unlocked gnome-keyring). HOME and the XDG folders of the command point into a
# temporary folder too, so the user's own files are never touched, and no desktop is visible, so the
# keychain library picks the Secret Service and nothing may try to show a prompt. The command gets
# QUORVANE_REAL_KEYRING=1. Works headless and as root.
#
#   sh tests/support/run_with_keyring.sh <command> [arguments...]
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-keyring-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/home" "$scratch/run"

export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
export QUORVANE_REAL_KEYRING=1
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true

status=0
sh "$root/scripts/with_keyring.sh" "$@" || status=$?
exit "$status"
