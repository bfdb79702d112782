# What the scripts that drive the real program share: a private X server (and an accessibility
# bus, to read the screen as a screen reader does), the program started in it, its own line
# about itself, and ways to read the screen and to act on it as a child's hands do.
# Sourced by a script that sets `prova` (the name its failures bear), `programma` and `uscita`
# (the folder for screenshots and logs). The program's output goes to `registro`
# ($uscita/programma.log unless set).

cartella_e2e=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$cartella_e2e/../support/xvfb.sh"
schermo=$cartella_e2e/schermo.py

log_programma() { echo "${registro:-$uscita/programma.log}"; }

# A script may define `contesto` to add to every failure what a replay needs.
fallisci() {
  foto errore 2>/dev/null || true
  echo "${prova:+$prova }FAIL$(declare -F contesto >/dev/null && contesto || true): $*" >&2
  # What the program itself said, when it said anything.
  grep -v 'XDG_RUNTIME_DIR\|^trilvano-stato ' "$(log_programma)" 2>/dev/null | tail -n 30 >&2 || true
  exit 1
}

# --- the processes --------------------------------------------------------------------------
# pid: the program; altri: helpers of the script's own (a window manager, a compositor...).
pid="" xvfb="" bus="" runtime="" altri=() carico=()

# Ends the program and whatever it started (a helper stuck in a fork outlives it).
ferma() {
  [[ -n "$pid" ]] || return 0
  local figli
  figli=$(pgrep -P "$pid" || true)
  kill "$pid" 2>/dev/null || true
  # shellcheck disable=SC2086
  [[ -z "$figli" ]] || kill $figli 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}
pulisci() {
  scarica_cpu
  ferma
  local altro
  for altro in "${altri[@]}"; do kill "$altro" 2>/dev/null || true; done
  [[ -n "$bus" ]] && kill "$bus" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  [[ -z "$runtime" ]] || rm -rf "$runtime"
}
trap pulisci EXIT

# Runs the calling script again, once, inside a session D-Bus of its own (the accessibility bus
# needs one). Called with the script's arguments.
in_sessione_dbus() {
  if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" || -z "${TRILVANO_SESSIONE_DBUS:-}" ]]; then
    TRILVANO_SESSIONE_DBUS=1 exec dbus-run-session -- bash "$0" "$@"
  fi
}

# The accessibility bus: the test reads the screen through it as a screen reader does.
avvia_bus() {
  # In a runtime folder of its own: without one the bus's socket goes to ~/.cache/at-spi/,
  # named after the display, and two tests started before their displays would share it (and
  # read each other's programs).
  [[ -n "$runtime" ]] || runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
}

# A display of our own, with an accessibility bus.
avvia_x() {
  avvia_xvfb "${1:-800x600}"
  avvia_bus
}

# Starts the program, its output to the log.
lancia() {
  "$programma" >>"$(log_programma)" 2>&1 &
  pid=$!
}

# Starts the program and waits until its start screen can be read.
avvia_programma() {
  lancia
  attendi '$S_SCHERMATA == FormAvvio' || fallisci "no start screen"
}

# Running, and not a zombie waiting to be reaped.
vivo() {
  local stato_processo
  [[ -n "$pid" ]] || return 1
  read -r _ _ stato_processo _ 2>/dev/null <"/proc/$pid/stat" || return 1
  [[ "$stato_processo" != Z ]]
}

# Waits up to the seconds given (5) for the program to end; puts its exit status in `stato`.
attendi_fine() {
  stato=0
  for _ in $(seq $((${1:-5} * 10))); do
    vivo || break
    sleep 0.1
  done
  vivo && fallisci "the program did not end"
  wait "$pid" || stato=$?
  pid=""
}

# --- what the program says of itself ----------------------------------------------------------
# The program's line about itself on SIGUSR1 (app/Diagnosi.h), waited for up to the seconds
# given (2); fails (returns 1) when the program is gone or does not answer.
riga_stato() {
  local prima riga
  prima=$(grep -c '^trilvano-stato ' "$(log_programma)" 2>/dev/null || true)
  vivo && kill -USR1 "$pid" 2>/dev/null || return 1
  for _ in $(seq $((${1:-2} * 20))); do
    if [[ $(grep -c '^trilvano-stato ' "$(log_programma)" 2>/dev/null || true) -gt $prima ]]; then
      grep '^trilvano-stato ' "$(log_programma)" | tail -n 1
      return 0
    fi
    vivo || return 1
    sleep 0.05
  done
  return 1
}

