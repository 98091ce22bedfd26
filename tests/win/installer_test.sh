#!/usr/bin/env bash
# The installer's round trip under Wine, in a fresh prefix of its own: a silent install; the
# installed files, the Start-menu shortcut and the Uninstall entry with their values; the program
# started from the shortcut's target until its window shows, then closed; a silent uninstall
# through the entry's QuietUninstallString, which leaves a file of the user's own in the folder;
# the same into a folder chosen with /D=; after all of it the user's folders and registry, values
# included, must be as they were before the install, and a ping.bat left in the temporary folder,
# where the uninstaller's clean-up runs, must never have been started.
# Usage: installer_test.sh INSTALLER PROGRAM WINDOW_PROBE INSTALL_PROBE VERSION WORK_DIR
# PROGRAM is the mirnavo.exe the installer was made from; WORK_DIR keeps the prefix (made anew on
# every run) and the listings compared.
set -euo pipefail

if [ "${1:-}" != --inside-xvfb ]; then
  [ $# -eq 6 ] || {
    echo "usage: $0 INSTALLER PROGRAM WINDOW_PROBE INSTALL_PROBE VERSION WORK_DIR" >&2
    exit 2
  }
  mkdir -p "$6"
  exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0" --inside-xvfb \
    "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")" "$(realpath "$4")" "$5" \
    "$(realpath "$6")"
fi
installer=$2
program=$3
window_probe=$4
install_probe=$5
version=$6
work=$7

# What the installer writes, as the user sees it.
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.mirnavo.Mirnavo'
publisher='The Mirnavo developers'

# A fresh prefix: what an earlier run left behind must not pass for the installer's work.
rm -rf "$work/wineprefix"
source "$(dirname "$0")/../../tools/lib/wine-japanese.sh"
use_japanese_wine "$work"

