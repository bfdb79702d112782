#!/usr/bin/env bash
# What a screen reader finds in the real program, through the accessibility bus (AT-SPI) of a
# real X server: on every screen, reached through the menu, every button, box, label, menu item
# and picture has a name without padding, and the question's task is said in words; after each
# answer a notification says "giusto" or "sbagliato". With a class registered, "Chi sei?" and
# the menu showing who plays.
# Usage: lettore.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
prova=READER
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"

mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita/programma.log" "$uscita/annunci.txt"
# The registro of the run's own, empty: no class until the test registers one.
export XDG_DATA_HOME=$uscita/dati
rm -rf "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME"
avvia_x

# Checks the screen on display as a screen reader reads it; sets S_COMPITO, the task. With a
# second argument "risolto", the solved exercise on display is not held to the task.
controlla() {
  local risultato
  risultato=$(/usr/bin/python3 "$schermo" controlla "${2:-}") ||
    fallisci "$1: $(/usr/bin/python3 "$schermo" controlla "${2:-}" 2>&1 >/dev/null | head -5)"
  eval "$risultato"
  echo "$1: $S_LETTI objects read, task '$S_COMPITO'"
}
# The results among the notifications heard so far (the others are the tasks).
esiti() { grep -x -e giusto -e sbagliato "$uscita/annunci.txt" 2>/dev/null || true; }
# Waits for the results heard so far to be exactly these lines.
sentiti() {
  local atteso=$1
  for _ in $(seq 50); do
    [[ "$(esiti)" == "$atteso" ]] && return 0
    sleep 0.2
  done
  leggi
  fallisci "heard '$(esiti | tr '\n' ',')' instead of '$(tr '\n' ',' <<<"$atteso")' (answer '$S_RISPOSTA', focus '$S_FUOCO')"
}

avvia_programma
# The screen reader's ear: every notification that appears.
: >"$uscita/annunci.txt"
/usr/bin/python3 "$schermo" ascolta "$uscita/annunci.txt" &
altri+=($!)
controlla FormAvvio

clicca_su Avvio
attendi '$S_SCHERMATA == FormMenu' || fallisci "Avvio did not open the menu"
controlla FormMenu
mapfile -t esercizi < <(/usr/bin/python3 "$schermo" pulsanti | grep -vx -e Esci -e "Area dell'insegnante" -e ripeti)
[[ ${#esercizi[@]} -eq 14 ]] || fallisci "${#esercizi[@]} exercise buttons in the menu, not 14"

ascoltati=0
for esercizio in "${esercizi[@]}"; do
  clicca_su "$esercizio"
  attendi '$S_SCHERMATA != FormMenu && -n $S_ESATTI' || fallisci "'$esercizio' did not open"
  sleep 0.3
  controlla "$S_SCHERMATA"
  [[ -n "$S_COMPITO" ]] || fallisci "$S_SCHERMATA: no task in words"
  # The task also comes as a notification, which every screen reader speaks.
  for _ in $(seq 25); do
    grep -qF -- "$S_COMPITO" "$uscita/annunci.txt" && break
    sleep 0.2
  done
  grep -qF -- "$S_COMPITO" "$uscita/annunci.txt" || fallisci "$S_SCHERMATA: no notification of the task"
  # The menu of types, open.
  if dove "Scegli il tipo di esercizio" >/dev/null 2>&1; then
    clicca_su "Scegli il tipo di esercizio"
    sleep 0.5
    controlla "$S_SCHERMATA, its menu of types"
    xdotool key Escape
    sleep 0.3
  fi
  # The number in the middle: two wrong answers and a right one, worked out from the numbers
  # shown (the task says the same, as `controlla` found), heard as they come.
  if [[ "$esercizio" == "trova il numero in mezzo" ]]; then
    esigi '$S_FUOCO == text:risposta' "the answer box is not the focused 'risposta'"
    giusta=$(risposta_giusta mezzo) || fallisci "$S_SCHERMATA: no two numbers shown in '$S_DOMANDA'"
    scrivi 99
    sentiti "sbagliato"
    dove "faccina triste" >/dev/null || fallisci "no 'faccina triste' after a wrong answer"
    scrivi 98
    sentiti $'sbagliato\nsbagliato'
    scrivi "$giusta"
    sentiti $'sbagliato\nsbagliato\ngiusto'
    dove "faccina che ride" >/dev/null || fallisci "no 'faccina che ride' after a right answer"
    esigi '$S_ESATTI == " 1" && $S_ERRATI == " 2"' "the counters after three answers"
    controlla "$S_SCHERMATA, answered" risolto
    # The next question brings its own task.
    clicca_su avanti
    attendi '$S_AVANTI_ATTIVO == 0 && $S_RISPOSTA_ATTIVA == 1' || fallisci "avanti did not go on"
    controlla "$S_SCHERMATA, next question"
    [[ -n "$S_COMPITO" ]] || fallisci "$S_SCHERMATA: no new task"
    ascoltati=$((ascoltati + 1))
  fi
  foto "lettore_$S_SCHERMATA"
  al_menu
done
[[ $ascoltati -eq 1 ]] || fallisci "the answers were heard on $ascoltati screens, not once on 'trova il numero in mezzo'"

# With a class: "Chi sei?" names every child by the name alone, and the menu says who plays.
ferma
classe=("Nicolò" "D'Amico" "Anna & Luca" "Zoë")
for nome in "${classe[@]}"; do
  "$programma" --aggiungi-bambino "$nome" >>"$uscita/classe.log" 2>&1 ||
    fallisci "the command line did not register $nome"
done
avvia_programma
clicca_su Avvio
attendi '$S_SCHERMATA == "Chi sei?"' || fallisci "Avvio did not open Chi sei? (screen '$S_SCHERMATA')"
controlla "Chi sei?"
nomi=$(/usr/bin/python3 "$schermo" pulsanti | sort)
[[ "$nomi" == "$(printf '%s\n' "${classe[@]}" | sort)" ]] ||
  fallisci "Chi sei? names its buttons $(tr '\n' ',' <<<"$nomi")"
esigi '$S_FUOCO == "push button:Anna & Luca"' "the keyboard is not on the first child"
foto lettore_chi_sei
clicca_su "D'Amico"
attendi '$S_SCHERMATA == FormMenu' || fallisci "choosing D'Amico did not open the menu"
controlla "FormMenu, with a child playing"
[[ "$S_DOMANDA" == *"Sta giocando D'Amico"* ]] || fallisci "the menu does not say who plays ('$S_DOMANDA')"
dove "Cambia bambino" >/dev/null || fallisci "no 'Cambia bambino' in the menu"
foto lettore_menu_bambino
echo "READER OK"
