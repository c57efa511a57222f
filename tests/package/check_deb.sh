#!/usr/bin/env bash
# The Debian package as a technician meets it, without installing it on this machine: built from
# this build tree by tools/package-deb, lintian finds no errors (its warnings are listed), apt can
# resolve its dependencies, and the programs unpacked from it run from the unpacked tree: their
# --version and --help, a simulated upload of an image from the package's sample maker keeping its
# files in the state directory (also from a directory the user cannot write), each manual page,
# and the window drawn offscreen.
# Usage: check_deb.sh SOURCE_DIR BUILD_DIR   (exit 77: a tool it needs is missing)
set -euo pipefail
source=$1 build=$2
for tool in lintian dpkg-deb dpkg-shlibdeps apt-get man help2man desktop-file-validate identify; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"  # the unprivileged runs below and man's own user read from here
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect_file() { [ -f "$1" ] || fail "missing $1"; }

echo "== building the package"
"$source/tools/package-deb" "$build" "$scratch/package"
deb=$(ls "$scratch"/package/vxfflash_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vxfflash_${version}_amd64.deb" ] || fail "file name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] || fail "Depends lacks $package"
done

echo "== lintian"
lintian --tag-display-limit 0 --display-level ">=warning" "$deb" >"$scratch/lintian.txt" 2>"$scratch/lintian.err" ||
  true
grep -v "running with root privileges" "$scratch/lintian.err" || true
cat "$scratch/lintian.txt"
errors=$(grep -c '^E: ' "$scratch/lintian.txt" || true)
warnings=$(grep -c '^W: ' "$scratch/lintian.txt" || true)
echo "lintian: $errors errors, $warnings warnings"
[ "$errors" -eq 0 ] || fail "lintian reports errors"

echo "== apt-get install --simulate"
apt-get install --simulate "$deb" >"$scratch/apt.txt" 2>&1 || { cat "$scratch/apt.txt"; fail "apt cannot resolve"; }
grep -q '^Inst vxfflash ' "$scratch/apt.txt" || { cat "$scratch/apt.txt"; fail "apt would not install vxfflash"; }

echo "== the unpacked package"
root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin
for file in bin/vxfflash bin/vxfflash-cli bin/vxfflash-unit bin/vxfflash-sample share/applications/vxfflash.desktop \
    share/icons/hicolor/scalable/apps/vxfflash.svg share/icons/hicolor/48x48/apps/vxfflash.png \
    share/icons/hicolor/256x256/apps/vxfflash.png share/doc/vxfflash/README.md share/doc/vxfflash/copyright \
    share/doc/vxfflash/changelog.gz share/man/man1/vxfflash.1.gz share/man/man1/vxfflash-cli.1.gz \
    share/man/man1/vxfflash-unit.1.gz share/man/man1/vxfflash-sample.1.gz; do
  expect_file "$root/usr/$file"
done
desktop-file-validate "$root/usr/share/applications/vxfflash.desktop" || fail "desktop entry"
[ "$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/48x48/apps/vxfflash.png")" = 48x48 ] || fail "48x48 icon"

