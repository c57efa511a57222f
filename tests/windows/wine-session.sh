# Sourced by the scripts that drive vxfflash.exe under Wine: the prefix (the caller's $WINEPREFIX,
# or else a throwaway one in $work), the simulated unit on a pseudo-terminal that Wine's COM1 is
# mapped to, and the clean-up that stops them and removes $work whatever happened. The caller sets
# $work (a scratch folder) and $unit_program (vxfflash-unit) before sourcing it.
export WINEDEBUG=-all
own_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$work/prefix"
  own_prefix=yes
fi
unit=""
stop_unit() {
  if [ -n "$unit" ]; then
    kill "$unit" 2>/dev/null || true
    wait "$unit" 2>/dev/null || true
    unit=""
  fi
}
cleanup() {
  stop_unit
  if [ -n "$own_prefix" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

if [ -n "$own_prefix" ]; then
  wine wineboot --init >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
fi

# start_unit_on_com1 [UNIT_OPTIONS...]: vxfflash-unit on the pseudo-terminal $work/unit, and Wine's
# COM1 mapped to it. Wine reads its port map at start-up: the registry value, then a restart of the
# server.
start_unit_on_com1() {
  "$unit_program" --link "$work/unit" "$@" >"$work/unit.log" 2>&1 &
  unit=$!
  for _ in $(seq 100); do [ -e "$work/unit" ] && break; sleep 0.1; done
  [ -e "$work/unit" ] || fail "vxfflash-unit did not start"
  wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$(readlink -f "$work/unit")" /f >/dev/null 2>&1
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}
