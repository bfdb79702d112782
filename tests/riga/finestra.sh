#!/usr/bin/env bash
# The program's window with an archive that cannot be used: a password on the command line
# (every user sees a process's arguments). The program says so once on standard error, never
# repeating the password, and still opens, keeping its answers in the file on this computer.
# Usage: finestra.sh <trilvano executable>
set -uo pipefail

programma=$1
cartella=$(mktemp -d)
pid_programma=""
xvfb=""
pulisci() {
  [[ -n "$pid_programma" ]] && kill "$pid_programma" 2>/dev/null && wait "$pid_programma" 2>/dev/null
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$cartella"
}
trap pulisci EXIT
fallisci() {
  echo "FAIL: $*" >&2
  echo "--- the program's standard error:" >&2
  cat "$cartella/err" >&2 2>/dev/null
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"
avvia_xvfb

mkdir -p "$cartella/casa" "$cartella/runtime"
chmod 700 "$cartella/runtime"
file_registro=$cartella/dati/trilvano/registro.sqlite
env -i DISPLAY="$DISPLAY" HOME="$cartella/casa" XDG_DATA_HOME="$cartella/dati" \
  XDG_CONFIG_HOME="$cartella/config" XDG_CONFIG_DIRS="$cartella/sistema" \
  XDG_RUNTIME_DIR="$cartella/runtime" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  "$programma" --archivio 'postgresql://maestra:segretissima@127.0.0.1:1/trilvano' \
  >"$cartella/fuori" 2>"$cartella/err" &
pid_programma=$!

# The registro's file is opened once the first frame is on screen.
for _ in $(seq 300); do
  [[ -s "$file_registro" ]] && break
  kill -0 "$pid_programma" 2>/dev/null || fallisci "the program ended (status $(wait "$pid_programma"; echo $?))"
  sleep 0.1
done
[[ -s "$file_registro" ]] || fallisci "no registro file at $file_registro"
[[ $(stat -c %a "$file_registro") == 600 ]] || fallisci "registro file mode $(stat -c %a "$file_registro")"
sleep 1
kill -0 "$pid_programma" 2>/dev/null || fallisci "the program did not keep running"

detti=$(grep -c "password" "$cartella/err")
[[ $detti -eq 1 ]] || fallisci "the archive's error was told $detti times"
grep -q "le risposte restano in questo computer" "$cartella/err" || fallisci "the fallback was not told"
! grep -q "segretissima" "$cartella/err" "$cartella/fuori" || fallisci "the password was repeated"
[[ ! -s "$cartella/fuori" ]] || fallisci "the program wrote on standard output: $(cat "$cartella/fuori")"
echo "OK: with an archive that cannot be used, the program opens on the file and says why once"