# The program's windows on display; with a process id, only those of that process.
finestre() {
  if [[ $# -gt 0 ]]; then
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | sort || true
  else
    xdotool search --onlyvisible --class trilvano 2>/dev/null | sort || true
  fi
}

# The screen on display, as "WINDOW:NAME": the program's only window on display and the screen
# that the program says it shows.
schermata() {
  local finestra riga
  finestra=$(finestre)
  [[ -n "$finestra" && "$finestra" != *$'\n'* ]] || return 1
  riga=$(riga_stato) || return 1
  [[ "$riga" =~ schermata=([^ ]+) ]] || return 1
  echo "$finestra:${BASH_REMATCH[1]}"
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

# Waits until the program's only window is the one of the screen given (a box has gone).
attendi_sola() {
  for _ in $(seq 100); do
    [[ "$(finestre)" == "$(finestra_di "$1")" ]] && return 0
    sleep 0.1
  done
  fallisci "window $1 is not alone on display (now: $(finestre | tr '\n' ' '))"
}

# --- the screen, through the accessibility bus --------------------------------------------------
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

# Waits for the question box asking the question given, read on the screen; fails without it.
# Without a question (and so without the accessibility bus), any box: a second window of the
# program beside the screen.
attendi_domanda() {
  if [[ $# -gt 0 ]]; then
    attendi "\$S_DIALOGO == '$1'" || fallisci "no box asking '$1' (box '$S_DIALOGO')"
    return 0
  fi
  for _ in $(seq 100); do
    [[ $(finestre | wc -l) -ge 2 ]] && {
      sleep 0.2
      return 0
    }
    sleep 0.1
  done
  fallisci "no question box"
}

# Leaves an exercise screen through its "Esci" and "Sì", read on the screen.
al_menu() {
  clicca_su Esci
  attendi_domanda "Vuoi tornare al menù?"
  xdotool key alt+s
  attendi '$S_SCHERMATA == FormMenu && $S_FINESTRE == 1' || fallisci "menu not back"
}

# --- hands ----------------------------------------------------------------------------------------
foto() { import -window root "$uscita/$1.png"; }
clicca() {
  xdotool mousemove "$1" "$2" click "${3:-1}"
  sleep 0.15
}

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

# --- answers worked out from the question shown ------------------------------------------------
# The words the child writes for 0 to 9.
parole=(zero uno due tre quattro cinque sei sette otto nove)

# The label of the question on display that matches a pattern ([[ =~ ]] syntax).
etichetta_che() {
  local etichetta
  while IFS= read -r etichetta; do
    [[ "$etichetta" =~ $1 ]] && { echo "$etichetta"; return 0; }
  done < <(sed 's/ | /\n/g' <<<"$S_DOMANDA")
  return 1
}

# The right answer to the question on display (read by `leggi`), from what it shows:
#   mezzo       the number between the two shown ("3 _______ 5")
#   lettere     the number shown, in words
#   abaco       the number shown in words, as a count of beads
#   torre       the height of the tower between the two towers shown
#   operazione  the number missing in the sum or difference shown ("7 - ____ = 3")
# Fails (returns 1) on a question it cannot read.
risposta_giusta() {
  local etichetta a b c n
  case $1 in
  mezzo)
    etichetta=$(etichetta_che '^[0-9]+ _+ [0-9]+$') || return 1
    read -r a _ b <<<"$etichetta"
    ((b == a + 2)) || return 1
    echo $((a + 1))
    ;;
  lettere)
    etichetta=$(etichetta_che '^[0-9]$') || return 1
    echo "${parole[$etichetta]}"
    ;;
  abaco)
    etichetta=$(etichetta_che '^[A-Z]+$') || return 1
    for n in "${!parole[@]}"; do
      [[ "${parole[$n]^^}" == "$etichetta" ]] && { echo "$n"; return 0; }
    done
    return 1
    ;;
  torre)
    # The left tower, the child's, the right one, then their bricks.
    [[ "$S_FIGURE" =~ ^torre\ di\ ([0-9]+)\ mattoncin[oi]\ \|\ [^|]*\|\ torre\ di\ ([0-9]+)\ mattoncin[oi]( \||$) ]] ||
      return 1
    a=${BASH_REMATCH[1]} b=${BASH_REMATCH[2]}
    ((b == a + 2)) || return 1
    echo $((a + 1))
    ;;
  operazione)
    etichetta=$(etichetta_che '^[0-9_]+ [-+] [0-9_]+ = [0-9_]+$') || return 1
    read -r a segno b _ c <<<"$etichetta"
    case "$segno$a$b$c" in
    +_*) echo $((c - b)) ;;
    +*_*) [[ $b == _* ]] && echo $((c - a)) || echo $((a + b)) ;;
    -_*) echo $((c + b)) ;;
    -*) [[ $b == _* ]] && echo $((a - c)) || echo $((a - b)) ;;
    esac
    ;;
  *) return 1 ;;
  esac
}

# A wrong answer to the same question.
risposta_sbagliata() {
  case $1 in
  lettere)
    for n in "${!parole[@]}"; do
      [[ "${parole[$n]}" != "$2" ]] || echo "${parole[$(((n + 1) % 10))]}"
    done
    ;;
  abaco) echo $((($2 + 1) % 10)) ;;
  *) echo $(($2 + 1)) ;;
  esac
}

# A counter as the screen shows it: "0", or the count after one space.
mostrato() { if (($1 == 0)); then echo 0; else echo " $1"; fi; }

# The counters must show these counts, and the program must count the same.
conti() {
  local esatti errati riga
  esatti=$(mostrato "$2") errati=$(mostrato "$3")
  attendi "\$S_ESATTI != '$S_ESATTI' || \$S_ERRATI != '$S_ERRATI'" || true
  esigi "\$S_ESATTI == '$esatti' && \$S_ERRATI == '$errati'" "$1"
  riga=$(riga_stato) || fallisci "$1: the program did not say its state"
  [[ "$riga" == *" esatti=$2 errati=$3 "* ]] || fallisci "$1: the program counts otherwise: $riga"
}

# One question judged as a child meets it: a wrong answer counts one wrong and no right; then
# the right one, worked out from the question shown, counts one right and no more wrong.
# Usage: giudica NAME KIND (as for risposta_giusta); the caller defines `rispondi ANSWER`, the
# child's way of giving an answer on that screen.
giudica() {
  local nome=$1 giusta sbagliata esatti errati
  leggi
  giusta=$(risposta_giusta "$2") ||
    fallisci "$nome: no $2 question on display (labels '$S_DOMANDA', pictures '$S_FIGURE')"
  sbagliata=$(risposta_sbagliata "$2" "$giusta")
  esatti=$((10#${S_ESATTI// /})) errati=$((10#${S_ERRATI// /}))
  rispondi "$sbagliata"
  conti "$nome: after the wrong answer $sbagliata" "$esatti" $((errati + 1))
  rispondi "$giusta"
  conti "$nome: after the right answer $giusta" $((esatti + 1)) $((errati + 1))
}