mkdir "$scratch/help"
for program in vxfflash vxfflash-cli vxfflash-unit vxfflash-sample; do
  [ "$("$bin/$program" --version)" = "$program $version" ] || fail "$program --version"
  # --help needs no display, not even for the window, and writes nothing.
  (cd "$scratch/help" && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$bin/$program" --help) \
    >"$scratch/help.txt" || fail "$program --help"
  grep -q "^Usage: $program" "$scratch/help.txt" || fail "$program --help says no usage"
done
[ -z "$(ls -A "$scratch/help")" ] || fail "--help wrote $(ls -A "$scratch/help")"

# The window takes the toolkit's own options and no others.
QT_QPA_PLATFORM=offscreen "$bin/vxfflash" --port 1 >/dev/null 2>"$scratch/window.err" && fail "vxfflash took --port"
grep -q "vxfflash: unknown option '--port' (see --help)" "$scratch/window.err" ||
  fail "vxfflash --port: $(cat "$scratch/window.err")"

echo "== manual pages"
for program in vxfflash vxfflash-cli vxfflash-unit vxfflash-sample; do
  page=$root/usr/share/man/man1/$program.1.gz
  MANWIDTH=100 MANPAGER=cat man --warnings -l "$page" >"$scratch/man.txt" 2>"$scratch/man.err" ||
    fail "man -l $program"
  [ ! -s "$scratch/man.err" ] || { cat "$scratch/man.err"; fail "man warns on $program.1"; }
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO" "--version"; do
    grep -q -- "$section" "$scratch/man.txt" || fail "$program.1 has no $section"
  done
done
man_cli=$(MANWIDTH=100 MANPAGER=cat man -l "$root/usr/share/man/man1/vxfflash-cli.1.gz")
for text in "ports" "/dev/serial/by-id" "upload --port N FILE" "Exit status" "TRYING IT WITHOUT HARDWARE" \
  "vxfflash-unit --link /tmp/vxf-unit" "COM1=/tmp/vxf-unit" "vxfflash-sample ~/small.h86 40"; do
  [[ $man_cli == *"$text"* ]] || fail "vxfflash-cli.1 does not mention $text"
done

# A simulated upload from the unpacked programs; its files go to the state directory, never
# beside the program. $1: the program directory; $2: run as this user (empty: as we are).
simulated_upload() {
  local programs=$1 user=$2 home
  home=$(mktemp -d "$scratch/home.XXXX")
  mkdir -p "$home/work" "$home/state" "$home/config"
  "$bin/vxfflash-sample" "$home/work/fw.h86" 40 >/dev/null
  [ -z "$user" ] || chown -R "$user" "$home"
  local run=(env HOME="$home" XDG_STATE_HOME="$home/state" XDG_CONFIG_HOME="$home/config")
  [ -z "$user" ] || run=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups "${run[@]}")
  local before
  before=$(ls -A "$programs")
  "${run[@]}" "$programs/vxfflash-cli" upload --simulate --port 1 --capture "$home/work/fw.h86" \
    >"$home/out.txt" 2>&1 || { cat "$home/out.txt"; fail "simulated upload from $programs"; }
  grep -q '^COM1: succeeded' "$home/out.txt" || fail "no verdict: $(tail -1 "$home/out.txt")"
  expect_file "$home/state/vxfflash/Capture.txt"
  [ "$(ls -A "$programs")" = "$before" ] || fail "files written beside the programs in $programs"
}

echo "== a simulated upload from /usr/bin of the unpacked package"
simulated_upload "$bin" ""
if [ "$(id -u)" -eq 0 ]; then
  echo "== a simulated upload by a user who cannot write the programs' directory"
  mkdir "$scratch/read-only"
  cp "$bin/vxfflash-cli" "$scratch/read-only/"
  simulated_upload "$scratch/read-only" nobody
else
  chmod a-w "$bin"
  simulated_upload "$bin" ""
  chmod u+w "$bin"
fi

echo "== the window, offscreen"
# Qt's minimal platform writes what the window shows as output0000.png, output0001.png, ...
shots=$scratch/shots
mkdir -p "$shots" "$scratch/window/state" "$scratch/window/config"
(cd "$shots" && exec env QT_QPA_PLATFORM=minimal:enable_fonts QT_DEBUG_BACKINGSTORE=1 \
  XDG_STATE_HOME="$scratch/window/state" XDG_CONFIG_HOME="$scratch/window/config" "$bin/vxfflash" \
  >"$scratch/window.log" 2>&1) &
window=$!
for _ in $(seq 100); do
  ls "$shots"/output*.png >/dev/null 2>&1 && sleep 1 && break
  sleep 0.1
done
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
shot=$(ls "$shots"/output*.png 2>/dev/null | tail -1 || true)
if [ -z "$shot" ]; then
  cat "$scratch/window.log"
  fail "the window drew nothing"
else
  read -r width height colours < <(identify -format '%w %h %k\n' "$shot")
  echo "screenshot: ${width}x${height}, $colours colours"
  # The window at its design size (this platform does not maximise it).
  [ "$width" -ge 762 ] && [ "$height" -ge 409 ] || fail "screenshot ${width}x${height} is smaller than the window"
  [ "$colours" -gt 20 ] || fail "screenshot has $colours colours: an empty window"
  [ -d "$scratch/window/state/vxfflash" ] || fail "the window did not take the state directory as AppDir"
fi

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "the package passed every check"
