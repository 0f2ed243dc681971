#!/usr/bin/env bash
# Installs the Windows installer silently under Wine in a fresh prefix, checks the program, the
# Start-menu shortcut and the uninstaller entry, then uninstalls silently and checks that all
# three are gone.
#   tests/windows/installer.sh BUILD_DIR/Quillo-Setup-<version>.exe
set -euo pipefail
setup=$(realpath "$1")
here=$(dirname "$0")
source "$here/../../scripts/lib/session.sh"

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT
start_display

fail() {
  echo "FAILED  windows installer: $*"
  exit 1
}

wine=/usr/lib/wine/wine64
"$wine" "$setup" /S >/dev/null 2>&1 || fail "the silent install failed (status $?)"
profile=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
program_dir=$profile/AppData/Local/Programs/Quillo
shortcut=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Quillo.lnk
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillo'

for file in quillo.exe WebView2Loader.dll Uninstall.exe; do
  [ -f "$program_dir/$file" ] || fail "$file is not in $program_dir"
done
cmp -s "$program_dir/quillo.exe" "$(dirname "$setup")/src/platform/windows/quillo.exe" || fail "the installed quillo.exe differs from the built one"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
"$wine" reg query "$key" /v UninstallString 2>/dev/null | grep -q 'Uninstall.exe' || fail "no uninstaller entry"
echo "ok      silent install: program, loader DLL and uninstaller in AppData\\Local\\Programs\\Quillo, shortcut, uninstaller entry"

# The uninstaller copies itself elsewhere and returns at once: wait for its work.
"$wine" "$program_dir/Uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstall failed (status $?)"
removed() { [ ! -e "$program_dir" ] && [ ! -e "$shortcut" ]; }
wait_for 120 removed || fail "the uninstaller left $(ls "$program_dir" "$shortcut" 2>/dev/null | tr '\n' ' ')"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the uninstaller entry is still there"; fi
echo "ok      silent uninstall: program folder, shortcut and entry removed"
