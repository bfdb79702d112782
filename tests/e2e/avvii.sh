#!/usr/bin/env bash
# The real program started many times in a row, as from a desktop icon clicked again and again:
# each start must show its window. Run without a session bus, as on a machine that has none:
# the D-Bus library then forks a helper at start-up, and a fork made while another thread of
# the program holds a lock can leave the start hanging.
# Usage: avvii.sh <trilvano executable> <output folder> [starts]
set -euo pipefail

programma=$1
uscita=$2
volte=${3:-100}
mkdir -p "$uscita"
rm -f "$uscita"/*.log
source "$(dirname "$0")/finestre.sh"
unset DBUS_SESSION_BUS_ADDRESS

pid="" xvfb=""
# The program and whatever it started (a helper stuck in a fork outlives it).
ferma() {
  [[ -n "$pid" ]] || return 0
  local figli
  figli=$(pgrep -P "$pid" || true)
  kill "$pid" 2>/dev/null || true
  # shellcheck disable=SC2086
  [[ -z "$figli" ]] || kill $figli 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
pulisci() {
  ferma
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
}
trap pulisci EXIT

avvia_xvfb
for volta in $(seq "$volte"); do
  "$programma" >"$uscita/programma.log" 2>&1 &
  pid=$!
  visto=0
  for _ in $(seq 200); do
    [[ -n "$(finestre)" ]] && {
      visto=1
      break
    }
    kill -0 "$pid" 2>/dev/null || fallisci "start $volta: the program ended before showing a window"
    sleep 0.05
  done
  [[ $visto -eq 1 ]] || fallisci "start $volta: no window after 10 s"
  ferma
done
echo "$volte starts, each showed its window"
