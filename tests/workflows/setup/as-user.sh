#!/usr/bin/env bash
# as-user.sh MEDIUM [start], on an X display of its own: installs with the defaults, with "start" starts the
# program from its shortcut with the medium gone, and uninstalls.
set -euxo pipefail
medium=$1
start=${2:-}
main="$HOME/.local/opt/Velonmark Dental"
menu="$HOME/.local/share/applications/Velonmark Dental"

window() { timeout 40 xdotool search --sync --onlyvisible --name "$1" | head -1; }
press() { xdotool windowfocus "$1" key "$2" 2>/dev/null || true; sleep 0.1; }
running() { kill -0 "$1" 2>/dev/null; }

"$medium/Install" "$medium" &
installer=$!
frame=$(window '^Install - Velonmark Dental$')
# The name, which a new home does not know yet, on the second page.
press "$frame" Return
sleep 1
xdotool windowfocus --sync "$frame" key alt+a ctrl+a type 'Dr Smith'
while running $installer; do press "$frame" Return; done
wait $installer

for name in velonmark-dental libKvtNurbs10.so UnInstall UnInstall.bmp; do cmp "$medium/$name" "$main/$name"; done
(cd "$medium/program" && find . -type f ! -name kestrelv.ini -print0 | xargs -0 -I{} cmp {} "$main/{}")
grep -F "WorkingDirectory=$HOME/Velonmark Dental" "$main/kestrelv.ini"
desktop-file-validate "$menu/Velonmark Dental.desktop" "$menu/UnInstall Velonmark Dental.desktop" \
    "$HOME/Desktop/Velonmark Dental.desktop"
rm -r "$medium"

# The program registers the project file types for itself and keeps settings of its own, also those of
# the file dialog; the uninstaller takes them away again.
if [ "$start" = start ]; then
    bash "$(dirname "$0")/start-once.sh" "$main"
fi

echo plan >"$HOME/Velonmark Dental/patient.vpj"
"$main/UnInstall" &
uninstaller=$!
frame=$(window '^UnInstall - Velonmark Dental$')
while [ -e "$main/UnInstall" ]; do press "$frame" Return; done
sleep 1
import -silent -window "$frame" "uninstalled$start.png"
while running $uninstaller; do press "$frame" Escape; done
wait $uninstaller
