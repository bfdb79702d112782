#!/usr/bin/env bash
# The class's settings and the teacher's gate in the real program, in a bare X server, read
# through the accessibility bus and the program's own state line:
#  - a user's settings file that hides "addizioni" (Form26) and "Esci", over a machine's file
#    that says otherwise: the menu shows neither, the other buttons in their places, and the
#    machine's mode where the user's file says nothing;
#  - a wrong value in it: one line on standard error, naming the file, the key and the value;
#  - the gate: three wrong PINs typed close it (pagina=cancello, the PIN box disabled), also
#    after leaving it and coming back; in a fresh run the right PIN opens the area
#    (pagina=area); a double click on "Insegnante" opens the gate and nothing on it.
# The PIN is kept as the program keeps it, hashed here with Python's own PBKDF2.
# Usage: insegnante.sh <trilvano executable> <output folder>
set -euo pipefail

programma=$1
uscita=$2
prova=INSEGNANTE
source "$(dirname "$0")/comune.sh"
in_sessione_dbus "$@"

mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita/programma.log"
# The run's own registro and settings, the user's and the machine's.
export XDG_DATA_HOME=$uscita/dati XDG_CONFIG_HOME=$uscita/config XDG_CONFIG_DIRS=$uscita/sistema
rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME/trilvano" "$XDG_CONFIG_DIRS/trilvano"
avvia_x

pin=48213
cifrato=$(/usr/bin/python3 -c '
import base64, hashlib, sys
sale = b"sale di prova 16"
chiave = hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode(), sale, 120000, 32)
print("pbkdf2-sha256$120000$%s$%s" % (base64.b64encode(sale).decode(), base64.b64encode(chiave).decode()))
' "$pin")
utente=$XDG_CONFIG_HOME/trilvano/trilvano.conf
cat >"$utente" <<EOF
; the class's choices
[classe]
nascosti = Form26
esci=false
suoni=forse

[insegnante]
pin="$cifrato"
EOF
chmod 600 "$utente"
cat >"$XDG_CONFIG_DIRS/trilvano/trilvano.conf" <<EOF
[classe]
nascosti=Form7, Form8
esci=true
modalita=prosegui
EOF

# The screen and page on display, as "FormInsegnante cancello" ("FormMenu " without a page).
dove_sono() {
  local riga schermata="" pagina=""
  riga=$(riga_stato) || return 1
  [[ "$riga" =~ schermata=([^ ]+) ]] && schermata=${BASH_REMATCH[1]}
  [[ "$riga" =~ \ pagina=([^ ]+) ]] && pagina=${BASH_REMATCH[1]}
  echo "$schermata $pagina"
}
# Waits for the screen and page given.
attendi_pagina() {
  local adesso=""
  for _ in $(seq 50); do
    adesso=$(dove_sono) || fallisci "the program did not say its state"
    [[ "$adesso" == "$1 ${2:-}" ]] && return 0
    sleep 0.2
  done
  fallisci "not on '$1 ${2:-}' but on '$adesso'"
}
# The gate's PIN box as a screen reader finds it: "attiva" or "spenta", then how many
# characters it holds ("spenta 0"); nothing when there is none on display.
casella_pin() {
  /usr/bin/python3 - <<'EOF'
import pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.name != "Trilvano":
        continue
    def giu(o):
        for f in o:
            if f is None:
                continue
            s = f.getState()
            if not s.contains(pyatspi.STATE_SHOWING):
                continue
            if f.name == "PIN" and f.getRoleName() in ("text", "password text"):
                attiva = "attiva" if s.contains(pyatspi.STATE_ENABLED) else "spenta"
                print(attiva, f.queryText().characterCount)
                return True
            if giu(f):
                return True
        return False
    giu(app)
EOF
}
# Waits for the PIN box to be as given ("attiva 0").
attendi_pin() {
  local adesso=""
  for _ in $(seq 50); do
    adesso=$(casella_pin)
    [[ "$adesso" == "$1" ]] && return 0
    sleep 0.2
  done
  fallisci "$2 (the PIN box: '$adesso')"
}

# The radio buttons on display that are checked, one a line.
scelti() {
  /usr/bin/python3 - <<'EOF'
import pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app is None or app.name != "Trilvano":
        continue
    def giu(o):
        for f in o:
            if f is None:
                continue
            s = f.getState()
            if not s.contains(pyatspi.STATE_SHOWING):
                continue
            if f.getRoleName() == "radio button" and s.contains(pyatspi.STATE_CHECKED):
                print(f.name)
            giu(f)
    giu(app)
EOF
}

