#!/usr/bin/env bash
# Runs the sound test against a PulseAudio server of its own whose only sink is a null sink,
# and listens to the sink's monitor: a right answer must be heard, and without the sound files
# nothing at all.
# The real program too, started as a child starts it: its first answer is heard.
# Usage: suono.sh <tst_suono executable> <trilvano executable>
set -euo pipefail
shopt -s inherit_errexit
prova=$1
programma=$2
cartella=$(mktemp -d)
# Every process the test starts is kept in these, set by the test's own shell (never in a
# subshell, whose variables the cleanup would not see): however the test ends, none is left.
server="" xvfb="" pid="" registratore=""
pulisci() {
  local p
  for p in $pid $registratore $xvfb $server; do kill "$p" 2>/dev/null || true; done
  for p in $pid $registratore $xvfb $server; do wait "$p" 2>/dev/null || true; done
  rm -rf "$cartella"
}
trap pulisci EXIT
fallisci() {
  echo "SOUND FAIL: $*" >&2
  exit 1
}
# shellcheck source=server.sh
source "$(dirname "$0")/server.sh"
avvia_pulseaudio "$cartella" prova
[[ $(pactl get-default-sink) == prova ]] || { echo "the null sink is not the default one" >&2; exit 1; }

# Runs one case of the test while recording the monitor; sets `picco` to the loudest sample
# heard.
ascolta() {
  local registrazione=$cartella/$1.raw
  parec -d prova.monitor --format=s16le --channels=1 --rate=44100 --raw >"$registrazione" &
  registratore=$!
  sleep 0.3
  if [[ $1 == programma ]]; then
    primaRisposta
  else
    QT_QPA_PLATFORM=offscreen "$prova" "$1" >&2
  fi
  sleep 0.2
  kill "$registratore"
  wait "$registratore" 2>/dev/null || true
  registratore=""
  [[ -s "$registrazione" ]] || fallisci "nothing recorded"
  picco=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$registrazione" -n stat 2>&1 |
    awk '/Maximum amplitude/ { massimo = $3 } /Minimum amplitude/ { minimo = -$3 }
         END { print (massimo > minimo ? massimo : minimo) }')
}

# The real program in an X server of its own: "Avvio", "trova il numero in mezzo", and "0",
# which is never the number in the middle, so the sound of a wrong answer.
primaRisposta() {
  # shellcheck source=../support/xvfb.sh
  source "$(dirname "$0")/../support/xvfb.sh"
  avvia_xvfb
  "$programma" >"$cartella/programma.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [[ -n "$(xdotool search --onlyvisible --class trilvano 2>/dev/null)" ]] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool mousemove 330 392 click 1
  sleep 1
  xdotool mousemove 249 30 click 1
  sleep 1
  xdotool type 0
  xdotool key Return
  sleep 1.5
  kill "$pid" "$xvfb"
  wait "$pid" "$xvfb" 2>/dev/null || true
  pid="" xvfb=""
}

# Each case with what must be heard: the whole chime (they peak near 0.84), or nothing.
esito=0
while read -r caso atteso; do
  ascolta "$caso" </dev/null
  echo "$caso: loudest sample $picco (full scale 1), expected $atteso"
  case $atteso in
    udibile) awk -v p="$picco" 'BEGIN { exit !(p > 0.6) }' || esito=1 ;;
    silenzio) awk -v p="$picco" 'BEGIN { exit !(p < 0.01) }' || esito=1 ;;
  esac
done <<'CASI'
rispostaGiustaSiSente udibile
suonoChiestoMentreSiCarica udibile
senzaFileSilenzio silenzio
programma udibile
CASI
[[ $esito -eq 0 ]] || { echo "SOUND FAIL" >&2; exit 1; }
echo "SOUND OK"