app=
cleanup() {
  wineserver -k 2>/dev/null || true
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$(dirname "$0")/../app/wait_for.sh"

windows_variable() { wine cmd /c echo "%$1%" | tr -d '\r'; }
unix_path() { winepath -u "$1" | tr -d '\r'; }

# A value of the Uninstall entry as reg prints it: REG_SZ as is, REG_DWORD as 0x... .
entry_value() {
  wine reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 \{2,\}REG_[A-Z_]* \{2,\}//p"
}
entry_exists() { wine reg query "$uninstall_key" >/dev/null 2>&1; }

# Everything under the user's profile, and the user's registry hive with its values: what a
# per-user installer may touch. Each value is listed with its key, so that a value left under a
# key that was there before shows as well as a key left behind. Left out: Wine's own keys, and
# the console's settings, which Windows has from the start and Wine makes when a console first
# opens (the uninstaller's clean-up runs in one).
snapshot() {
  (cd "$WINEPREFIX/drive_c/users" && find . | sort) >"$1.files"
  wine reg export HKCU "$1.reg.raw" /y >/dev/null 2>&1
  iconv -f UTF-16LE -t UTF-8 "$1.reg.raw" | tr -d '\r' | awk '
    /^\[/ {
      key = $0
      lower = tolower(key)
      skip = index(lower, "[hkey_current_user\\software\\wine") == 1 ||
             index(lower, "[hkey_current_user\\console") == 1
      if (!skip) print key
      next
    }
    !skip && NF { print key " " $0 }' | sort >"$1.keys"
}

local_appdata=$(windows_variable LOCALAPPDATA)
install_dir_windows="$local_appdata\\Programs\\Mirnavo"
install_dir=$(unix_path "$install_dir_windows")
start_menu=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
shortcut="$start_menu/Mirnavo.lnk"

# A ping.bat in the temporary folder, the current folder of the uninstaller's clean-up: the
# clean-up must start the system's ping, not this one, which would leave its mark there.
temp_dir=$(unix_path "$(windows_variable TEMP)")
planted_ping=$temp_dir/ping.bat
printf '@echo planted>"%%~dp0ping-ran.txt"\r\n' >"$planted_ping"

snapshot "$work/before"
[ ! -e "$install_dir" ] || fail "$install_dir exists before the install"
programs_dir=$(dirname "$install_dir")
programs_existed=false
[ ! -e "$programs_dir" ] || programs_existed=true

# The installer declares that it runs as the user who starts it, without elevation.
grep -a -q 'level="asInvoker"' "$installer" || fail "the installer does not run as invoker"

wine "$installer" /S || fail "the silent install ended with exit code $?"
# The silent installer has finished its work when it exits; nothing to wait for.
for file in mirnavo.exe LICENSE README.txt uninstall.exe; do
  [ -f "$install_dir/$file" ] || fail "$install_dir/$file is missing after the install"
done
cmp -s "$install_dir/mirnavo.exe" "$program" || fail "the installed mirnavo.exe is not the built one"
extra=$(ls -A "$install_dir" | grep -v -x -e mirnavo.exe -e LICENSE -e README.txt -e uninstall.exe) &&
  fail "unexpected files installed: $extra"

[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
mapfile -t link < <(wine "$install_probe" shortcut "$(winepath -w "$shortcut" | tr -d '\r')")
[ "${#link[@]}" -eq 4 ] || fail "the shortcut cannot be read: ${link[*]}"
[ "${link[0]}" = "$install_dir_windows\\mirnavo.exe" ] ||
  fail "shortcut target '${link[0]}', expected '$install_dir_windows\\mirnavo.exe'"
[ -z "${link[1]}" ] || fail "shortcut arguments '${link[1]}', expected none"
[ "${link[2]}" = "$install_dir_windows" ] ||
  fail "shortcut working folder '${link[2]}', expected '$install_dir_windows'"
[ "${link[3]}" = "$install_dir_windows\\mirnavo.exe,0" ] || fail "shortcut icon '${link[3]}'"

entry_exists || fail "no Uninstall entry $uninstall_key"
size_kib=$(($(cat "$install_dir"/* | wc -c) / 1024))
expected=(
  "DisplayName=Mirnavo"
  "DisplayVersion=$version"
  "Publisher=$publisher"
  "DisplayIcon=$install_dir_windows\\mirnavo.exe,0"
  "InstallLocation=$install_dir_windows"
  "UninstallString=\"$install_dir_windows\\uninstall.exe\""
  "QuietUninstallString=\"$install_dir_windows\\uninstall.exe\" /S"
  "NoModify=0x1"
  "NoRepair=0x1"
  "EstimatedSize=$(printf '0x%x' "$size_kib")"
)
for pair in "${expected[@]}"; do
  name=${pair%%=*}
  seen=$(entry_value "$name")
  [ "$seen" = "${pair#*=}" ] || fail "Uninstall entry $name is '$seen', expected '${pair#*=}'"
done

# The program the shortcut leads to starts and shows its window; closed as by its close box,
# it ends with exit code 0.
wine "${link[0]}" >"$work/program.log" 2>&1 &
app=$!
wine "$window_probe" wait-window 60 || fail "the installed program's window did not appear"
wine "$install_probe" close-window 10 || fail "could not close the installed program's window"
wait_for 20 bash -c "! kill -0 $app 2>/dev/null" || fail "the installed program did not end"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the installed program ended with exit code $status"

# The uninstaller copies itself out of the folder it removes and returns at once; its copy does
# the work.
uninstall() {
  local quiet uninstaller
  quiet=$(entry_value QuietUninstallString)
  uninstaller=${quiet%\" /S}
  uninstaller=${uninstaller#\"}
  wine "$uninstaller" /S || fail "the silent uninstall ended with exit code $?"
}
# A file of the user's own in the installed folder: the uninstall removes what it installed and
# leaves that file, and with it the folder.
echo "the user's notes" >"$install_dir/notes.txt"
uninstall
gone() {
  [ "$(ls -A "$install_dir")" = notes.txt ] && [ ! -e "$shortcut" ] && ! entry_exists
}
wait_for 60 gone || fail "after the uninstall: folder $(ls -A "$install_dir" 2>/dev/null),
  shortcut $([ -e "$shortcut" ] && echo left || echo gone), entry $(entry_exists && echo left || echo gone)"
[ "$(cat "$install_dir/notes.txt")" = "the user's notes" ] || fail "the user's own file changed"
rm "$install_dir/notes.txt"
rmdir "$install_dir"
$programs_existed || rmdir "$programs_dir"

# /D=FOLDER installs into a folder the user chose (one that exists; under Wine its name has no
# space, as Wine quotes such an argument and the installer takes /D= only unquoted): the
# files, the shortcut and the entry all lead there, nothing goes to the default folder, and the
# uninstall removes it again.
chosen_parent=$(unix_path "$local_appdata\\ChosenPlace")
mkdir -p "$chosen_parent"
chosen_windows="$local_appdata\\ChosenPlace\\Mirnavo"
chosen=$(unix_path "$chosen_windows")
wine "$installer" /S "/D=$chosen_windows" || fail "the install with /D ended with exit code $?"
for file in mirnavo.exe LICENSE README.txt uninstall.exe; do
  [ -f "$chosen/$file" ] || fail "$chosen/$file is missing after the install with /D"
done
[ ! -e "$install_dir" ] || fail "the install with /D wrote to the default folder $install_dir"
[ "$(entry_value InstallLocation)" = "$chosen_windows" ] ||
  fail "Uninstall entry InstallLocation is '$(entry_value InstallLocation)' after /D"
mapfile -t link < <(wine "$install_probe" shortcut "$(winepath -w "$shortcut" | tr -d '\r')")
[ "${link[0]:-}" = "$chosen_windows\\mirnavo.exe" ] ||
  fail "after /D the shortcut leads to '${link[0]:-}'"
uninstall
wait_for 60 bash -c "[ ! -e '$chosen' ] && [ ! -e '$shortcut' ]" ||
  fail "after the uninstall of the /D install: folder $(ls -A "$chosen" 2>/dev/null)"
entry_exists && fail "the Uninstall entry is left after the uninstall of the /D install"
rmdir "$chosen_parent"
# Its copy may still be deleting itself from the temporary folder.
snapshot "$work/after"
same() {
  [ ! -e "$temp_dir/ping-ran.txt" ] && snapshot "$work/after" &&
    cmp -s "$work/before.files" "$work/after.files"
}
wait_for 30 same || {
  [ ! -e "$temp_dir/ping-ran.txt" ] || fail "the uninstaller's clean-up started the ping.bat in $temp_dir"
  fail "files left behind or removed:
$(diff "$work/before.files" "$work/after.files" || true)"
}
diff "$work/before.keys" "$work/after.keys" >/dev/null || fail "registry keys or values left behind or removed:
$(diff "$work/before.keys" "$work/after.keys" || true)"
rm "$planted_ping"
echo "installer round trip: ok ($(stat -c %s "$installer") bytes)"
