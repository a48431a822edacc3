#!/bin/sh
# Runs a command against a real, throwaway OS keyring: a private D-Bus session with gnome-keyring's
# Secret Service, whose "login" collection is created and unlocked with a throwaway password. HOME and
# the XDG folders point into a temporary folder, so the user's own keyring is never touched. The
# command gets QUORVANE_REAL_KEYRING=1. Works headless and as root (no prompt is ever needed).
#
#   sh tests/support/run_with_keyring.sh <command> [arguments...]
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "run_with_keyring: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/home" "$scratch/run"

export HOME="$scratch/home"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
export QUORVANE_REAL_KEYRING=1
# No desktop: the keychain library must pick the Secret Service, and nothing may try to show a prompt.
unset DISPLAY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION \
    KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true

status=0
# dbus-daemon may warn that it cannot raise its file-descriptor limit; that is harmless here.
dbus-run-session -- sh -c '
    set -eu
    # --unlock reads the password from stdin and creates the "login" collection with it, which also
    # becomes the default collection. --daemonize returns once the daemon is up.
    printf "quorvane-throwaway" | gnome-keyring-daemon --unlock --components=secrets --daemonize \
        >/dev/null
    # Wait (up to 5 s) until the Secret Service name is owned on the session bus, so the test never
    # talks to a bus-activated second daemon with a locked collection.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
            | grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 50 ]; then
            echo "run_with_keyring: gnome-keyring did not appear on the session bus" >&2
            exit 1
        fi
        sleep 0.1
    done
    exec "$@"
' run-with-keyring "$@" || status=$?
exit "$status"
