#!/usr/bin/env bash
# The benchmark: builds what it needs and prints one table of the program's start-up, screen
# switches, answer feedback (painted and heard) and memory, beside a bare Qt window, all under
# Xvfb and a PulseAudio server of its own with a null sink; the feedback again with a registro
# that keeps nothing and, when there is one, with a PostgreSQL server on loopback; and a large
# registro written, opened and exported; and the test class read as the teacher's area reads it.
# The server: the libpq URI in TRILVANO_MISURA_SERVER, else one started with tests/pg/server.sh
# when PostgreSQL is installed (not in the short run).
# Usage: tools/misura.sh [--breve] [--cartella BUILD_FOLDER]
#   --breve     a short run that only shows the benchmark works (CI)
#   --cartella  use the programs already built in that folder instead of building in build/
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."

breve=0 costruzione=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --breve) breve=1 ;;
    --cartella) costruzione=${2:?}; shift ;;
    *) echo "usage: tools/misura.sh [--breve] [--cartella BUILD_FOLDER]" >&2; exit 2 ;;
  esac
  shift
done
if [[ -z "$costruzione" ]]; then
  bash tools/dipendenze.sh --prove
  costruzione=build
  cmake -S . -B "$costruzione" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRILVANO_SANITIZE=OFF >/dev/null
  cmake --build "$costruzione" --parallel 2 --target trilvano_sonda finestra_nuda misura
fi
misura=$costruzione/tools/misura/misura
if [[ $breve -eq 1 ]]; then
  avvii=3 cambi=50 giri=50 risposte=6 grande=2000 letture=3
else
  avvii=31 cambi=1000 giri=10000 risposte=120 grande=100000 letture=21
fi

cartella=$(mktemp -d)
xvfb="" server="" postgresql=""
pulisci() {
  [[ -n "$xvfb" ]] && { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  [[ -n "$server" ]] && { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
  [[ -n "$postgresql" ]] && bash tests/pg/server.sh ferma "$postgresql" >/dev/null 2>&1
  rm -rf "$cartella"
}
trap pulisci EXIT
# The programs it times keep their registro and read their settings here, never the account's.
export XDG_DATA_HOME=$cartella/dati XDG_CONFIG_HOME=$cartella/config XDG_CONFIG_DIRS=$cartella/sistema

uri=${TRILVANO_MISURA_SERVER:-}
if [[ -z "$uri" && $breve -eq 0 && -f tests/pg/server.sh ]] &&
  compgen -G '/usr/lib/postgresql/*/bin/initdb' >/dev/null; then
  postgresql=$cartella/postgresql
  if bash tests/pg/server.sh avvia "$postgresql"; then
    set -a
    # shellcheck disable=SC1091
    source "$postgresql/ambiente"
    set +a
    uri="postgresql://trilvano@127.0.0.1:$PGPORT/trilvano"
  else
    echo "PostgreSQL did not start: no figures with a server" >&2
  fi
fi

# Sound goes to a null sink of a private PulseAudio server; its monitor is what a child hears.
# shellcheck source=../tests/suono/server.sh
source tests/suono/server.sh
avvia_pulseaudio "$cartella" misura

# An X server of the given size of our own, for the commands that follow.
con_schermo() {
  local misure=$1 fd numero
  shift
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${misure}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  read -r -t 10 -u "$fd" numero || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$numero" "$@"
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}

echo "| Measure | Figure |"
echo "|---|---|"
con_schermo 1920x1080 "$misura" avvii "$avvii" "$costruzione/trilvano_sonda" \
  "$costruzione/tools/misura/finestra_nuda" "$costruzione/suoni"
con_schermo 800x600 "$misura" schermate "$costruzione" "$cambi" "$giri" 0
con_schermo 1920x1080 "$misura" schermate "$costruzione" "$cambi" 0 "$risposte" misura.monitor
# The same answers with a registro that keeps nothing: what writing the file costs the feedback.
# Its one warning (no folder for the file) is expected.
con_schermo 1920x1080 "$misura" schermate "$costruzione" 0 0 "$risposte" "" --registro nessuno \
  2> >(grep -v '^trilvano: ' >&2)
if [[ -n "$uri" ]]; then
  con_schermo 1920x1080 "$misura" schermate "$costruzione" 0 0 "$risposte" "" --registro "$uri"
fi
"$misura" registro "$grande"
"$misura" classe "$letture"
con_schermo 1920x1080 "$misura" area "$costruzione" "$letture"
