#!/usr/bin/env bash
# The real screen reader, Orca, against the real program, under a window manager in a real X
# server: on every exercise screen opened with the mouse, Orca says the screen's name and the
# task of the question, and after a right answer and "avanti" the task of the next one. What
# Orca says is read back from its debug log (its speech goes to speech-dispatcher's dummy
# output, which makes no sound).
# Usage: orca.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
prova=ORCA
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"

mkdir -p "$uscita"
rm -rf "$uscita"/*.png "$uscita/programma.log" "$uscita/orca.log" "$uscita/dati" \
  "$uscita/config" "$uscita/orca"
export XDG_DATA_HOME=$uscita/dati XDG_CONFIG_HOME=$uscita/config
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$uscita/orca"
avvia_x 1024x768
# Orca itself turns the toolkit's accessibility on, as on a desktop: nothing forces it here.
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON
openbox >/dev/null 2>&1 &
altri+=($!)

cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'FINE'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
FINE
speech-dispatcher -s -t 0 >/dev/null 2>&1 &
altri+=($!)
# Orca writes its log through a buffer of 8 KiB, so the last things it said would reach the
# file only with later ones: it runs here with its log written line by line.
/usr/bin/python3 -c '
import builtins, runpy, sys
registro = sys.argv[1]
apri = builtins.open
def aperto(file, mode="r", *altri, **chiavi):
    if file == registro and mode == "w":
        return apri(file, mode, 1)
    return apri(file, mode, *altri, **chiavi)
builtins.open = aperto
sys.argv = ["/usr/bin/orca", "--replace", "--debug-file=" + registro] + sys.argv[2:]
runpy.run_path("/usr/bin/orca", run_name="__main__")
' "$uscita/orca.log" -u "$uscita/orca" >/dev/null 2>&1 &
altri+=($!)

# What Orca has said, one utterance a line, from line $1 of its log on.
detto() {
  sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '//p" "$uscita/orca.log" 2>/dev/null |
    sed -e "s/'{.*}\$//" -e "s/' *\$//" | tail -n +"$((${1:-0} + 1))"
}
# The same, without what Orca says of the button under the pointer.
detto_schermata() { detto "$1" | grep -v ' push button\.$' || true; }
quanti_detti() { detto 0 | wc -l; }
# Waits (up to 60 s) until Orca has caught up: its log unchanged for a second and a half. A
# person using a screen reader waits for it too; and Orca, when it falls more than 50 events
# behind (a loaded machine), drops what is not about the focus, whatever the program does.
quieto() {
  local prima dopo
  for _ in $(seq 40); do
    prima=$(stat -c %s "$uscita/orca.log")
    sleep 1.5
    dopo=$(stat -c %s "$uscita/orca.log")
    [[ "$prima" == "$dopo" ]] && return 0
  done
}
# Waits up to 30 s (a loaded machine slows Orca down a lot) for Orca to have said, since line $1, something containing $2 (with a third
# argument "schermata", leaving out what it says of buttons).
attendi_detto() {
  local i
  for i in $(seq 150); do
    "detto${3:+_$3}" "$1" | grep -qiF -- "$2" && return 0
    sleep 0.2
  done
  return 1
}

attendi_detto 0 "Screen reader on" || fallisci "Orca did not start"
avvia_programma
clicca_su Avvio
attendi '$S_SCHERMATA == FormMenu' || fallisci "Avvio did not open the menu"
mapfile -t esercizi < <(/usr/bin/python3 "$schermo" pulsanti | grep -vx -e Esci -e "Area dell'insegnante" -e ripeti)
[[ ${#esercizi[@]} -eq 14 ]] || fallisci "${#esercizi[@]} exercise buttons in the menu, not 14"

for esercizio in "${esercizi[@]}"; do
  quieto
  prima=$(quanti_detti)
  clicca_su "$esercizio"
  attendi '$S_SCHERMATA != FormMenu && -n $S_ESATTI' || fallisci "'$esercizio' did not open"
  eval "$(/usr/bin/python3 "$schermo" controlla)"
  [[ -n "$S_COMPITO" ]] || fallisci "$S_SCHERMATA: no task"
  attendi_detto "$prima" "$S_SCHERMATA" schermata ||
    fallisci "'$esercizio': Orca did not say the screen's name '$S_SCHERMATA'; it said: $(detto "$prima" | tr '\n' '|')"
  attendi_detto "$prima" "$S_COMPITO" ||
    fallisci "'$esercizio': Orca did not say the task '$S_COMPITO'; it said: $(detto "$prima" | tr '\n' '|')"
  echo "$esercizio: Orca said $(detto "$prima" | tr '\n' '|')"
  if [[ "$esercizio" == "trova il numero in mezzo" ]]; then
    giusta=$(risposta_giusta mezzo) || fallisci "no two numbers shown in '$S_DOMANDA'"
    scrivi "$giusta"
    attendi '$S_AVANTI_ATTIVO == 1' || fallisci "no 'avanti' after a right answer"
    quieto
    prima=$(quanti_detti)
    clicca_su avanti
    attendi '$S_RISPOSTA_ATTIVA == 1' || fallisci "no new question after 'avanti'"
    eval "$(/usr/bin/python3 "$schermo" controlla)"
    attendi_detto "$prima" "$S_COMPITO" ||
      fallisci "after 'avanti', Orca did not say the new task '$S_COMPITO'; it said: $(detto "$prima" | tr '\n' '|')"
    echo "after avanti: Orca said $(detto "$prima" | tr '\n' '|')"
  fi
  al_menu
done
echo "ORCA OK"
