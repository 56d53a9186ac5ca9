#!/usr/bin/env bash
# as-user.sh MEDIUM, on an X display of its own: installs with the defaults, starts the program from its
# shortcut with the medium gone, and uninstalls.
set -euxo pipefail
medium=$1
main="$HOME/.local/opt/Velonmark Dental"
menu="$HOME/.local/share/applications/Velonmark Dental"

window() { timeout 40 xdotool search --sync --onlyvisible --name "$1" | head -1; }
press() { xdotool windowfocus "$1" key "$2" 2>/dev/null || true; sleep 0.1; }
running() { kill -0 "$1" 2>/dev/null; }

"$medium/Install" "$medium" &
installer=$!
frame=$(window '^Install - Velonmark Dental$')
while running $installer; do press "$frame" Return; done
wait $installer

for name in velonmark-dental libKvtNurbs10.so UnInstall UnInstall.bmp; do cmp "$medium/$name" "$main/$name"; done
(cd "$medium/program" && find . -type f ! -name kestrelv.ini -print0 | xargs -0 -I{} cmp {} "$main/{}")
grep -F "WorkingDirectory=$HOME/Velonmark Dental" "$main/kestrelv.ini"
desktop-file-validate "$menu/Velonmark Dental.desktop" "$menu/UnInstall Velonmark Dental.desktop" \
    "$HOME/Desktop/Velonmark Dental.desktop"
rm -r "$medium"

# The program registers the project file types for itself and keeps settings of its own, also those of
# the file dialog.
gio launch "$menu/Velonmark Dental.desktop"
frame=$(window '^Velonmark Dental')
program=$(xdotool getwindowpid "$frame")
trap 'kill $program 2>/dev/null || true' EXIT
grep -F "$main/libKvtNurbs10.so" "/proc/$program/maps"
until grep -qF "$main/velonmark-dental" "$HOME/.local/share/applications/velonmark-dental-project.desktop"; do
    sleep 0.2
done
xdotool windowfocus --sync "$frame" key ctrl+o
press "$(window '^Open$')" Escape
xdotool windowfocus --sync "$frame" key --delay 300 alt+f x
timeout 30 tail --pid=$program -f /dev/null

echo plan >"$HOME/Velonmark Dental/patient.vpj"
"$main/UnInstall" &
uninstaller=$!
frame=$(window '^UnInstall - Velonmark Dental$')
while [ -e "$main/UnInstall" ]; do press "$frame" Return; done
sleep 1
import -silent -window "$frame" uninstalled.png
while running $uninstaller; do press "$frame" Escape; done
wait $uninstaller
