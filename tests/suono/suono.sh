#!/usr/bin/env bash
# Runs the sound test against a PulseAudio server of its own whose only sink is a null sink,
# and listens to the sink's monitor: a right answer must be heard, and without the sound files
# nothing at all.
# Usage: suono.sh <tst_suono executable>
set -euo pipefail
shopt -s inherit_errexit
prova=$1
cartella=$(mktemp -d)
server=""
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; rm -rf "$cartella"' EXIT
# shellcheck source=server.sh
source "$(dirname "$0")/server.sh"
avvia_pulseaudio "$cartella" prova
[[ $(pactl get-default-sink) == prova ]] || { echo "the null sink is not the default one" >&2; exit 1; }

# Runs one case of the test while recording the monitor; prints the loudest sample heard.
ascolta() {
  local registrazione=$cartella/$1.raw
  parec -d prova.monitor --format=s16le --channels=1 --rate=44100 --raw >"$registrazione" &
  local registratore=$!
  sleep 0.3
  QT_QPA_PLATFORM=offscreen "$prova" "$1" >&2
  sleep 0.2
  kill "$registratore"
  wait "$registratore" 2>/dev/null || true
  [[ -s "$registrazione" ]] || { echo "nothing recorded" >&2; exit 1; }
  sox -t raw -r 44100 -e signed -b 16 -c 1 "$registrazione" -n stat 2>&1 |
    awk '/Maximum amplitude/ { massimo = $3 } /Minimum amplitude/ { minimo = -$3 }
         END { print (massimo > minimo ? massimo : minimo) }'
}

# Each case with what must be heard: the whole chime (they peak near 0.84), or nothing.
esito=0
while read -r caso atteso; do
  picco=$(ascolta "$caso")
  echo "$caso: loudest sample $picco (full scale 1), expected $atteso"
  case $atteso in
    udibile) awk -v p="$picco" 'BEGIN { exit !(p > 0.6) }' || esito=1 ;;
    silenzio) awk -v p="$picco" 'BEGIN { exit !(p < 0.01) }' || esito=1 ;;
  esac
done <<'CASI'
rispostaGiustaSiSente udibile
suonoChiestoMentreSiCarica udibile
senzaFileSilenzio silenzio
CASI
[[ $esito -eq 0 ]] || { echo "SOUND FAIL" >&2; exit 1; }
echo "SOUND OK"
