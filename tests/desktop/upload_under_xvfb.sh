#!/usr/bin/env bash
# A Software Upload through the real window on an X server, driven as a person would: mouse
# clicks and typing with xdotool, against the simulated unit on a pseudo-terminal in real time.
# Checks the unit's flash against the image the utility made, and the capture log.
#   upload_under_xvfb.sh VXFFLASH VXFFLASH_UNIT VXFFLASH_SAMPLE
set -euo pipefail
program=$1 unit_program=$2 sample_program=$3
for tool in xvfb-run xdotool openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${unit:-}" ] && kill "$unit" 2>/dev/null && wait "$unit" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/app" "$work/config/vxfflash" "$work/firmware"
cp "$program" "$work/app/vxfflash"  # its directory is where it keeps its capture log
"$sample_program" "$work/firmware/sample.h86" 300
"$unit_program" --link "$work/unit" --flash-out "$work/flash.bin" --erase-ms 500 --quiet >/dev/null &
unit=$!
for _ in $(seq 50); do [ -e "$work/unit" ] && break; sleep 0.1; done
[ -e "$work/unit" ] || { echo "the simulated unit did not make its terminal"; exit 1; }
echo "COM1=$work/unit" >"$work/config/vxfflash/ports"
printf '%s\r\n' "$work/firmware" >"$work/config/vxfflash/VXFflash.set"

# Driven on the X server: every step waits for what the last one should bring (a window, a state
# the capture log names), polling up to a deadline, so that a slow machine only takes longer.
cat >"$work/drive.sh" <<'DRIVE'
set -euo pipefail
# wait_for WHAT SECONDS COMMAND...: polls COMMAND until it succeeds; fails naming WHAT at the deadline.
wait_for() {
  local what=$1 deadline=$((SECONDS + $2))
  shift 2
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out waiting for $what"
      tail -n 5 "$WORK/app/Capture.txt" 2>/dev/null || true
      exit 1
    fi
    sleep 0.1
  done
}
visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_visible_window() { [ -n "$(visible_window "$1")" ]; }
has_no_visible_window() { [ -z "$(visible_window "$1")" ]; }
# The capture log names each tick's state as "[pn]N", a line only when the state changes: the
# window has done state N's step once a later state follows it.
passed_state() {
  awk -v state="$1" '{ sub(/\r$/, "") }
    $0 ~ "\\[pn\\]" state "$" { seen = 1; next }
    seen && /\[pn\][0-9]+$/ { found = 1; exit }
    END { exit !found }' "$WORK/app/Capture.txt" 2>/dev/null
}
reached_state() {
  awk -v state="$1" '{ sub(/\r$/, "") } $0 ~ "\\[pn\\]" state "$" { found = 1; exit } END { exit !found }' \
    "$WORK/app/Capture.txt" 2>/dev/null
}
window_manager_up() { xdotool get_num_desktops >/dev/null 2>&1; }
running() { kill -0 "$1" 2>/dev/null; }
not_running() { ! running "$1"; }

openbox >/dev/null 2>&1 &
wait_for "the window manager" 20 window_manager_up
"$WORK/app/vxfflash" >"$WORK/window.log" 2>&1 &
program=$!
wait_for "the window" 30 has_visible_window "FIRMWARE UPLOAD UTILITY"
window=$(visible_window "FIRMWARE UPLOAD UTILITY")
# Positions are the controls of the window, added up through their panels, at their middles.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
click "$window" 159 498            # Enable Capture File: the log begins and names the idle state
wait_for "the capture log" 10 reached_state 0
click "$window" 541 442            # Software Upload: the port opens over the next ticks
wait_for "the port's report (state 10)" 20 passed_state 10
click "$window" 385 288            # Choose File
wait_for "the file chooser" 20 has_visible_window "Select a File Name"
dialog=$(visible_window "Select a File Name")
xdotool mousemove --window "$dialog" 139 67 click --repeat 3 1
xdotool type --delay 40 "sample.h86"
click "$dialog" 167 338            # OK
wait_for "the file chooser to close" 20 has_no_visible_window "Select a File Name"
wait_for "the conversion and the ready panel (state 42)" 60 passed_state 42
click "$window" 392 360            # Start Upload; the unit switches itself on a moment later
wait_for "the upload's report (state 82)" 180 passed_state 82
import -window root "$WORK/after.png" 2>/dev/null || true
click "$window" 159 498            # Disable Capture File
xdotool key alt+F4 || true
wait_for "the program to end once its window is closed" 20 not_running "$program"
DRIVE

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" WORK="$work"
unset QT_QPA_PLATFORM
timeout 280 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/drive.sh"
[ -n "${VXF_SHOT:-}" ] && cp "$work/after.png" "$VXF_SHOT" 2>/dev/null
grep -q "\[pn\]82" "$work/app/Capture.txt" || { echo "the upload did not reach its report"; tail -20 "$work/app/Capture.txt" || true; exit 1; }
grep -q "\[in\]THANK YOU" "$work/app/Capture.txt" || { echo "no THANK YOU in the capture log"; exit 1; }
for _ in $(seq 50); do [ -s "$work/flash.bin" ] && break; sleep 0.1; done
cmp "$work/flash.bin" "$work/firmware/sample.BIN" || { echo "the unit's flash differs from the image"; exit 1; }
echo "the unit's flash holds the image the utility made"
