#!/usr/bin/env bash
# The registro against a killed program and against a second program on the same file:
#  - the writer killed (SIGKILL) at random moments, again and again on one file, and on a fresh
#    file every few runs so that the kill also falls while the schema is being made: each time
#    the file passes `PRAGMA integrity_check`, keeps every answer the writer saw written and at
#    most two more, is never set aside as damaged, and stays readable by its owner only;
#  - two writers at once on one file, fresh and already in use: both keep all their answers,
#    with no error and no answer counted lost.
# Usage: uccidi.sh <scrittore> <work folder> [runs]   (SEME=<n> repeats a run's kill moments)
set -uo pipefail

scrittore=${1:?scrittore} cartella=${2:?work folder} giri=${3:-30}
seme=${SEME:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$((seme % 32768))
echo "seme $seme"

rm -rf "$cartella"
mkdir -p "$cartella"
# The registro makes its folder itself.
dati=$cartella/dati
file=$dati/registro.sqlite
fallito=0
guasto() {
  echo "GUASTO: $*" >&2
  fallito=1
}

# The checks read a copy of the file with its -wal, -shm or rollback journal: a journal left by
# a kill can only be read by a connection that may roll it back, and the next writer must meet
# the file as the kill left it.
copia=$cartella/copia/registro.sqlite
fotografa() {
  rm -rf "${copia%/*}"
  mkdir -p "${copia%/*}"
  [[ -f "$file" ]] && cp -a "$file"* "${copia%/*}/"
  return 0
}

# The answers in the copy, of the writer labelled $1 or all of them; 0 when there is no file
# or no table yet (a kill before the schema was made).
conta() {
  local tabella filtro=""
  [[ -f "$copia" ]] || { echo 0; return; }
  tabella=$(sqlite3 "$copia" \
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'rispost%'" 2>&1) || {
    guasto "sqlite3 cannot read the file: $tabella"
    echo -1
    return
  }
  [[ -n "$tabella" ]] || { echo 0; return; }
  [[ -n "${1:-}" ]] && filtro=" WHERE tipo = '$1'"
  sqlite3 "$copia" "SELECT count(*) FROM \"$tabella\"$filtro"
}

integro() {
  local esito
  [[ -f "$copia" ]] || return 0
  esito=$(sqlite3 "$copia" 'PRAGMA integrity_check' 2>&1)
  [[ "$esito" == ok ]] || guasto "$1: integrity_check says: $esito"
}

# Owner-only, and nothing beside the file and its -wal and -shm, or the rollback journal a
# kill leaves while the file is being made (a file set aside would be).
riservato() {
  local voce permessi
  permessi=$(stat -c %a "$dati" 2>/dev/null) || return 0
  [[ "$permessi" == 700 ]] || guasto "$1: folder $permessi, not 700"
  for voce in "$dati"/* "$dati"/.[!.]*; do
    [[ -e "$voce" ]] || continue
    case ${voce##*/} in
      registro.sqlite | registro.sqlite-wal | registro.sqlite-shm | registro.sqlite-journal)
        permessi=$(stat -c %a "$voce")
        [[ "$permessi" == 600 ]] || guasto "$1: ${voce##*/} is $permessi, not 600"
        ;;
      *) guasto "$1: unexpected file beside the registro: ${voce##*/}" ;;
    esac
  done
}

for ((giro = 1; giro <= giri; giro++)); do
  # A fresh file on runs 1, 6, 11...: the kill may fall in the making of the schema.
  ((giro % 5 == 1)) && rm -rf "$dati"
  fotografa
  prima=$(conta)
  uscita=$cartella/uscita.$giro errori=$cartella/errori.$giro
  "$scrittore" "$file" 1000000 >"$uscita" 2>"$errori" &
  pid=$!
  # From before the registro is opened to well into the writing; every other run within the
  # start, where the file and its schema are made.
  if ((giro % 2)); then attesa=$((RANDOM % 120)); else attesa=$((RANDOM % 700)); fi
  sleep "$(printf '%d.%03d' $((attesa / 1000)) $((attesa % 1000)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  confermate=$(grep -E '^[0-9]+$' "$uscita" | tail -n 1)
  confermate=${confermate:-0}
  fotografa
  dopo=$(conta)
  nuove=$((dopo - prima))
  echo "run $giro: killed after ${attesa} ms, $confermate written as seen, $nuove in the file"
  grep -q '^persa' "$uscita" && guasto "run $giro: answers counted lost: $(grep -c '^persa' "$uscita")"
  [[ -s "$errori" ]] && guasto "run $giro: the writer said: $(head -c 500 "$errori")"
  ((nuove >= confermate)) || guasto "run $giro: $confermate answers written, only $nuove in the file"
  ((nuove <= confermate + 2)) || guasto "run $giro: $confermate answers written, $nuove in the file"
  integro "run $giro"
  riservato "run $giro"
