#!/usr/bin/env bash
# A child's double clicks through a real X server, read on the program's state line and through
# the accessibility bus:
#  - a press kept out (the second of a double click that opened the menu) whose release never
#    reaches the program (its window taken off the screen meanwhile): the next click acts;
#  - a double click on the button of each box, at a size where a control of the screen lies
#    beneath it («Vuoi uscire dal programma?» on the menu, idle and with both cores busy;
#    «Informazioni» and «Vuoi tornare al menù?» over "avanti" on Form17; the teacher's area's
#    information over "Cancella le risposte"): the first click closes the box, the second must
#    change nothing, and one click more on that point must change something;
#  - three quick clicks on "u": three beads.
# Usage: doppi.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
prova=DOUBLE
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"
spunte=$cartella_e2e/spunte.py

mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita/programma.log"
# The run's own registro and settings, with a teacher's PIN and two children.
export XDG_DATA_HOME=$uscita/dati XDG_CONFIG_HOME=$uscita/config XDG_CONFIG_DIRS=$uscita/sistema
rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/trilvano" "$XDG_CONFIG_DIRS"
pin=48213
cifrato=$(/usr/bin/python3 -c '
import base64, hashlib, sys
sale = b"sale di prova 16"
chiave = hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode(), sale, 120000, 32)
print("pbkdf2-sha256$120000$%s$%s" % (base64.b64encode(sale).decode(), base64.b64encode(chiave).decode()))
' "$pin")
printf '[insegnante]\npin="%s"\n' "$cifrato" >"$XDG_CONFIG_HOME/trilvano/trilvano.conf"
chmod 600 "$XDG_CONFIG_HOME/trilvano/trilvano.conf"
for nome in Aldo Bice; do
  "$programma" --aggiungi-bambino "$nome" >>"$uscita/classe.log" 2>&1 ||
    fallisci "--aggiungi-bambino $nome failed"
done
avvia_x 1280x800

# The program's own line: screen, screens shown, counters.
stato_programma() {
  local riga
  riga=$(riga_stato) || fallisci "the program did not say its state"
  sed -E 's/^trilvano-stato //' <<<"$riga"
}
# Everything a stray press could change: the program's line, the options checked, the question,
# the answer box, "avanti", and the boxes open.
istantanea() {
  leggi
  echo "$(stato_programma) | spuntati: $(/usr/bin/python3 "$spunte" | tr '\n' ',')" \
    "| domanda: $S_DOMANDA | risposta: $S_RISPOSTA/$S_RISPOSTA_ATTIVA | avanti: $S_AVANTI_ATTIVO" \
    "| finestre: $S_FINESTRE"
}

# Opens a box by the control or menu item named $1, double clicks its button $3 (the box asks or
# says $2), at its centre or, with $4 "basso", just above its lower edge, and checks that
# nothing but closing the box happened. Then one click on the same
# point, the box gone, must change something: a control lies there, so the case proves
# something. The caller puts back what that click changed.
doppio_sul_box() {
  local apri=$1 testo=$2 bottone=$3 prima dopo punto x y l a
  prima=$(istantanea)
  clicca_su "$apri"
  attendi "\$S_DIALOGO == *'$testo'*" || fallisci "no box saying '$testo' (box '$S_DIALOGO')"
  sleep 0.5
  read -r x y l a < <(/usr/bin/python3 "$schermo" riquadro "$bottone") ||
    fallisci "«$testo»: no button '$bottone'"
  punto="$((x + l / 2)) $((y + a / 2))"
  [[ "${4:-}" != basso ]] || punto="$((x + l / 2)) $((y + a - 3))"
  # shellcheck disable=SC2086
  xdotool mousemove $punto click --repeat 2 --delay 120 1
  sleep 1
  attendi '$S_FINESTRE == 1' || fallisci "«$testo»: the box did not close"
  sleep 0.5
  dopo=$(istantanea)
  [[ "$dopo" == "$prima" ]] ||
    fallisci "«$testo»: the second click on '$bottone' reached the screen beneath
  before: $prima
  after:  $dopo"
  # shellcheck disable=SC2086
  xdotool mousemove $punto click 1
  sleep 1
  dopo=$(istantanea)
  [[ "$dopo" != "$prima" ]] ||
    fallisci "«$testo»: a click where '$bottone' was changes nothing: this case proves nothing"
  echo "«$testo»: beneath '$bottone' ($punto) a click changes: $dopo"
}

avvia_programma

