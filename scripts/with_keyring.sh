#!/bin/sh
# Runs a command on a private D-Bus session whose Secret Service is a throwaway gnome-keyring: its
# "login" collection is created and unlocked with a throwaway password, so no prompt is ever needed.
# The keyring's files live in a temporary folder that is removed afterwards, so the user's own keyring
# is never touched. The command keeps its own environment apart from the session bus address.
#
#   sh scripts/with_keyring.sh <command> [arguments...]
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "with_keyring: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/home" "$scratch/run"

status=0
# dbus-daemon may warn that it cannot raise its file-descriptor limit; that is harmless here.
dbus-run-session -- sh -c '
    set -eu
    scratch=$1
    shift
    # --unlock reads the password from stdin and creates the "login" collection with it, which also
    # becomes the default collection. --daemonize returns once the daemon is up. The daemon gets the
    # throwaway folders and no desktop, so it neither reads the user'"'"'s keyrings nor shows a prompt.
    printf "quorvane-throwaway" | env -u DISPLAY -u WAYLAND_DISPLAY -u GNOME_KEYRING_CONTROL \
        -u SSH_AUTH_SOCK HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" \
        XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
        XDG_RUNTIME_DIR="$scratch/run" \
        gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
    # Wait (up to 5 s) until the Secret Service name is owned on the session bus, so the command never
    # talks to a bus-activated second daemon with a locked collection.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
            | grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 50 ]; then
            echo "with_keyring: gnome-keyring did not appear on the session bus" >&2
            exit 1
        fi
        sleep 0.1
    done
    exec "$@"
' with-keyring "$scratch" "$@" || status=$?
exit "$status"
