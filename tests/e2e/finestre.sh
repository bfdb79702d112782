# Helpers for the tests that drive the real program in an X server with xdotool.
# Sourced; the caller sets `uscita` (the output folder) and `pid` (the program, once started).

fallisci() {
  echo "FAIL: $*" >&2
  grep -v XDG_RUNTIME_DIR "$uscita/programma.log" 2>/dev/null | tail -n 20 >&2 || true
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

finestre() { xdotool search --onlyvisible --class trilvano 2>/dev/null | sort || true; }

# The screen on display, as "WINDOW:NAME": the program's only window on display and the screen
# that the program says it shows (its state on SIGUSR1, written to programma.log).
schermata() {
  local finestra righe riga
  finestra=$(finestre)
  [[ -n "$finestra" && "$finestra" != *$'\n'* ]] || return 1
  righe=$(grep -c '^trilvano-stato ' "$uscita/programma.log" 2>/dev/null || true)
  kill -USR1 "$pid" 2>/dev/null || return 1
  for _ in $(seq 40); do
    riga=$(grep '^trilvano-stato ' "$uscita/programma.log" 2>/dev/null | tail -n 1)
    if [[ $(grep -c '^trilvano-stato ' "$uscita/programma.log" 2>/dev/null || true) -gt $righe ]]; then
      [[ "$riga" =~ schermata=([^ ]+) ]] || return 1
      echo "$finestra:${BASH_REMATCH[1]}"
      return 0
    fi
    sleep 0.05
  done
  return 1
}
# The window of a screen given as "WINDOW:NAME".
finestra_di() { echo "${1%%:*}"; }

# Waits until the program's only window on display shows a screen other than the one given
# ("WINDOW:NAME", or "" for none); prints the new one as "WINDOW:NAME".
attendi_nuova() {
  local vecchia=$1 adesso
  for _ in $(seq 100); do
    if adesso=$(schermata) && [[ "${adesso#*:}" != "${vecchia#*:}" ]]; then
      echo "$adesso"
      return 0
    fi
    sleep 0.1
  done
  fallisci "no new screen after $vecchia (now: $(finestre | tr '\n' ' '))"
}

# Waits for a message box: a second window of the program beside the screen.
attendi_domanda() {
  for _ in $(seq 100); do
    [[ $(finestre | wc -l) -ge 2 ]] && {
      sleep 0.2
      return 0
    }
    sleep 0.1
  done
  fallisci "no question box"
}

# Waits until the program's only window is the one of the screen given (a box has gone).
attendi_sola() {
  for _ in $(seq 100); do
    [[ "$(finestre)" == "$(finestra_di "$1")" ]] && return 0
    sleep 0.1
  done
  fallisci "window $1 is not alone on display (now: $(finestre | tr '\n' ' '))"
}

foto() { import -window root "$uscita/$1.png"; }
clicca() {
  xdotool mousemove "$1" "$2" click "${3:-1}"
  sleep 0.15
}

# Waits up to five seconds for the program to end; puts its exit status in `stato`.
attendi_fine() {
  stato=0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fallisci "the program did not end"
  wait "$pid" || stato=$?
  pid=""
}

# A fingerprint of a region of the screen: W H X Y.
impronta() { import -window root -crop "${1}x${2}+${3}+${4}" +repage rgb:- | md5sum; }

# Types an answer into the focused box and presses Enter; a wrong one is then erased.
scrivi() {
  xdotool key ctrl+a BackSpace
  xdotool type --delay 30 "$1"
  xdotool key Return
}

# On "trova il numero in mezzo": tries 1 to 8 until the count of right answers changes.
rispondi_form17() {
  local esatti
  esatti=$(impronta 65 41 80 35)
  for risposta in 1 2 3 4 5 6 7 8; do
    scrivi "$risposta"
    sleep 0.25
    [[ "$(impronta 65 41 80 35)" == "$esatti" ]] || return 0
  done
  fallisci "Form17: no right answer counted"
}