# --- a kept-out press whose release never reaches the program ----------------------------------
# A double click on a child's button: its second press meets the menu and is kept out. While the
# button is still down, the window is taken off the screen by another client (as a desktop does
# when it changes workspace): the X server ends the program's hold of the pointer, and the
# release goes nowhere. Back on the screen, the child's next click must act.
finestra=$(finestre)
# With children in the class, "Avvio" opens "Chi sei?", where the double click chooses a child.
clicca_su Avvio
attendi '$S_SCHERMATA != FormAvvio' || fallisci "Avvio did not open Chi sei?"
sleep 1
punto=$(dove Aldo) || fallisci "no button of Aldo on Chi sei?"
# shellcheck disable=SC2086
xdotool mousemove $punto click 1 sleep 0.12 mousedown 1
attendi '$S_SCHERMATA == FormMenu' || fallisci "a child's button did not open the menu"
sleep 0.5
xdotool windowunmap --sync "$finestra"
xdotool mouseup 1
sleep 0.3
xdotool windowmap --sync "$finestra"
attendi '$S_SCHERMATA == FormMenu && $S_FINESTRE == 1' || fallisci "the menu did not come back"
sleep 0.5
clicca_su "prosegue automaticamente negli esercizi"
sleep 0.5
[[ "$(/usr/bin/python3 "$spunte")" == "radio button:prosegue automaticamente negli esercizi" ]] ||
  fallisci "after a release that went elsewhere, a click on an option did not check it ($(/usr/bin/python3 "$spunte" | tr '\n' ','))"
foto dopo_rilascio_perso
clicca_su "attende la pressione del bottone per proseguire"
sleep 0.5
[[ "$(/usr/bin/python3 "$spunte")" == "radio button:attende la pressione del bottone per proseguire" ]] ||
  fallisci "the second click after the lost release did nothing"

# --- the menu: «Vuoi uscire dal programma?» --------------------------------------------------
for carico in no si; do
  [[ $carico == no ]] || carica_cpu
  doppio_sul_box Esci "Vuoi uscire dal programma?" No
  scarica_cpu
  clicca_su "attende la pressione del bottone per proseguire"
  sleep 0.3
done

# --- Form17 waiting for "avanti": «Vuoi tornare al menù?» and «Informazioni» -----------------
clicca_su "trova il numero in mezzo"
attendi '$S_SCHERMATA == "Scrivi il numero in mezzo"' || fallisci "Form17 not opened"
# A right answer, worked out from the question shown: then "avanti" waits, beneath the boxes.
risolvi() {
  local giusta esatti
  leggi
  giusta=$(risposta_giusta mezzo) || fallisci "no question on Form17 ($S_DOMANDA)"
  esatti=$((10#${S_ESATTI// /} + 1))
  scrivi "$giusta"
  attendi "\$S_AVANTI_ATTIVO == 1 && \$S_ESATTI == ' $esatti'" ||
    fallisci "Form17: the right answer $giusta was not judged"
}
for box in "Informazioni|Trilvano|OK" "Esci|Vuoi tornare al menù?|No"; do
  IFS='|' read -r apri testo bottone <<<"$box"
  risolvi
  doppio_sul_box "$apri" "$testo" "$bottone"
done
al_menu

# --- quick clicks on "u": each is a bead -------------------------------------------------------
clicca_su "dal numero all'abaco (fino a 9)"
attendi '$S_SCHERMATA != FormMenu && -n $S_ESATTI' || fallisci "Form4 not opened"
sleep 0.5
# shellcheck disable=SC2046
xdotool mousemove $(dove "aggiungi o togli una pallina") click --repeat 3 --delay 150 1
sleep 1
leggi
[[ "$S_FIGURE" == *"3 palline"* ]] || fallisci "three quick clicks on u: $S_FIGURE"
al_menu

# --- the teacher's area: its information and its question, at 800 x 600 -----------------------
# There the information's "OK" lies over "Cancella le risposte" by its lower edge.
ferma
kill "$bus" "$xvfb" 2>/dev/null || true
wait "$bus" "$xvfb" 2>/dev/null || true
avvia_x 800x600
avvia_programma
clicca_su Avvio
attendi '$S_SCHERMATA != FormAvvio' || fallisci "Avvio did not open Chi sei?"
sleep 0.5
clicca_su Aldo
attendi '$S_SCHERMATA == FormMenu' || fallisci "a child's button did not open the menu"
clicca_su "Area dell'insegnante"
sleep 1
scrivi "$pin"
sleep 1
[[ "$(riga_stato)" == *" pagina=area"* ]] || fallisci "the PIN did not open the teacher's area"
clicca_su Gestione
sleep 0.5
# A child chosen in the list: the buttons for the chosen child act.
read -r x y l a < <(/usr/bin/python3 "$schermo" riquadro "Bambini della classe")
xdotool mousemove $((x + 40)) $((y + 8)) click 1
sleep 0.5
# With the PIN boxes empty, the teacher is told that the PIN is not right.
doppio_sul_box "Cambia il PIN" "Il PIN attuale non è giusto." OK basso
foto insegnante_dopo_doppio
# The click that proved it opened the question about the answers: No.
xdotool key Escape
attendi '$S_FINESTRE == 1' || fallisci "the question about the answers did not close"

if grep -E "ERROR: AddressSanitizer|runtime error:|ASSERT" "$uscita/programma.log"; then
  fallisci "the program reported an error"
fi
echo "DOUBLE OK"
