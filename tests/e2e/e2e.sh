#!/usr/bin/env bash
# Drives the real program in a bare X server (no window manager) as a child would, with the
# mouse and the keyboard, and keeps screenshots in the output folder.
# Usage: e2e.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
mkdir -p "$uscita"
rm -f "$uscita"/*.png

source "$(dirname "$0")/finestre.sh"
fallisci() {
  echo "E2E FAIL: $*" >&2
  grep -v XDG_RUNTIME_DIR "$uscita/programma.log" 2>/dev/null | tail -n 20 >&2 || true
  exit 1
}

avvia_xvfb
pid=""
pulisci() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap pulisci EXIT

# The counters of right and wrong answers, below the menu bar: their left edges in pixels.
esatti_x=80 esatti_y=35 errati_x=240 errati_y=35
etichette() { esatti_x=$1 esatti_y=${3:-35} errati_x=$2 errati_y=${4:-35}; }
conta_esatti() { impronta 65 41 "$esatti_x" "$esatti_y"; }
conta_errati() { impronta 57 41 "$errati_x" "$errati_y"; }

# Tries each answer with `prova_una ANSWER` until the count of right answers changes; every
# wrong answer before it must change the count of wrong answers. Usage: prova NAME ...answers
prova() {
  local nome=$1 esatti errati risposta
  shift
  esatti=$(conta_esatti)
  for risposta in "$@"; do
    errati=$(conta_errati)
    prova_una "$risposta"
    sleep 0.25
    [[ "$(conta_esatti)" == "$esatti" ]] || return 0
    [[ "$(conta_errati)" != "$errati" ]] || fallisci "$nome: wrong answer $risposta not counted"
  done
  fallisci "$nome: no right answer counted"
}

prova_risposte() {
  prova_una() { scrivi "$1"; }
  prova "$@"
}

# Leaves an exercise screen through "Esci" in its menu bar (at x, 281 unless given) and "Sì";
# prints the menu's screen.
torna_al_menu() {
  clicca "${2:-281}" 9
  rispondi_si
  attendi_nuova "$1"
}

# The message box's "Sì", by its mnemonic.
rispondi_si() {
  attendi_domanda
  xdotool key alt+s
}

# --- start screen -----------------------------------------------------------------------
"$programma" >"$uscita/programma.log" 2>&1 &
pid=$!
avvio=$(attendi_nuova "")
eval "$(xdotool getwindowgeometry --shell "$(finestra_di "$avvio")")"
[[ "$X,$Y,$WIDTH,$HEIGHT" == "0,0,800,600" ]] || fallisci "start screen at $X,$Y ${WIDTH}x$HEIGHT"
foto avvio
# The background fills the screen to its corners.
angolo=$(convert "$uscita/avvio.png" -format '%[pixel:p{799,599}]' info:)
[[ "$angolo" != "srgb(0,0,0)" && "$angolo" != "black" ]] || fallisci "corner not painted"

clicca 330 392 # "Avvio"
menu=$(attendi_nuova "$avvio")
foto menu

# --- "trova il numero in mezzo" --------------------------------------------------------
clicca 249 30
form17=$(attendi_nuova "$menu")
[[ "$(xdotool getwindowname "$(finestra_di "$form17")")" == "Scrivi il numero in mezzo" ]] || fallisci "not Form17"
prova_risposte "Form17" 1 2 3 4 5 6 7 8
foto form17_giusta

menu=$(torna_al_menu "$form17")

# --- "scrivi il numero in lettere": words typed in small letters ---------------------------
clicca 89 78
form8=$(attendi_nuova "$menu")
[[ "$(xdotool getwindowname "$(finestra_di "$form8")")" == "Scrivi il numero in lettere" ]] || fallisci "not Form8"
prova_risposte "Form8" zero uno due tre quattro cinque sei sette otto nove
foto form8_giusta
menu=$(torna_al_menu "$form8")

# --- "dal numero all'abaco": beads put on and taken off with the mouse ---------------------
clicca 89 126
form4=$(attendi_nuova "$menu")
etichette 544 544 115 163
# k beads: "Ricomincia", k left presses on "u", a right press taking one off and a left one
# putting it back (for 0: one on, one off), then "Conferma".
perline() {
  clicca 546 236
  if [[ $1 -eq 0 ]]; then
    clicca 216 395 1
    clicca 216 395 3
  else
    for _ in $(seq "$1"); do clicca 216 395 1; done
    clicca 216 395 3
    clicca 216 395 1
  fi
  clicca 543 308
}
prova_una() { perline "$1"; }
prova "Form4" 0 1 2 3 4 5 6 7 8 9
foto form4_giusta
menu=$(torna_al_menu "$form4")
etichette 80 240

# --- "trova la torre in mezzo": bricks coloured with clicks ---------------------------------
clicca 409 30
form12=$(attendi_nuova "$menu")
etichette 552 552 27 75
# A tower of h bricks: "Ricomincia", the bricks from the bottom up, then "Conferma".
torre() {
  clicca 543 276
  for i in $(seq 0 $(($1 - 1))); do clicca 136 $((435 - 32 * i)); done
  clicca 546 348
}
prova_una() { torre "$1"; }
prova "Form12" 2 3 4 5 6 7 8
foto form12_giusta
menu=$(torna_al_menu "$form12")
etichette 80 240

# --- additions and subtractions -------------------------------------------------------------
clicca 249 222
form26=$(attendi_nuova "$menu")
etichette 101 261
prova_risposte "Form26" 4 5 6 7 8 9
foto form26_giusta
menu=$(torna_al_menu "$form26" 461)

clicca 249 270
form27=$(attendi_nuova "$menu")
etichette 87 247
prova_risposte "Form27" 0 1 2 3 4 5 6 7 8
foto form27_giusta
menu=$(torna_al_menu "$form27" 464)

# --- leaving the program ------------------------------------------------------------------
clicca 481 414 # the menu's "Esci"
rispondi_si
attendi_fine
[[ $stato -eq 0 ]] || fallisci "the program ended with status $stato"
echo "E2E OK"
