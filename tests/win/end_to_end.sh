#!/usr/bin/env bash
# Starts the Windows program under Wine on a virtual X server with a window manager, types the
# example into it with real X key events, reads the ten fields back from another Windows process
# (window_probe.exe), as text and as a screen reader does (MSAA), compares its icon with the
# drawing, hears the difference announced once the typing pauses (an out-of-process event hook),
# triggers the error box, walks the Tab order, clicks into fields, closes the window with Alt+F4
# and checks that the program ends with exit code 0. The program runs from a folder that also
# holds copies of PLANTED_DLL under the names of the system libraries it loads, as a Downloads
# folder may: none of them may be loaded.
# Usage: end_to_end.sh MIRNAVO_EXE WINDOW_PROBE_EXE PLANTED_DLL WORK_DIR
# WORK_DIR keeps the Wine prefix (made once), the program's folder download/, the screenshots
# example.png and error_box.png, and accessible.txt: what MSAA gave for each field,
# announcements.txt: the key presses and announcements the hook recorded, and modules.txt: the
# libraries the program had loaded.
set -euo pipefail

if [ "${1:-}" != --inside-xvfb ]; then
  [ $# -eq 4 ] || { echo "usage: $0 MIRNAVO_EXE WINDOW_PROBE_EXE PLANTED_DLL WORK_DIR" >&2; exit 2; }
  mkdir -p "$4"
  exec xvfb-run -a -s "-screen 0 800x600x24" bash "$0" --inside-xvfb \
    "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")" "$(realpath "$4")"
fi
program=$2
probe_exe=$3
planted_dll=$4
work=$5
sources=$(dirname "$(realpath "$0")")/../..
form=$sources/app/unit1.ui
# The pause after which the program announces the difference, as its rules have it.
pause=$(sed -n 's/.*kAnnouncementPauseMilliseconds = \([0-9]*\);.*/\1/p' \
  "$sources/shell_rules/result_announcement.h")
[ -n "$pause" ] || { echo "FAIL: no announcement pause in shell_rules/result_announcement.h" >&2; exit 1; }

source "$(dirname "$0")/../../tools/lib/wine-japanese.sh"
source "$(dirname "$0")/../app/wait_for.sh"
use_japanese_wine "$work"

