#!/usr/bin/env bash
# Random real input for the real program, in a bare X server: clicks with every mouse button,
# double and triple clicks, keys, held keys, pastes of random text, and now and then the moves a
# child makes on purpose (a child on "Chi sei?", a menu button, "Esci" and "Sì", the buttons of
# a box, "Insegnante" and numbers typed at its gate), so that every exercise screen is visited, with a class registered before the start. About every second it checks that the program is alive and
# answers, that exactly one screen is shown, that the counters are within 0..32767 and that no
# sanitizer report appeared, and that the teacher's area was never entered (its gate may be
# opened). The quit question («Vuoi uscire dal programma?») is answered by
# the run itself, on purpose, before any other move: the program may end only after the run
# said "Sì" to it, and it is then started again.
#
# Usage: scimmia.sh <trilvano executable> <output folder> <seconds> [seed]
# The seed is printed; the same seed sends the same sequence of choices. The program's own
# exercises are drawn from the clock, so where a choice depends on the screen on display (a
# move on purpose), a replay follows the same path as long as the program does.
# The program's state is read through its SIGUSR1 line (app/Diagnosi.h).
set -euo pipefail

programma=$1
uscita=$2
durata=$3
seme=${4:-$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')}
[[ "$seme" =~ ^[0-9]+$ ]] || { echo "seed must be a number" >&2; exit 2; }
[[ "$durata" =~ ^[0-9]+$ ]] || { echo "seconds must be a number" >&2; exit 2; }
mkdir -p "$uscita"
rm -f "$uscita"/programma-*.log "$uscita"/azioni.log "$uscita"/*.png "$uscita"/classe.log
echo "scimmia: seed $seme, $durata s (replay: $0 $programma $uscita $durata $seme)"
RANDOM=$seme

prova=SCIMMIA
source "$(dirname "$0")/../e2e/comune.sh"
contesto() { echo " (seed $seme, action $azioni)"; }
# A class registered before the run, in a registro of the run's own: every start goes through
# "Chi sei?", and the menu's "Cambia bambino" leads back to it.
export XDG_DATA_HOME=$uscita/dati
rm -rf "$XDG_DATA_HOME"
mkdir -p "$XDG_DATA_HOME"
# Settings of the run's own, none to begin with: the teacher's gate asks for a number in words,
# and whatever random hands might set stays in this folder.
export XDG_CONFIG_HOME=$uscita/config
rm -rf "$XDG_CONFIG_HOME"
for nome in Alessandro Beatrice "Nicolò" "D'Amico" Emma Francesco Giulia Leonardo Martina Pietro \
  Sofia Tommaso "Zoë" Chiara Diego Elena Federico Gabriele Ilaria Luca "Maria Vittoria" Noemi \
  Ottavio Paola Riccardo Samuele Teresa Ugo Viola Walter; do
  "$programma" --aggiungi-bambino "$nome" >>"$uscita/classe.log" 2>&1 ||
    fallisci "the command line did not register $nome"
done
avvia_xvfb
appunti=""

# r: a choice from 0 to $1 - 1, always from the seeded sequence (never in a subshell).
caso() { r=$((RANDOM % $1)); }

azioni=0 controlli=0 avvii=0
declare -A visitate=()
log_azione() { echo "$azioni ${EPOCHREALTIME} $*" >>"$uscita/azioni.log"; }
x() {
  azioni=$((azioni + 1))
  log_azione "$*"
  xdotool "$@" 2>/dev/null || true
}

# --- the program and its state --------------------------------------------------------------
# Set when the run answered "Sì" to the quit question of the program running now.
uscita_chiesta=0
avvia() {
  avvii=$((avvii + 1))
  registro="$uscita/programma-$avvii.log"
  err=$registro
  uscita_chiesta=0
  lancia
  for _ in $(seq 150); do
    [[ -n "$(finestre "$pid")" ]] && return 0
    vivo || fallisci "the program ended while starting"
    sleep 0.1
  done
  fallisci "no screen 15 s after start"
}

# The program's own line about itself; sets schermata, riga. Fails when it does not answer.
stato() {
  riga=$(riga_stato 15) || {
    vivo && fallisci "no answer for 15 s (hung?)"
    return 1
  }
  schermata=${riga#*schermata=}
  schermata=${schermata%% *}
  visitate[$schermata]=1
  # Random hands may open the teacher's gate, never get through it.
  [[ "$riga" != *" pagina=area"* ]] || fallisci "random input got into the teacher's area: $riga"
  ! grep -q '^trilvano-stato .* pagina=area' "$err" ||
    fallisci "random input got into the teacher's area: $(grep -m1 ' pagina=area' "$err")"
}

# The program's windows on display: full screens and the others (boxes, drop-down menus).
conta_finestre() {
  schermi=0 altre=0
  local id
  for id in $(finestre "$pid"); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null || echo WIDTH=0 HEIGHT=0)"
    if [[ "$WIDTH" -eq 800 && "$HEIGHT" -eq 600 ]]; then
      schermi=$((schermi + 1))
    else
      altre=$((altre + 1))
    fi
  done
}

nel_limite() { [[ "$1" =~ ^[0-9]{1,5}$ && 10#$1 -le 32767 ]]; }

# Every check of a running program. Returns 1 when the program has ended.
controlla() {
  controlli=$((controlli + 1))
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)' "$err"; then
    fallisci "sanitizer report"
  fi
  stato || return 1
  [[ "$riga" == *" schermate=1 "* ]] || fallisci "the program shows other than one screen: $riga"
  local campo
  for campo in esatti errati; do
    [[ "$riga" =~ \ $campo=([^ ]*) ]] || fallisci "no $campo in: $riga"
    nel_limite "${BASH_REMATCH[1]}" || fallisci "$campo out of 0..32767: $riga"
  done
  # The labels, on an exercise screen: "0", or the count after one space.
  for campo in etichettaEsatti etichettaErrati; do
    [[ "$riga" =~ \ $campo=\[([^]]*)\] ]] || continue
    nel_limite "${BASH_REMATCH[1]# }" || fallisci "$campo out of 0..32767: $riga"
  done
  # Screens change by showing the new one first: allow the moment between the two.
  for _ in $(seq 30); do
    conta_finestre
    [[ $schermi -eq 1 ]] && return 0
    sleep 0.1
  done
  fallisci "$schermi full-screen windows on display"
}

# The program has ended: after the run's own "Sì" to the quit question, and with status 0, it
# is started again.
finita() {
  local esito=0
  wait "$pid" || esito=$?
  pid=""
  grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$err" &&
    fallisci "sanitizer report at exit"
  [[ $esito -eq 0 ]] || fallisci "the program ended with status $esito"
  [[ $uscita_chiesta -eq 1 ]] ||
    fallisci "the program ended by itself: the run had not answered Sì to «Vuoi uscire dal programma?»"
  echo "scimmia: the program ended through its quit question after action $azioni; starting it again"
  avvia
}

# --- what a child does ----------------------------------------------------------------------
tasti=(0 1 2 3 4 5 6 7 8 9 a e i o s n z Return KP_Enter Escape Tab shift+Tab Alt_L F10 Up Down
  Left Right BackSpace space ctrl+a Delete minus period comma KP_7 Home End)
tenuti=(Return KP_Enter 5 a space BackSpace Tab Alt_L Escape)
parole=(ZERO UNO DUE TRE QUATTRO CINQUE SEI SETTE OTTO NOVE cinque sette "  OTTO " "CIN QUE" 7 07
  "-7" "7.0" "7,5" abc x "" "٧" "😀" "è" " " "0x7" "1e400")

testo_a_caso() {
  local n
  caso 6
  case $r in
    0) caso 40; n=$r; testo=""; for ((i = 0; i < n; i++)); do caso 10; testo+=$r; done ;;
    1) caso 5000; testo=$(printf '%*s' $((r + 1000)) '' | tr ' ' '7') ;;
    2) caso ${#parole[@]}; testo=${parole[$r]} ;;
    3) caso 100000; testo=$(printf '%*s' $((r + 1)) '' | tr ' ' '0')9 ;;
    4) testo=$'\t7\n8\r9\x01 ' ;;
    *) caso 3; testo="${parole[$r]}${parole[$((r + 5))]}" ;;
  esac
}

appunti_a_caso() {
  testo_a_caso
  [[ -n "$appunti" ]] && kill "$appunti" 2>/dev/null || true
  printf '%s' "$testo" >"$uscita/appunti.txt"
  caso 2
  local selezione=clipboard
  [[ $r -eq 0 ]] && selezione=primary
  xclip -quiet -selection "$selezione" -i "$uscita/appunti.txt" >/dev/null 2>&1 &
  appunti=$!
  # The run's only helper, ended with it.
  altri=("$appunti")
  log_azione "clipboard ($selezione) of ${#testo} characters"
}

# Where "Esci" stands in an exercise screen's menu bar.
esci_x() {
  case $1 in
    Form26) echo 461 ;;
    Form27) echo 464 ;;
    *) echo 281 ;;
  esac
}

# The menu's buttons, by the screen they open.
declare -A bottone=(
  [Form7]="89 30" [Form8]="89 78" [Form4]="89 126" [Form5]="89 174" [Form6]="89 222"
  [Form15]="89 270" [Form17]="249 30" [Form18]="249 78" [Form19]="249 126" [Form26]="249 222"
  [Form27]="249 270" [Form12]="409 30" [Form13]="409 78" [Form14]="409 126")
esercizi=(Form7 Form8 Form4 Form5 Form6 Form15 Form17 Form18 Form19 Form26 Form27 Form12 Form13
  Form14)

# Waits (up to 3 s) for a box or a drop-down menu on display.
attendi_box() {
  for _ in $(seq 15); do
    conta_finestre
    [[ $altre -gt 0 ]] && return 0
    sleep 0.2
  done
  return 1
}

# Waits (up to 3 s) until the program's state says the screen is $1.
attendi_schermata() {
  for _ in $(seq 15); do
    stato || return 1
    [[ "$schermata" == "$1" ]] && return 0
    sleep 0.2
  done
  return 1
}

tutte_visitate() {
  local nome
  for nome in "${esercizi[@]}"; do [[ -n "${visitate[$nome]:-}" ]] || return 1; done
}

# On purpose, on the menu: the button of the exercise given, or now and then the teacher's way
# in instead.
dal_menu() {
  caso 4
  if [[ $r -eq 0 ]]; then
    al_cancello
  else
    x mousemove ${bottone[$1]} click 1
  fi
}

# On purpose: towards the next exercise screen not yet visited (any, once all were).
verso_un_esercizio() {
  local meta="" nome
  caso ${#esercizi[@]}
  for nome in "${esercizi[@]:$r}" "${esercizi[@]:0:$r}"; do
    [[ -z "${visitate[$nome]:-}" ]] && { meta=$nome; break; }
  done
  [[ -n "$meta" ]] || meta=${esercizi[$r]}
  stato || return 0
  conta_finestre
  if [[ $altre -gt 0 ]]; then
    x key Escape
    return 0
  fi
  case $schermata in
    # The screen that "Avvio" opens is read at once: with a class it is "Chi sei?", which the
    # next random key may leave before the once-a-second check would see it.
    FormAvvio)
      x mousemove 330 392 click 1
      sleep 0.3
      stato || return 0
      ;;
    # "Chi sei?" opens with the keyboard on a child, and the keys keep it on one.
    FormBambini) x key Return ;;
    FormMenu) dal_menu "$meta" ;;
    # The teacher's gate: Escape leads back to the menu.
    FormInsegnante) x key Escape ;;
    Form*)
      x mousemove "$(esci_x "$schermata")" 9 click 1
      attendi_box
      # Now and then Enter, which answers No and keeps the screen.
      caso 4
      if [[ $r -eq 0 ]]; then
        x key Return
      else
        x key alt+s
        attendi_schermata FormMenu && dal_menu "$meta"
      fi
      ;;
  esac
  sleep 0.3
}

# On purpose: a box on display gets one of its answers.
rispondi_al_box() {
  caso 5
  case $r in
    0) x key alt+s ;;
    1) x key alt+n ;;
    2) x key Return ;;
    3) x key Escape ;;
    4) x key space ;;
  esac
}

# On purpose: an answer typed and Enter.
una_risposta() {
  caso ${#parole[@]}
  x type --delay 20 -- "${parole[$r]}"
  x key Return
}

# On purpose: the quit question on display (a box over the start screen, "Chi sei?" or the
# menu, where no other box comes up) is answered before any other move, so that only the run's own "Sì" ends
# the program. With an argument, that answer is "Sì".
rispondi_all_uscita() {
  # Looked for where the screen last read is one of the three (read at least every second).
  [[ "${schermata:-}" =~ ^Form(Avvio|Bambini|Menu)$ ]] || return 0
  [[ $(finestre "$pid" | wc -l) -ge 2 ]] || return 0
  stato || return 0
  [[ "$schermata" =~ ^Form(Avvio|Bambini|Menu)$ ]] || return 0
  conta_finestre
  [[ $altre -gt 0 ]] || return 0
  sleep 0.2
  caso 3
  [[ -n "${1:-}" ]] && r=0
  case $r in
  0)
    uscita_chiesta=1
    x key alt+s
    # The program ends, and is started again, before the next move.
    for _ in $(seq 150); do
      vivo || {
        finita
        return 0
      }
      sleep 0.1
    done
    fallisci "the program did not end 15 s after Sì to «Vuoi uscire dal programma?»"
    ;;
  1) x key alt+n ;;
  *) x key Escape ;;
  esac
}

# On purpose, rarely: leave the program through the menu's "Esci" and "Sì".
esci_dal_programma() {
  stato || return 0
  [[ "$schermata" == FormMenu ]] || return 0
  x mousemove 481 414 click 1
  attendi_box || return 0
  rispondi_all_uscita si
}

# On purpose, rarely: the menu's "Insegnante", then numbers typed at its gate as a child who
# found it would; whatever comes, the area must stay shut.
al_cancello() {
  stato || return 0
  [[ "$schermata" == FormMenu ]] || return 0
  x mousemove 76 414 click 1
  attendi_schermata FormInsegnante || return 0
  local n volte
  caso 4
  volte=$r
  for ((n = 0; n <= volte; n++)); do
    caso 10000
    x type --delay 20 -- "$r"
    x key Return
  done
}

un_gesto() {
  caso 100
  local g=$r
  # In the second half of a run that has not yet seen every exercise screen, the plain clicks
  # give way to moves towards the screens still missing.
  if ((g < 22 && SECONDS - inizio > durata / 2)) && ! tutte_visitate; then
    g=80
  fi
  caso 800; local px=$r
  caso 600; local py=$r
  if ((g < 22)); then
    caso 9
    x mousemove $px $py click $((r + 1))
  elif ((g < 30)); then
    caso 2
    x mousemove $px $py click --repeat $((r + 2)) --delay 40 1
  elif ((g < 58)); then
    caso ${#tasti[@]}
    x key "${tasti[$r]}"
  elif ((g < 63)); then
    testo_a_caso
    x type --delay 10 -- "${testo:0:40}"
  elif ((g < 68)); then
    appunti_a_caso
    x key ctrl+v
  elif ((g < 72)); then
    caso ${#tenuti[@]}
    local tasto=${tenuti[$r]}
    caso 15
    x keydown "$tasto"
    sleep "0.$((r + 2))"
    x keyup "$tasto"
  elif ((g < 75)); then
    caso 3
    x mousemove $px $py mousedown $((r + 1))
    sleep 0.6
    x mouseup $((r + 1))
  elif ((g < 90)); then
    verso_un_esercizio
  elif ((g < 93)); then
    rispondi_al_box
  elif ((g < 99)); then
    una_risposta
  else
    caso 4
    [[ $r -eq 0 ]] && esci_dal_programma
  fi
  sleep 0.05
}

# --- the run ----------------------------------------------------------------------------------
avvia
# A child's first touch, "Avvio", and the screen it opens read at once: with a class it is
# "Chi sei?", which a random Enter would otherwise leave before any check could see it.
x mousemove 330 392 click 1
sleep 0.5
stato || true
inizio=$SECONDS
ultimo=$SECONDS
while ((SECONDS - inizio < durata)); do
  rispondi_all_uscita
  un_gesto
  if ((SECONDS != ultimo)); then
    ultimo=$SECONDS
    if ! vivo || ! controlla; then
      finita
    fi
  fi
done
vivo && controlla || finita
import -window root "$uscita/fine.png" 2>/dev/null || true

elenco=$(printf '%s\n' "${!visitate[@]}" | sort -V | tr '\n' ' ')
mancanti=()
for nome in "${esercizi[@]}"; do [[ -n "${visitate[$nome]:-}" ]] || mancanti+=("$nome"); done
echo "scimmia: seed $seme, $((SECONDS - inizio)) s, $azioni actions, $controlli checks, $avvii starts"
echo "scimmia: screens seen: $elenco"
[[ ${#mancanti[@]} -eq 0 ]] || fallisci "exercise screens never reached: ${mancanti[*]}"
[[ -n "${visitate[FormBambini]:-}" ]] || fallisci "«Chi sei?» never reached"
echo "SCIMMIA OK"
