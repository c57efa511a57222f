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
echo "COM1=$work/unit" >"$work/config/vxfflash/ports"
printf '%s\r\n' "$work/firmware" >"$work/config/vxfflash/VXFflash.set"

export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" WORK="$work"
unset QT_QPA_PLATFORM
timeout 240 xvfb-run -a -s "-screen 0 1024x768x24" bash -euo pipefail -c '
  openbox >/dev/null 2>&1 &
  sleep 1
  "$WORK/app/vxfflash" >"$WORK/window.log" 2>&1 &
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name "FIRMWARE UPLOAD UTILITY" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "the window did not appear"; exit 1; }
  sleep 1
  # Positions are the controls of the window, added up through their panels, at their middles.
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-0.5}"; }
  click 159 498            # Enable Capture File
  click 541 442 2          # Software Upload (the port opens on the next ticks)
  click 385 288 1.5        # Choose File
  dialog=$(xdotool search --name "Select a File Name" | head -n 1)
  xdotool mousemove --window "$dialog" 139 67 click --repeat 3 1
  xdotool type --delay 40 "sample.h86"
  sleep 0.5
  xdotool mousemove --window "$dialog" 167 338 click 1   # OK
  sleep 3                  # the conversion, one step a tick
  click 392 360            # Start Upload; the unit switches itself on a moment later
  for _ in $(seq 600); do
    grep -q "\[pn\]82" "$WORK/app/Capture.txt" 2>/dev/null && break
    sleep 0.2
  done
  sleep 1
  import -window root "$WORK/after.png" 2>/dev/null || true
  click 159 498            # Disable Capture File: the log is complete on disk
  xdotool key alt+F4 || true
  sleep 1
'
[ -n "${VXF_SHOT:-}" ] && cp "$work/after.png" "$VXF_SHOT" 2>/dev/null
grep -q "\[pn\]82" "$work/app/Capture.txt" || { echo "the upload did not reach its report"; tail -20 "$work/app/Capture.txt" || true; exit 1; }
grep -q "\[in\]THANK YOU" "$work/app/Capture.txt" || { echo "no THANK YOU in the capture log"; exit 1; }
for _ in $(seq 50); do [ -s "$work/flash.bin" ] && break; sleep 0.1; done
cmp "$work/flash.bin" "$work/firmware/sample.BIN" || { echo "the unit's flash differs from the image"; exit 1; }
echo "the unit's flash holds the image the utility made"