pids=()
cleanup() {
  wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

probe() { wine "$probe_exe" "$@"; }

# On a failure, says what the program showed: its fields, focus and windows, and a screenshot.
fail() {
  echo "FAIL: $*" >&2
  planted_loaded >&2 || true
  echo "fields:" >&2
  probe fields 2>&1 | sed 's/^/  /' >&2 || true
  echo "focus: $(probe focus 2>&1)" >&2 || true
  echo "error box: $(probe error-box 0 2>&1 | tr '\n' '|')" >&2 || true
  echo "program output:" >&2
  cat "$work/program.log" >&2 || true
  echo "X windows:" >&2
  xwininfo -root -tree >&2 || true
  import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
  exit 1
}

expect_fields() {
  local seen
  seen=$(probe expect-fields 10 "$@") || fail "fields read: $(echo $seen); expected: $*"
}

expect_focus() {
  local seen
  seen=$(probe expect-focus 10 "$@") || fail "focus and selection: '$seen', expected '$*'"
}

# Gives an X window the input focus. openbox does not give it to Wine's new windows by itself, and
# until a window has been active the root has no _NET_ACTIVE_WINDOW, which xdotool reports on
# stderr before it activates the window all the same.
activate() {
  timeout 10 xdotool windowactivate --sync "$1" 2>/dev/null || fail "could not activate X window $1"
}

# Whether the X window with the input focus is named $1.
active_window_is() {
  local active
  active=$(xdotool getactivewindow 2>/dev/null) &&
    [ "$(xdotool getwindowname "$active" 2>/dev/null)" = "$1" ]
}

# Sends one key to the window with X key events and checks where focus and selection went.
press_and_expect_focus() {
  xdotool key "$1"
  shift
  expect_focus "$@"
}

# Clicks mouse button $1 into field Edit$2, right of its text.
click_field() {
  local point
  point=$(probe click-point "$2") || fail "no point to click in Edit$2"
  xdotool mousemove $point click "$1"
}

# Under this name the application title, and so the error box's caption, is "Fuel". Beside it,
# libraries that the program must take from the system folder alone.
download=$work/download
rm -rf "$download"
mkdir "$download"
cp "$program" "$download/FUEL.EXE"
planted_names=(UIAutomationCore.dll oleacc.dll shcore.dll)
for name in "${planted_names[@]}"; do cp "$planted_dll" "$download/$name"; done
# Says which of them left the mark that they were loaded; false if none did.
planted_loaded() {
  local name found=1
  for name in "${planted_names[@]}"; do
    [ -e "$download/$name.loaded" ] && echo "the $name beside the program was loaded" && found=0
  done
  return $found
}

# Wine starts its server on first use; started here, it does not inherit the output of a probe.
wineserver -p >/dev/null 2>&1 </dev/null

source "$(dirname "$(realpath "$0")")/../../tools/lib/window-manager.sh"
start_window_manager
pids+=("$wm_pid")
wine "$download/FUEL.EXE" >"$work/program.log" 2>&1 &
app=$!
pids+=("$app")

probe wait-window 60 || fail "the main window did not appear"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Mirnavo$' | head -n 1) ||
  fail "no X window named Mirnavo"
activate "$window"

[ "$(probe caption)" = Mirnavo ] || fail "main window caption '$(probe caption)'"
# The title bar's icon, as Wine hands it to the window manager, is the drawing: MAINICON,
# rendered from data/icons' SVG at 32 pixels.
rsvg-convert -w 32 -h 32 "$sources/data/icons/org.mirnavo.Mirnavo.svg" |
  convert png:- -depth 8 "RGBA:$work/drawing.rgba"
window_icon_set() {
  xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$work/window_icon.txt" &&
    grep -q ' = ' "$work/window_icon.txt"
}
wait_for 10 window_icon_set || fail "the window has no icon: $(cat "$work/window_icon.txt")"
problem=$(python3 "$sources/tests/win/window_icon.py" "$work/window_icon.txt" \
  "$work/drawing.rgba" 32) || fail "the window's icon: $problem"
[ "$(probe title)" = Fuel ] || fail "title '$(probe title)', expected Fuel"
expect_fields 0 0 0 0 0 0 0 0 0 0
expect_focus Edit1 0 1

# A screen reader's view of the typing: the probe hooks the program's live-region events and the
# key presses out of process until the window closes.
announcements=$work/announcements.txt
probe announcements 600 >"$announcements" 2>&1 &
pids+=("$!")
wait_for 30 grep -q '^listening' "$announcements" ||
  fail "the event hook did not start: $(cat "$announcements")"

# Tab order: Edit1, Edit2, Edit4, Edit3, Edit5. Entering a field selects its "0", so typing
# replaces it.
type_in_tab_order 148.5 350 12.3 350 18.7
example=(148.5 350 350 12.3 18.7 28.46 18.72 4226.31 2779.92 1446.39)
expect_fields "${example[@]}"
expect_focus Edit5 4 4
import -window root "$work/example.png"

# What a screen reader reads for each field through MSAA: the name and description that the form
# definition gives it, read from the .ui, the text role (ROLE_SYSTEM_TEXT,
# 42), the field's text, and read-only for the results.
mapfile -t accessible_texts < <(python3 - "$form" <<'PY'
import sys
import xml.etree.ElementTree as ET

def text(widget, name):
    for element in widget.findall("property"):
        if element.get("name") == name:
            return element.find("string").text or ""
    return ""

widgets = {w.get("name"): w for w in ET.parse(sys.argv[1]).getroot().iter("widget")}
for n in range(1, 11):
    print(text(widgets[f"Edit{n}"], "accessibleName"))
    print(text(widgets[f"Edit{n}"], "accessibleDescription"))
PY
)
[ ${#accessible_texts[@]} -eq 20 ] || fail "read ${#accessible_texts[@]} accessible texts from $form, expected 20"
: >"$work/accessible.txt"
for n in $(seq 10); do
  read_back=$(probe accessible "$n") || fail "Edit$n has no accessible object: $read_back"
  mapfile -t seen <<<"$read_back"
  printf 'Edit%s\n%s\n' "$n" "$read_back" >>"$work/accessible.txt"
  expected_name=${accessible_texts[$(((n - 1) * 2))]}
  expected_description=${accessible_texts[$(((n - 1) * 2 + 1))]}
  [ "${seen[0]}" = "$expected_name" ] || fail "Edit$n is named '${seen[0]}', expected '$expected_name'"
  [ "${seen[1]}" = "$expected_description" ] ||
    fail "Edit$n is described as '${seen[1]}', expected '$expected_description'"
  [ "${seen[2]%% *}" = 42 ] || fail "Edit$n has the role '${seen[2]}', expected 42 (text)"
  [ "${seen[3]}" = "${example[$((n - 1))]}" ] ||
    fail "Edit$n has the value '${seen[3]}', expected '${example[$((n - 1))]}'"
  if [ "$n" -le 5 ]; then state="editable focusable"; else state="read-only focusable"; fi
  [ "${seen[4]}" = "$state" ] || fail "Edit$n has the state '${seen[4]}', expected '$state'"
done

# Once the typing pauses, the difference is announced once, by the field's name and its value;
# every announcement so far came only after the keys had rested for the pause (50 ms less
# allowed, as key times come from X's clock converted).
announced="${accessible_texts[18]} ${example[9]}"
announced_texts() { sed -n 's/^announced [0-9]* //p' "$announcements"; }
check_announcements() {
  awk -v last="$1" -v pause=$((pause - 50)) '
    $1 == "key" { key = $2 }
    $1 == "announced" {
      text = substr($0, index($0, $3)); seen = text
      if ($2 - key < pause) { print "\"" text "\" announced " $2 - key " ms after a key"; bad = 1 }
    }
    END {
      if (seen != last) { print "the last announcement is \"" seen "\", not \"" last "\""; bad = 1 }
      exit bad
    }' "$announcements"
}
heard() { announced_texts | grep -qxF "$1"; }
wait_for 10 heard "$announced" ||
  fail "'$announced' was not announced; heard: $(announced_texts | tr '\n' '|')"
problem=$(check_announcements "$announced") ||
  fail "announcements: $problem; heard: $(announced_texts | tr '\n' '|')"
[ "$(announced_texts | grep -cxF "$announced")" -eq 1 ] ||
  fail "'$announced' announced more than once: $(announced_texts | tr '\n' '|')"
announcements_after_typing=$(announced_texts | wc -l)

# By now the program has loaded what it announces with: UI Automation's library, from the system
# folder, and nothing from its own folder but itself.
problem=$(planted_loaded) && fail "$problem"
probe modules >"$work/modules.txt" || fail "could not list the program's libraries"
download_windows=$(winepath -w "$download") || fail "no Windows path for $download"
grep -qixF "$(winepath -w "$WINEPREFIX/drive_c/windows/system32")\UIAutomationCore.dll" \
  "$work/modules.txt" || fail "UIAutomationCore.dll is not loaded from the system folder: $(cat "$work/modules.txt")"
grep -qixF "$download_windows\FUEL.EXE" "$work/modules.txt" ||
  fail "the program is not listed as $download_windows\FUEL.EXE: $(cat "$work/modules.txt")"
from_download=$(grep -iF "$download_windows\\" "$work/modules.txt" | grep -vixF "$download_windows\FUEL.EXE") &&
  fail "loaded from the program's folder: $from_download"

# A text that is not a number: the error box, captioned with the title, one OK button (ID 1) and
# the stop icon.
xdotool type x
box=$(probe error-box 10) || fail "no error box after typing a text that is not a number"
mapfile -t box_lines <<<"$box"
[ "${box_lines[0]}" = Fuel ] || fail "error box caption '${box_lines[0]}', expected Fuel"
message="String型から Double 型へのバリアント型変換はできません."
[ "${box_lines[1]}" = "$message" ] || fail "error box text '${box_lines[1]}', expected '$message'"
[ "${box_lines[2]}" = 1 ] || fail "error box buttons '${box_lines[2]}', expected only OK (1)"
# The box takes the input focus itself, so Return presses its OK button. (The hidden window that
# carries the title is named Fuel as well, but never active.)
wait_for 10 active_window_is Fuel || fail "the error box does not have the input focus"
import -window root "$work/error_box.png"
# The stop icon is mostly red, where the information icon is blue and the warning icon yellow.
[ "${box_lines[3]}" != none ] || fail "the error box has no icon"
read -r icon_left icon_top icon_width icon_height <<<"${box_lines[3]}"
icon_colour=$(convert "$work/error_box.png" +repage \
  -crop "${icon_width}x${icon_height}+${icon_left}+${icon_top}" \
  -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:)
awk '{ exit !($1 - $2 > 0.2 && $1 - $3 > 0.2) }' <<<"$icon_colour" ||
  fail "the error box's icon is not the stop icon (mean red, green, blue: $icon_colour)"
xdotool key Return
probe expect-no-error-box 10 || fail "the error box did not close"

# The same field has focus again, with its text and caret as they were, and the other fields
# keep what they had.
expect_focus Edit5 5 5
expect_fields 148.5 350 350 12.3 18.7x 28.46 18.72 4226.31 2779.92 1446.39
# The window has the input focus again, so typing goes on where it was.
wait_for 10 active_window_is Mirnavo || fail "the main window did not get the input focus back"
xdotool key BackSpace
expect_fields "${example[@]}"

# Each field entered with Tab or Shift+Tab has its whole text selected.
press_and_expect_focus Tab Edit1 0 5
press_and_expect_focus Tab Edit2 0 3
press_and_expect_focus Tab Edit4 0 4
press_and_expect_focus Tab Edit3 0 3
press_and_expect_focus Tab Edit5 0 4
press_and_expect_focus Tab Edit1 0 5
press_and_expect_focus shift+Tab Edit5 0 4
press_and_expect_focus shift+Tab Edit3 0 3
press_and_expect_focus shift+Tab Edit4 0 4
press_and_expect_focus shift+Tab Edit2 0 3
press_and_expect_focus shift+Tab Edit1 0 5
expect_fields "${example[@]}"

# A left click puts the caret where it clicks and selects nothing; a right click focuses the
# field, selects its whole text and opens its context menu, which Esc closes.
click_field 1 2
expect_focus Edit2 3 3
click_field 3 3
expect_focus Edit3 0 3
xdotool key Escape
# A result field takes focus by a click and shows a caret, but refuses typing. Tab from it goes to
# Edit1, and only after the keys before it have been handled, so the fields are read after them.
click_field 1 6
expect_focus Edit6 5 5
xdotool type 9
xdotool key BackSpace
press_and_expect_focus Tab Edit1 0 5
expect_fields "${example[@]}"
probe expect-no-error-box 0 || fail "an error box after typing into a result field"
click_field 1 8
expect_focus Edit8 7 7
press_and_expect_focus shift+Tab Edit5 0 4

# Nothing more was announced: neither the error box nor the changes since left a new difference.
# Every change here is a key, and an announcement for the last one would come a pause after it:
# the count waits until the program's clock has passed that by as long again, for a timer and an
# event that a busy machine delays.
last_key=$(awk '$1 == "key" { key = $2 } END { print key }' "$announcements")
clock_past() { [ "$(probe tick)" -ge "$1" ]; }
wait_for 30 clock_past $((last_key + 2 * pause)) ||
  fail "the program's clock did not pass the pause after the last key ($last_key)"
[ "$(announced_texts | wc -l)" -eq "$announcements_after_typing" ] ||
  fail "announced again with no new difference: $(announced_texts | tr '\n' '|')"
problem=$(planted_loaded) && fail "$problem"

xdotool key alt+F4
timeout 20 tail --pid="$app" -f /dev/null || fail "the program did not end after Alt+F4"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "exit code $status"
echo "windows end to end: ok"
