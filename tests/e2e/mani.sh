#!/usr/bin/env bash
# A child's hands on the real program, through a real X server: held keys on a busy machine,
# double clicks that go through a change of screen or of exercise, a lone Alt, clicks on
# controls that labels stand near. The screen is read through the accessibility tree.
# Usage: mani.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
prova=HANDS
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"

mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita/programma.log"
avvia_x

azzera() { clicca_su "Azzera conteggio"; sleep 0.3; }
# A quick double click, on a busy machine.
doppio() {
  carica_cpu
  xdotool mousemove "$1" "$2" click --repeat 2 --delay 60 1
  sleep 1
  scarica_cpu
}
avvia_programma

# --- A double click on "Avvio" where the menu's "Esci" will be -------------------------------
doppio 450 415
attendi '$S_SCHERMATA == FormMenu' || fallisci "Avvio did not open the menu"
sleep 1
esigi '$S_FINESTRE == 1 && -z $S_DIALOGO' "the second click of Avvio reached the menu"

# --- A double click on a top-row menu button where the exercise's menu bar will be ----------
doppio 310 12
attendi '$S_SCHERMATA == "Scrivi il numero in mezzo"' || fallisci "Form17 not opened"
sleep 1
esigi '$S_FINESTRE == 1 && -z $S_DIALOGO' "the second click of the menu button reached Form17"

# --- Form17: Enter held on a busy machine is one answer ---------------------------------------
scrivi 99
esigi '$S_ERRATI == " 1"' "one Enter, one wrong answer"
azzera
esigi '$S_ERRATI == 0 && $S_ESATTI == 0' "Azzera conteggio"
xdotool key ctrl+a BackSpace
xdotool type 99
tieni Return
esigi '$S_ERRATI == " 1" && $S_ESATTI == 0' "a held Enter on a wrong answer counted more than once"
# The middle of the run on display is the answer.
read -r primo ultimo < <(tr -cs '0-9' ' ' <<<"$S_DOMANDA" | awk '{ print $(NF-1), $NF }')
xdotool key ctrl+a BackSpace
xdotool type "$(((primo + ultimo) / 2))"
tieni KP_Enter
esigi '$S_ESATTI == " 1" && $S_ERRATI == " 1" && $S_AVANTI_ATTIVO == 1 && $S_RISPOSTA_ATTIVA == 0' \
  "a held Enter on a right answer did more than answer it"
foto mani_risolto
# Enter held on the focused "avanti": one new exercise.
esigi '$S_FUOCO == "push button:avanti"' "avanti has not the focus after a right answer"
tieni Return
esigi '$S_AVANTI_ATTIVO == 0 && $S_RISPOSTA_ATTIVA == 1 && -z $S_RISPOSTA && $S_FUOCO == text:*' \
  "a held Enter on avanti did not give one new exercise"

# --- A question box answered with a held Enter: one step, then the box is gone -------------
xdotool type 99
clicca_su Esci
attendi_domanda "Vuoi tornare al menù?"
tieni Return
esigi '$S_FINESTRE == 1 && $S_SCHERMATA == "Scrivi il numero in mezzo" && $S_ERRATI == " 1"' \
  "a held Enter in the question box did more than answer No"
esigi '$S_FUOCO == text:*' "the focus did not come back to the answer box after the box"
xdotool key Return
sleep 0.5
esigi '$S_ERRATI == " 2"' "the keyboard did not reach the answer after the box"

# --- A lone Alt does not take the keyboard away ---------------------------------------------
xdotool key alt
sleep 0.3
scrivi 98
esigi '$S_ERRATI == " 3" && $S_ESATTI == " 1" && $S_RISPOSTA == 98' \
  "after a lone Alt the typing went elsewhere"
xdotool key alt
sleep 0.3
xdotool key Return
sleep 0.5
esigi '$S_ERRATI == " 4" && $S_ESATTI == " 1"' "after a lone Alt Enter did not answer"
al_menu

