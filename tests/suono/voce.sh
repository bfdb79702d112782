#!/usr/bin/env bash
# The voice's channel of the real player against a PulseAudio server of its own whose only sink
# is a null sink; the test program listens to the sink's monitor itself.
# Usage: voce.sh <tst_voce_suono executable> [test functions]
set -euo pipefail
prova=$1
cartella=$(mktemp -d)
server=""
pulisci() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  [[ -n $server ]] && wait "$server" 2>/dev/null || true
  rm -rf "$cartella"
}
trap pulisci EXIT
# shellcheck source=server.sh
source "$(dirname "$0")/server.sh"
avvia_pulseaudio "$cartella" prova
[[ $(pactl get-default-sink) == prova ]] || { echo "the null sink is not the default one" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen "$prova" "${@:2}"
