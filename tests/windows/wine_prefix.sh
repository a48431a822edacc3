#!/bin/sh
# Makes the Wine prefix of the Windows tests, once: its first start takes several seconds. There is no
# display: Wine's null graphics driver makes the windows. Mono and Gecko are not offered (no prompt).
#   wine_prefix.sh <wine> <prefix>
set -eu
wine=$1
prefix=$2
[ -f "$prefix/quorvane-ready" ] && exit 0
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null
# The desktop started without the setting ends with this prefix's own server.
wineserver="$(dirname "$wine")/wineserver"
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true
touch "$prefix/quorvane-ready"