# --- Automatic mode: a double click answers one exercise ------------------------------------
clicca_su "prosegue automaticamente negli esercizi"
sleep 0.3
clicca_su "> < ="
attendi '$S_SCHERMATA != FormMenu && -n $S_ESATTI' || fallisci "Form15 not opened"
dove uguale >/dev/null || fallisci "Form15 not opened ($S_SCHERMATA)"
giusta=0
for _ in $(seq 12); do
  for segno in minore maggiore uguale; do
    azzera
    # shellcheck disable=SC2046
    doppio $(dove "$segno")
    leggi
    if [[ $S_ESATTI == " 1" ]]; then
      esigi '$S_ERRATI == 0' "a double click on the right sign answered the next exercise too"
      giusta=1
    else
      # The exercise stays after a wrong answer: the second click is a second try.
      esigi '$S_ESATTI == 0 && $S_ERRATI == " 2"' "a double click on a wrong sign was not two tries"
    fi
  done
  [[ $giusta -eq 1 ]] && break
done
[[ $giusta -eq 1 ]] || fallisci "Form15: no right sign found"
# The signs from the keyboard: ">" is Shift and "<" on an Italian keyboard.
for segno in less greater equal KP_Equal; do
  azzera
  xdotool key "$segno"
  sleep 0.4
  esigi '($S_ESATTI == " 1" && $S_ERRATI == 0) || ($S_ESATTI == 0 && $S_ERRATI == " 1")' \
    "the key $segno did not give one answer"
done
al_menu

clicca_su "trova la torre in mezzo"
attendi '$S_SCHERMATA != FormMenu && -n $S_ESATTI' || fallisci "Form12 not opened"
dove Conferma >/dev/null || fallisci "Form12 not opened ($S_SCHERMATA)"
giusta=0
for altezza in 2 3 4 5 6 7 8; do
  azzera
  clicca_su Ricomincia
  sleep 0.2
  for i in $(seq 0 $((altezza - 1))); do
    xdotool mousemove 136 $((435 - 32 * i)) click 1
    sleep 0.1
  done
  # shellcheck disable=SC2046
  doppio $(dove Conferma)
  leggi
  if [[ $S_ESATTI == " 1" ]]; then
    esigi '$S_ERRATI == 0' "a double click on Conferma judged the next, empty tower too"
    giusta=1
    break
  fi
  esigi '$S_ESATTI == 0 && $S_ERRATI == " 2"' "a double click on Conferma of a wrong tower was not two tries"
done
[[ $giusta -eq 1 ]] || fallisci "Form12: no right tower found"
al_menu

# Back to waiting for "avanti".
clicca_su "attende la pressione del bottone per proseguire"
sleep 0.3

# --- Form8: the arrow of "avanti" is part of the button -------------------------------------
clicca_su "scrivi il numero in lettere"
attendi '$S_SCHERMATA == "Scrivi il numero in lettere"' || fallisci "Form8 not opened"
numero=$(tr -cd '0-9' <<<"${S_DOMANDA%% | *}")
scrivi "${parole[$numero]}"
esigi '$S_ESATTI == " 1" && $S_AVANTI_ATTIVO == 1' "Form8: the right words were not counted"
read -r ax ay _ _ < <(/usr/bin/python3 "$schermo" riquadro avanti)
# The upper left of the button, on its arrow.
xdotool mousemove $((ax + 50)) $((ay + 15)) click 1
attendi '$S_AVANTI_ATTIVO == 0 && $S_RISPOSTA_ATTIVA == 1' ||
  fallisci "a click on the arrow of avanti did nothing"
al_menu

# --- Form6: a click on "u" leaves the typing in the answer box ---------------------------------
clicca_su "dall'abaco al numero in cifre (fino a 9)"
attendi '$S_SCHERMATA != FormMenu && -n $S_ESATTI' || fallisci "Form6 not opened"
dove u >/dev/null || fallisci "Form6 not opened ($S_SCHERMATA)"
clicca_su u
sleep 0.3
xdotool type 99
xdotool key Return
sleep 0.5
esigi '$S_ERRATI == " 1" && $S_RISPOSTA == 99' "after a click on u the typing went elsewhere"
foto mani_form6
al_menu

# Nothing the sanitizers or Qt found wrong on the way.
if grep -E "ERROR: AddressSanitizer|runtime error:|ASSERT" "$uscita/programma.log"; then
  fallisci "the program reported an error"
fi
echo "HANDS OK"
