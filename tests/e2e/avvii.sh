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
prova=STARTS
source "$(dirname "$0")/comune.sh"
mkdir -p "$uscita"
rm -f "$uscita"/*.log
unset DBUS_SESSION_BUS_ADDRESS

avvia_xvfb
for volta in $(seq "$volte"); do
  rm -f "$uscita/programma.log"
  lancia
  visto=0
  for _ in $(seq 200); do
    # A window of this start, not one some earlier start left behind.
    [[ -n "$(finestre "$pid")" ]] && {
      visto=1
      break
    }
    vivo || fallisci "start $volta: the program ended before showing a window"
    sleep 0.05
  done
  [[ $visto -eq 1 ]] || fallisci "start $volta: no window of process $pid after 10 s (the program's windows on display: $(finestre | tr '\n' ' '))"
  ferma
done
echo "$volte starts, each showed its window"
