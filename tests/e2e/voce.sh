#!/usr/bin/env bash
# The voice for real: the program in an X server of its own, a PulseAudio server of the test's
# own whose only sink is a null sink, and the sink's monitor listened to, as in the sound test.
# Driven with xdotool as a child drives it:
#   - an exercise opened from the menu: its task is heard;
#   - after silence, the loudspeaker button says it again, and so does F5; F5 held says it once;
#   - with voce=false in the class's settings (the test's own settings file), opening the
#     exercise, the loudspeaker and F5 leave the sink silent;
#   - with an accessibility bus that a screen reader listens on (the voice on in the settings),
#     the same: the screen reader says the tasks already, and the voice keeps quiet.
# The first two parts run without an accessibility bus, where the voice speaks.
# Usage: voce.sh <trilvano executable> <output folder>
set -euo pipefail
prova=VOCE
programma=$1
uscita=$2
mkdir -p "$uscita"
rm -f "$uscita"/*.png "$uscita"/*.log "$uscita"/*.wav
# shellcheck source=comune.sh
source "$(dirname "$0")/comune.sh"
# shellcheck source=../suono/server.sh
source "$(dirname "$0")/../suono/server.sh"

cartella=$(mktemp -d)
server="" registratore=""
chiudi() {
  [[ -n "$registratore" ]] && kill "$registratore" 2>/dev/null || true
  pulisci
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$cartella"
}
trap chiudi EXIT

# Nothing of the machine's session: no screen reader's bus, no sound server but ours, settings
# and data in the test's folder only.
unset DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
avvia_pulseaudio "$cartella" prova || fallisci "no PulseAudio server"
[[ $(pactl get-default-sink) == prova ]] || fallisci "the null sink is not the default one"
export XDG_CONFIG_HOME=$cartella/config XDG_DATA_HOME=$cartella/dati
export XDG_CONFIG_DIRS=$cartella/sistema
mkdir -p "$XDG_CONFIG_HOME/trilvano" "$XDG_DATA_HOME"
avvia_xvfb

# The loudest sample (full scale 1) of a raw recording, or of its part from $2 seconds for $3.
picco() {
  sox -t raw -r 44100 -e signed -b 16 -c 1 "$1" -n ${2:+trim "$2" ${3:-}} stat 2>&1 |
    awk '/Maximum amplitude/ { massimo = $3 } /Minimum amplitude/ { minimo = -$3 }
         END { print (massimo > minimo ? massimo : minimo) }'
}
# Seconds from the first to the last loud sample (above a twentieth of full scale) of a raw
# recording.
durata() {
  /usr/bin/python3 - "$1" <<'PY'
import array, sys
campioni = array.array("h", open(sys.argv[1], "rb").read())
forti = [i for i, c in enumerate(campioni) if abs(c) > 32768 / 20]
print(f"{(forti[-1] - forti[0]) / 44100 if forti else 0:.2f}")
PY
}
udibile() { awk -v p="$1" 'BEGIN { exit !(p > 0.1) }'; }
muto() { awk -v p="$1" 'BEGIN { exit !(p < 0.01) }'; }

# Records the sink's monitor into $cartella/$1.raw while the rest of the line runs, then for
# 2 s more (a sentence starts within a fraction of a second and lasts 2 to 3 s): sets `sentito`
# to its loudest sample. Kept as a WAV file in the output folder.
ascolta() {
  local nome=$1 registrazione=$cartella/$1.raw
  shift
  parec -d prova.monitor --format=s16le --channels=1 --rate=44100 --raw >"$registrazione" &
  registratore=$!
  sleep 0.3
  "$@"
  sleep 2
  kill "$registratore"
  wait "$registratore" 2>/dev/null || true
  registratore=""
  [[ -s "$registrazione" ]] || fallisci "$nome: nothing recorded"
  sentito=$(picco "$registrazione")
  sox -t raw -r 44100 -e signed -b 16 -c 1 "$registrazione" "$uscita/$nome.wav"
  echo "$nome: loudest sample $sentito"
}

# Waits until a whole second of the monitor is silent (what was being said has ended); fails
# after 20 s of sound.
attendi_silenzio() {
  local registrazione=$cartella/silenzio.raw
  for _ in $(seq 20); do
    parec -d prova.monitor --format=s16le --channels=1 --rate=44100 --raw >"$registrazione" &
    registratore=$!
    sleep 1.3
    kill "$registratore"
    wait "$registratore" 2>/dev/null || true
    registratore=""
    # The first 0.3 s is the recorder's own start.
    [[ -s "$registrazione" ]] && muto "$(picco "$registrazione" 0.3)" && return 0
  done
  fallisci "$1: the sink never fell silent"
}

nessuna() { :; }
# The loudspeaker button, at the same place on every exercise screen: 10680, 7500 twips in the
# area below the menu bar, 900 twips wide and high (712, 500 and 60 pixels at 800 × 600); its
# middle, whatever the menu bar's height.
altoparlante() { xdotool mousemove 742 548 click 1; }
f5() {
  xdotool keydown F5
  sleep 0.05
  xdotool keyup F5
}
# F5 pressed once, listened to until the whole task has been said.
f5_intero() {
  f5
  sleep 1.5
}
# F5 held for 2 s: the X server repeats it as release and press pairs.
f5_tenuto() {
  xdotool keydown F5
  sleep 2
  xdotool keyup F5
  sleep 1.5
}
# "trova il numero in mezzo" on the menu, pressed at once (a pointer resting on a menu button
# would say its name).
esercizio() { xdotool mousemove 249 30 click 1; }

# The start screen, "Avvio" to the menu, and the menu's sentence left to end.
al_menu_da_capo() {
  local avvio menu
  avvio=$(attendi_nuova "")
  [[ "${avvio#*:}" == FormAvvio ]] || fallisci "the start screen is ${avvio#*:}"
  clicca 330 392
  menu=$(attendi_nuova "$avvio")
  [[ "${menu#*:}" == FormMenu ]] || fallisci "Avvio opened ${menu#*:}"
  attendi_silenzio "$1, on the menu"
  echo "$menu"
}

# --- the voice on ---------------------------------------------------------------------------
registro=$uscita/programma.log
lancia
menu=$(al_menu_da_capo "voice on")
ascolta compito esercizio
[[ "$(schermata)" == *:Form17 ]] || fallisci "the menu's button opened $(schermata)"
foto esercizio
udibile "$sentito" || fallisci "the exercise's task was not heard (loudest $sentito)"

attendi_silenzio "after the task"
ascolta altoparlante altoparlante
udibile "$sentito" || fallisci "the loudspeaker button said nothing (loudest $sentito)"
[[ "$(schermata)" == *:Form17 ]] || fallisci "the loudspeaker button left the exercise"

attendi_silenzio "after the loudspeaker"
ascolta f5 f5
udibile "$sentito" || fallisci "F5 said nothing (loudest $sentito)"

# Held, F5 says the task once: the sentence lasts as long as the loudspeaker's, not started over
# at each repeat until the key is let go.
attendi_silenzio "after F5"
ascolta f5_intero f5_intero
una_volta=$(durata "$cartella/f5_intero.raw")
attendi_silenzio "after F5 once"
ascolta f5_tenuto f5_tenuto
udibile "$sentito" || fallisci "a held F5 said nothing (loudest $sentito)"
tenuto=$(durata "$cartella/f5_tenuto.raw")
echo "the task once: $una_volta s; with F5 held 2 s: $tenuto s"
awk -v a="$tenuto" -v b="$una_volta" 'BEGIN { exit !(a < b + 0.3) }' ||
  fallisci "a held F5 said the task more than once ($tenuto s against $una_volta s)"
riga=$(riga_stato) || fallisci "no state line"
[[ "$riga" == *" esatti=0 errati=0"* ]] || fallisci "the loudspeaker or F5 counted an answer: $riga"
ferma

# --- the voice off in the class's settings -----------------------------------------------------
printf '[classe]\nvoce=false\n' >"$XDG_CONFIG_HOME/trilvano/trilvano.conf"
registro=$uscita/programma-senza-voce.log
lancia
menu=$(al_menu_da_capo "voice off")
ascolta senza_voce_compito esercizio
[[ "$(schermata)" == *:Form17 ]] || fallisci "without the voice, the menu's button opened $(schermata)"
muto "$sentito" || fallisci "with voce=false the new question was heard (loudest $sentito)"
ascolta senza_voce_altoparlante altoparlante
muto "$sentito" || fallisci "with voce=false the loudspeaker was heard (loudest $sentito)"
ascolta senza_voce_f5 f5
muto "$sentito" || fallisci "with voce=false F5 was heard (loudest $sentito)"
# The settings were read: nothing told about a wrong value, and the program went on.
grep -q 'trilvano: il file delle impostazioni' "$registro" && fallisci "the settings were refused"
vivo || fallisci "the program ended"
ferma

# --- a screen reader listening ------------------------------------------------------------------
rm -f "$XDG_CONFIG_HOME/trilvano/trilvano.conf"
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r sessione; } < <(dbus-daemon --session --fork \
  --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
altri+=("$sessione")
avvia_bus
registro=$uscita/programma-con-lettore.log
lancia
menu=$(al_menu_da_capo "a screen reader listening")
ascolta con_lettore_compito esercizio
[[ "$(schermata)" == *:Form17 ]] || fallisci "with a screen reader, the menu's button opened $(schermata)"
# The screen is read through the bus: it is really listened on.
leggi
[[ "$S_SCHERMATA" == "Scrivi il numero in mezzo" ]] ||
  fallisci "the exercise was not read through the accessibility bus ('${S_SCHERMATA:-}')"
muto "$sentito" || fallisci "with a screen reader the voice said the new question (loudest $sentito)"
ascolta con_lettore_altoparlante altoparlante
muto "$sentito" || fallisci "with a screen reader the loudspeaker was heard (loudest $sentito)"
ascolta con_lettore_f5 f5
muto "$sentito" || fallisci "with a screen reader F5 was heard (loudest $sentito)"
vivo || fallisci "the program ended"
ferma

echo "VOCE OK"
