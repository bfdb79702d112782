# What the end-to-end scripts share: a private X server with an accessibility bus, the program
# started in it, and ways to read the screen and to act on it as a child's hands do.
# Sourced by a script that sets `uscita` (the folder for screenshots and logs) and defines
# `fallisci`.

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

# A display of our own, with an accessibility bus.
avvia_x() {
  avvia_xvfb "${1:-800x600}"
  # The accessibility bus lets the test read the screen as a screen reader does.
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
}

pid="" xvfb="" bus="" carico=()
pulisci() {
  scarica_cpu
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  [[ -n "$bus" ]] && kill "$bus" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
}

# Starts the program and waits until its start screen can be read.
avvia_programma() {
  "$programma" >>"$uscita/programma.log" 2>&1 &
  pid=$!
  attendi '$S_SCHERMATA == FormAvvio' || fallisci "no start screen"
}

schermo=$(dirname "${BASH_SOURCE[0]}")/schermo.py
# Sets the S_* variables from what is on display.
leggi() { eval "$(/usr/bin/python3 "$schermo" stato)"; }
dove() { /usr/bin/python3 "$schermo" dove "$@"; }

# Waits up to 10 s for a condition on the S_* variables ([[ ]] syntax).
attendi() {
  for _ in $(seq 50); do
    leggi
    eval "[[ $1 ]]" && return 0
    sleep 0.2
  done
  return 1
}

# The condition must hold now.
esigi() {
  leggi
  eval "[[ $1 ]]" || fallisci "$2 (screen '$S_SCHERMATA', box '$S_DIALOGO', right '$S_ESATTI', wrong '$S_ERRATI', focus '$S_FUOCO', answer '$S_RISPOSTA' enabled $S_RISPOSTA_ATTIVA, avanti $S_AVANTI_ATTIVO)"
}

foto() { import -window root "$uscita/$1.png"; }

# Clicks the control on display named NAME (the N-th of that name, from 0).
clicca_su() {
  local punto
  punto=$(dove "$@") || fallisci "no control '$1' to click"
  # shellcheck disable=SC2086
  xdotool mousemove $punto click 1
}

# Both cores kept busy, as on a school machine running something else.
carica_cpu() {
  for _ in 1 2; do
    bash -c 'while :; do :; done' &
    carico+=($!)
  done
}
scarica_cpu() {
  [[ ${#carico[@]} -eq 0 ]] && return 0
  kill "${carico[@]}" 2>/dev/null || true
  wait "${carico[@]}" 2>/dev/null || true
  carico=()
}

# Holds a key down for a while on a busy machine, as a child leaning on it.
tieni() {
  carica_cpu
  xdotool keydown "$1"
  sleep "${2:-2}"
  xdotool keyup "$1"
  sleep 1
  scarica_cpu
  sleep 0.5
}

# Types a text into the focused control, then presses Enter.
scrivi() {
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 0.4
}