done

# Two writers at once: on a fresh file (both make the schema at once), then on the file in use.
for prova in nuovo "in uso"; do
  [[ "$prova" == nuovo ]] && rm -rf "$dati"
  fotografa
  prima_a=$(conta A) prima_b=$(conta B)
  "$scrittore" "$file" 400 --etichetta A >"$cartella/a.out" 2>"$cartella/a.err" &
  pid_a=$!
  "$scrittore" "$file" 400 --etichetta B >"$cartella/b.out" 2>"$cartella/b.err" &
  pid_b=$!
  wait "$pid_a" || guasto "two writers, $prova: A ended with $?"
  wait "$pid_b" || guasto "two writers, $prova: B ended with $?"
  for chi in a b; do
    CHI=${chi^^}
    [[ -s "$cartella/$chi.err" ]] && guasto "two writers, $prova: $CHI said: $(head -c 500 "$cartella/$chi.err")"
    scritte=$(grep -cE '^[0-9]+$' "$cartella/$chi.out")
    [[ "$scritte" == 400 ]] || guasto "two writers, $prova: $CHI saw $scritte of 400 answers written"
    while read -r riga; do
      guasto "two writers, $prova: $CHI: $riga"
    done < <(grep -E '^(persa|perse [1-9]|avviso)' "$cartella/$chi.out" | head -n 5)
    [[ "$(tail -n 1 "$cartella/$chi.out")" == fine ]] || guasto "two writers, $prova: $CHI did not end"
  done
  fotografa
  dopo_a=$(conta A) dopo_b=$(conta B)
  echo "two writers, $prova: A $((dopo_a - prima_a)), B $((dopo_b - prima_b)) answers in the file"
  ((dopo_a - prima_a == 400)) || guasto "two writers, $prova: A has $((dopo_a - prima_a)) of 400"
  ((dopo_b - prima_b == 400)) || guasto "two writers, $prova: B has $((dopo_b - prima_b)) of 400"
  integro "two writers, $prova"
  riservato "two writers, $prova"
done

# A writer killed while another writes on the same file: the other keeps every answer, with no
# error, and the file stays whole.
fotografa
prima_a=$(conta A) prima_k=$(conta K)
"$scrittore" "$file" 400 --etichetta A >"$cartella/a.out" 2>"$cartella/a.err" &
pid_a=$!
"$scrittore" "$file" 1000000 --etichetta K >"$cartella/k.out" 2>"$cartella/k.err" &
pid_k=$!
attesa=$((100 + RANDOM % 400))
sleep "0.$(printf '%03d' "$attesa")"
kill -KILL "$pid_k" 2>/dev/null
wait "$pid_k" 2>/dev/null
wait "$pid_a" || guasto "one writer killed: the other ended with $?"
[[ -s "$cartella/a.err" ]] && guasto "one writer killed: the other said: $(head -c 500 "$cartella/a.err")"
scritte=$(grep -cE '^[0-9]+$' "$cartella/a.out")
[[ "$scritte" == 400 && "$(tail -n 1 "$cartella/a.out")" == fine ]] ||
  guasto "one writer killed: the other saw $scritte of 400 answers written"
grep -qE '^(persa|perse [1-9]|avviso)' "$cartella/a.out" &&
  guasto "one writer killed: the other: $(grep -m 1 -E '^(persa|perse [1-9]|avviso)' "$cartella/a.out")"
confermate=$(grep -E '^[0-9]+$' "$cartella/k.out" | tail -n 1)
confermate=${confermate:-0}
fotografa
nuove_a=$(($(conta A) - prima_a)) nuove_k=$(($(conta K) - prima_k))
echo "one writer killed after ${attesa} ms: A $nuove_a answers in the file, K $nuove_k ($confermate seen)"
((nuove_a == 400)) || guasto "one writer killed: the other has $nuove_a of 400 in the file"
((nuove_k >= confermate && nuove_k <= confermate + 2)) ||
  guasto "one writer killed: $confermate answers written, $nuove_k in the file"
integro "one writer killed"
riservato "one writer killed"

exit $fallito
