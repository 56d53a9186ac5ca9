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
dialog=$(window '^Open$')
# A key that comes while a window is still coming up may be lost on a slow machine: each is sent again until
# it has done its work.
while xdotool search --onlyvisible --name '^Open$' >/dev/null; do
    xdotool windowfocus "$dialog" key Escape 2>/dev/null || true
    sleep 0.5
done
for attempt in 1 2 3; do
    xdotool windowfocus --sync "$frame" key --delay 300 alt+f x || true
    if timeout 15 tail --pid=$program -f /dev/null; then
        exit 0
    fi
    xdotool windowfocus "$frame" key Escape 2>/dev/null || true
done
exit 1
