#!/usr/bin/env bash
# Drives the real program in a bare X server (no window manager) as a child would, with the
# mouse and the keyboard, and keeps screenshots in the output folder. On each exercise a wrong
# answer and then the right one, worked out from the question read on the screen (through the
# accessibility bus), must each count once, on their own counter.
# Usage: e2e.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
mkdir -p "$uscita"
rm -f "$uscita"/*.png

prova=E2E
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"
avvia_x

# Leaves an exercise screen through "Esci" in its menu bar (at x, 281 unless given) and "Sì";
# prints the menu's screen.
torna_al_menu() {
  clicca "${2:-281}" 9
  rispondi_si "Vuoi tornare al menù?"
  attendi_nuova "$1"
}

# The question box's "Sì", by its mnemonic.
rispondi_si() {
  attendi_domanda "$1"
  xdotool key alt+s
}

# --- start screen -----------------------------------------------------------------------
rm -f "$uscita/programma.log"
lancia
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
rispondi() { scrivi "$1"; }
giudica Form17 mezzo
foto form17_giusta

menu=$(torna_al_menu "$form17")

# --- "scrivi il numero in lettere": words typed in small letters ---------------------------
clicca 89 78
form8=$(attendi_nuova "$menu")
[[ "$(xdotool getwindowname "$(finestra_di "$form8")")" == "Scrivi il numero in lettere" ]] || fallisci "not Form8"
giudica Form8 lettere
foto form8_giusta
menu=$(torna_al_menu "$form8")

# --- "dal numero all'abaco": beads put on and taken off with the mouse ---------------------
clicca 89 126
form4=$(attendi_nuova "$menu")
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
rispondi() { perline "$1"; }
giudica Form4 abaco
foto form4_giusta
menu=$(torna_al_menu "$form4")

# --- "trova la torre in mezzo": bricks coloured with clicks ---------------------------------
clicca 409 30
form12=$(attendi_nuova "$menu")
# A tower of h bricks: "Ricomincia", the bricks from the bottom up, then "Conferma".
torre() {
  clicca 543 276
  for i in $(seq 0 $(($1 - 1))); do clicca 136 $((435 - 32 * i)); done
  clicca 546 348
}
rispondi() { torre "$1"; }
giudica Form12 torre
foto form12_giusta
menu=$(torna_al_menu "$form12")

# --- additions and subtractions -------------------------------------------------------------
clicca 249 222
form26=$(attendi_nuova "$menu")
rispondi() { scrivi "$1"; }
giudica Form26 operazione
foto form26_giusta
menu=$(torna_al_menu "$form26" 461)

clicca 249 270
form27=$(attendi_nuova "$menu")
giudica Form27 operazione
foto form27_giusta
menu=$(torna_al_menu "$form27" 464)

# --- leaving the program ------------------------------------------------------------------
clicca 481 414 # the menu's "Esci"
rispondi_si "Vuoi uscire dal programma?"
attendi_fine
[[ $stato -eq 0 ]] || fallisci "the program ended with status $stato"
echo "E2E OK"