# --- the settings on the menu -------------------------------------------------------------
avvia_programma
# Told once, on standard error, after the first frame.
for _ in $(seq 50); do
  grep -q '^trilvano: .*suoni=' "$(log_programma)" && break
  sleep 0.1
done
avvisi=$(grep '^trilvano: ' "$(log_programma)" || true)
[[ "$avvisi" == "trilvano: il file delle impostazioni $utente ha in [classe] suoni=«forse»"* ]] ||
  fallisci "no line about suoni=forse on standard error, but: $avvisi"
[[ $(grep -c '^trilvano: ' "$(log_programma)") -eq 1 ]] || fallisci "more than one line: $avvisi"

clicca_su Avvio
attendi '$S_SCHERMATA == FormMenu' || fallisci "Avvio did not open the menu"
foto menu_impostazioni
pulsanti=$(/usr/bin/python3 "$schermo" pulsanti | grep -vx ripeti)
grep -qx "addizioni" <<<"$pulsanti" && fallisci "the hidden addizioni are on the menu"
grep -qx "Esci" <<<"$pulsanti" && fallisci "the hidden Esci is on the menu"
# The user's list wins whole over the machine's.
grep -qx "scrivi il numero in cifre" <<<"$pulsanti" || fallisci "the machine's list won"
grep -qx "Area dell'insegnante" <<<"$pulsanti" || fallisci "no Insegnante on the menu"
# The loudspeaker ("ripeti") is no exercise: the settings never hide it.
[[ $(grep -cvx "ripeti" <<<"$pulsanti") -eq 14 ]] ||
  fallisci "$(wc -l <<<"$pulsanti") buttons on the menu: $(tr '\n' ',' <<<"$pulsanti")"
# The others in their places: "sottrazioni" where it always is, under the missing addizioni.
[[ "$(dove sottrazioni)" == "249 270" ]] || fallisci "sottrazioni moved to $(dove sottrazioni)"
[[ "$(dove "trova il numero dietro")" == "249 126" ]] ||
  fallisci "trova il numero dietro moved"
# The mode the machine's file chose, as the user's says nothing of it.
[[ "$(scelti)" == "prosegue automaticamente negli esercizi" ]] ||
  fallisci "the menu's mode is '$(scelti)', not the machine's prosegui"

# --- the gate: three wrong PINs close it ------------------------------------------------------
clicca_su "Area dell'insegnante"
attendi_pagina FormInsegnante cancello
foto cancello
attendi_pin "attiva 0" "the gate's PIN box is not enabled and empty"
for sbagliato in 1111 482130 84213; do
  scrivi "$sbagliato"
  sleep 0.5
  [[ "$(dove_sono)" == "FormInsegnante cancello" ]] ||
    fallisci "after the wrong PIN $sbagliato: $(dove_sono)"
done
attendi_pin "spenta 0" "three wrong PINs left the PIN box enabled"
attendi_pagina FormInsegnante cancello
foto cancello_chiuso
# The right one now: nothing takes it, and still the gate.
xdotool type --delay 30 "$pin"
sleep 0.5
attendi_pin "spenta 0" "the closed gate took the PIN typed"
attendi_pagina FormInsegnante cancello
# Back to the menu and in again: still closed.
clicca_su "Torna al menù"
attendi_pagina FormMenu ""
clicca_su "Area dell'insegnante"
attendi_pagina FormInsegnante cancello
attendi_pin "spenta 0" "leaving and coming back reopened the gate"
xdotool key Escape
attendi_pagina FormMenu ""

# --- a fresh run: the right PIN, and a double click ------------------------------------------
ferma
avvia_programma
clicca_su Avvio
attendi '$S_SCHERMATA == FormMenu' || fallisci "Avvio did not open the menu"
# A quick double click, as a child's, on a busy machine: the gate, and nothing on it.
read -r x y < <(dove "Area dell'insegnante")
carica_cpu
xdotool mousemove "$x" "$y" click --repeat 2 --delay 60 1
sleep 1
scarica_cpu
attendi_pagina FormInsegnante cancello
sleep 0.5
attendi_pagina FormInsegnante cancello
attendi_pin "attiva 0" "the double click reached the gate"
foto cancello_doppio
scrivi "$pin"
attendi_pagina FormInsegnante area
foto area
# What a screen reader meets on each tab: every control that takes the keyboard has a name.
for scheda in Classe Bambino Gestione Impostazioni; do
  clicca_su "$scheda"
  sleep 0.5
  anonimi=$(/usr/bin/python3 "$schermo" anonimi) ||
    fallisci "on the tab $scheda, controls a screen reader cannot name: $anonimi"
done
# Leaving the area: the menu again.
clicca_su "Torna al menù"
attendi_pagina FormMenu ""
ferma
echo "INSEGNANTE OK"
