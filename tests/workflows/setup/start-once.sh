#!/usr/bin/env bash
# start-once.sh MAIN, on an X display: starts the installed program from its menu entry, looks at the Open
# dialog, and exits by the menu.
set -euxo pipefail
main=$1
menu="$HOME/.local/share/applications/Velonmark Dental"

window() { timeout 40 xdotool search --sync --onlyvisible --name "$1" | head -1; }

gio launch "$menu/Velonmark Dental.desktop"
frame=$(window '^Velonmark Dental')
program=$(xdotool getwindowpid "$frame")
trap 'kill $program 2>/dev/null || true' EXIT
grep -F "$main/libKvtNurbs10.so" "/proc/$program/maps"
until grep -qF "$main/velonmark-dental" "$HOME/.local/share/applications/velonmark-dental-project.desktop"; do
    sleep 0.2
done
xdotool windowfocus --sync "$frame" key ctrl+o
xdotool windowfocus "$(window '^Open$')" key Escape 2>/dev/null || true
xdotool windowfocus --sync "$frame" key --delay 300 alt+f x
timeout 30 tail --pid=$program -f /dev/null
