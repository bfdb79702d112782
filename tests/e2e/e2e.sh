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
# The registro of the run's own, empty: no class until the test registers one.
export XDG_DATA_HOME=$uscita/dati
rm -rf "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME"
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

# --- a class: "Chi sei?" between "Avvio" and the menu ---------------------------------------
# Registered from the command line, as a teacher does, before the program starts.
classe=("Nicolò" "D'Amico" "Anna" "Bruno" "Zoë")
for nome in "${classe[@]}"; do
  "$programma" --aggiungi-bambino "$nome" >>"$uscita/classe.log" 2>&1 ||
    fallisci "the command line did not register $nome: $(tail -n 1 "$uscita/classe.log")"
done
# A quick double click, as a child's, on a busy machine.
doppio() {
  carica_cpu
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 60 1
  sleep 1
  scarica_cpu
}
lancia
avvio=$(attendi_nuova "")
# A double click on "Avvio", where Zoë's button will be: the second click chooses nobody.
doppio 330 392
chi=$(attendi_nuova "$avvio")
[[ "${chi#*:}" == FormBambini ]] || fallisci "with a class, Avvio opened ${chi#*:}, not Chi sei?"
sleep 0.5
[[ "$(schermata)" == "$chi" ]] || fallisci "the second click of Avvio chose a child"
attendi '$S_SCHERMATA == "Chi sei?"' || fallisci "no screen named Chi sei? (screen '$S_SCHERMATA')"
# One button per child, named as registered; the keyboard on the first in alphabetical order.
nomi=$(/usr/bin/python3 "$schermo" pulsanti | sort)
[[ "$nomi" == "$(printf '%s\n' "${classe[@]}" | sort)" ]] ||
  fallisci "Chi sei? shows the buttons $(tr '\n' ',' <<<"$nomi")"
esigi '$S_FUOCO == "push button:Anna"' "the keyboard is not on the first child"
foto chi_sei
# The pictures are drawn in colour: many strongly coloured pixels on a screen of grey buttons,
# the background's colour (read in a corner) aside, and far more than the focus mark has.
sfondo=$(convert "$uscita/chi_sei.png" -format '%[pixel:p{2,597}]' info:)
colorati=$(convert "$uscita/chi_sei.png" -fuzz 8% -fill gray -opaque "$sfondo" -colorspace HSL \
  -channel G -separate -threshold 60% -format '%[fx:round(mean*w*h)]' info:)
[[ ${colorati:-0} -gt 5000 ]] || fallisci "Chi sei? shows no coloured pictures ($colorati pixels)"

clicca_su "Nicolò"
menu=$(attendi_nuova "$chi")
[[ "${menu#*:}" == FormMenu ]] || fallisci "choosing Nicolò opened ${menu#*:}, not the menu"
attendi '$S_DOMANDA == *"Sta giocando Nicolò"*' ||
  fallisci "the menu does not show who plays (labels '$S_DOMANDA')"
foto menu_bambino

# What Nicolò answers is kept as his.
clicca 249 30
form17=$(attendi_nuova "$menu")
rispondi() { scrivi "$1"; }
giudica Form17 mezzo
menu=$(torna_al_menu "$form17")
attendi '$S_DOMANDA == *"Sta giocando Nicolò"*' || fallisci "back in the menu, Nicolò is gone"

# Another child, from the keyboard: back to "Chi sei?", Right from Anna to Bruno, Enter.
clicca_su "Cambia bambino"
chi=$(attendi_nuova "$menu")
[[ "${chi#*:}" == FormBambini ]] || fallisci "Cambia bambino opened ${chi#*:}"
attendi '$S_FUOCO == "push button:Anna"' || fallisci "the keyboard is not on Anna (focus '$S_FUOCO')"
xdotool key Right
attendi '$S_FUOCO == "push button:Bruno"' || fallisci "Right did not go to Bruno (focus '$S_FUOCO')"
xdotool key Return
menu=$(attendi_nuova "$chi")
attendi '$S_DOMANDA == *"Sta giocando Bruno"*' || fallisci "Enter did not choose Bruno (labels '$S_DOMANDA')"

# A double click on Anna, where a button of the menu will be: the menu stays, with Anna.
clicca_su "Cambia bambino"
chi=$(attendi_nuova "$menu")
doppio $(dove Anna)
menu=$(attendi_nuova "$chi")
[[ "${menu#*:}" == FormMenu ]] || fallisci "a double click on Anna opened ${menu#*:}"
sleep 0.5
[[ "$(schermata)" == "$menu" ]] || fallisci "the second click on Anna reached the menu"
attendi '$S_DOMANDA == *"Sta giocando Anna"*' || fallisci "Anna was not chosen (labels '$S_DOMANDA')"

clicca 481 414 # the menu's "Esci"
rispondi_si "Vuoi uscire dal programma?"
attendi_fine
[[ $stato -eq 0 ]] || fallisci "the program ended with status $stato"

# The registro: the first run's answers without a name, in the one session of that run; then
# Nicolò's two, in a session of his own.
"$programma" --esporta-risposte - >"$uscita/risposte.csv" 2>>"$uscita/classe.log" ||
  fallisci "the command line did not export the answers"
verdetto=$(/usr/bin/python3 -c '
import csv, sys
righe = list(csv.DictReader(open(sys.argv[1], newline="", encoding="utf-8")))
def sessioni(nome):
    return {r["sessione"] for r in righe if r["bambino"] == nome}
nessuno = [r for r in righe if r["bambino"] == ""]
nicolo = [r for r in righe if r["bambino"] == "Nicolò"]
giusto = (len(nessuno) == 12 and len(nicolo) == 2 and len(nessuno) + len(nicolo) == len(righe)
          and len(sessioni("")) == 1 and len(sessioni("Nicolò")) == 1
          and not sessioni("") & sessioni("Nicolò"))
senza, sue = len(sessioni("")), len(sessioni("Nicolò"))
print("ok" if giusto else f"{len(nessuno)} answers without a name in {senza} sessions, "
      f"{len(nicolo)} of Nicolò in {sue}, {len(righe)} in all")
' "$uscita/risposte.csv")
[[ "$verdetto" == ok ]] || fallisci "the registro holds $verdetto"
echo "E2E OK"
