#!/usr/bin/env bash
# The installed program's command line as package tools call it: an empty environment, so no
# display and no Qt platform; nothing may need a window.
# Usage: riga.sh <trilvano executable> <version>
# Needs python3 (its csv module reads the export as a spreadsheet would).
set -uo pipefail

programma=$1
versione=$2
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
errori=0

fallisci() { echo "FAIL: $*" >&2; errori=$((errori + 1)); }

# The environment beside the empty one: the registro's tests give it a home and a data folder.
ambiente=()

# Runs the program with the given arguments; sets stato, and fills fuori and err.
esegui() {
  env -i "${ambiente[@]}" "$programma" "$@" >"$cartella/fuori" 2>"$cartella/err"
  stato=$?
  fuori=$(cat "$cartella/fuori")
  err=$(cat "$cartella/err")
}

esegui --version
[[ $stato -eq 0 ]] || fallisci "--version: status $stato ($err)"
[[ "$fuori" == "Trilvano $versione" ]] || fallisci "--version printed «$fuori»"
[[ -z "$err" ]] || fallisci "--version wrote on stderr: $err"

for aiuto in --help -h; do
  esegui "$aiuto"
  [[ $stato -eq 0 ]] || fallisci "$aiuto: status $stato ($err)"
  [[ "$fuori" == "Uso: trilvano"* && "$fuori" == *--version* ]] || fallisci "$aiuto printed «$fuori»"
  [[ -z "$err" ]] || fallisci "$aiuto wrote on stderr: $err"
done

# Every sentence the program can say, for whoever records them: one a line, "chiave<TAB>testo",
# UTF-8, each key once and fit for a file's name, the same list in any locale.
esegui --frasi
[[ $stato -eq 0 ]] || fallisci "--frasi: status $stato ($err)"
[[ -z "$err" ]] || fallisci "--frasi wrote on stderr: $err"
printf '%s\n' "$fuori" >"$cartella/frasi"
righe=$(wc -l <"$cartella/frasi")
[[ $righe -gt 100 ]] || fallisci "--frasi printed $righe lines"
iconv -f UTF-8 -t UTF-8 "$cartella/frasi" >/dev/null 2>&1 || fallisci "--frasi is not UTF-8"
sbagliate=$(grep -cvP '^[a-z0-9-]+\t[^\t]+$' "$cartella/frasi")
[[ $sbagliate -eq 0 ]] || fallisci "--frasi: $sbagliate lines are not «chiave<TAB>testo»"
[[ $(cut -f1 "$cartella/frasi" | sort -u | wc -l) -eq $righe ]] || fallisci "--frasi: a key twice"
grep -qxP 'tra-4-6\tScrivi il numero che sta tra quattro e sei' "$cartella/frasi" ||
  fallisci "--frasi lacks the task «tra-4-6»"
ambiente=(LANG=it_IT.UTF-8 LC_ALL=C.UTF-8)
esegui --frasi
ambiente=()
[[ "$(printf '%s\n' "$fuori")" == "$(cat "$cartella/frasi")" ]] || fallisci "--frasi differs in a UTF-8 locale"

# Wrong lines: status 2, a message naming the culprit, nothing on stdout. Qt would abort with
# another status, had it been reached without a display.
controlla_errore() {
  local atteso=$1
  shift
  esegui "$@"
  [[ $stato -eq 2 ]] || fallisci "$*: status $stato, expected 2 ($err)"
  [[ "$err" == *"$atteso"* ]] || fallisci "$*: stderr «$err» lacks «$atteso»"
  [[ -z "$fuori" ]] || fallisci "$*: printed on stdout «$fuori»"
}
controlla_errore "argomento non riconosciuto: «--pippo»" --pippo
controlla_errore "argomento non riconosciuto: «-style»" -platform xcb -style fusion
controlla_errore "all'opzione «-display» manca il valore" -display

# The registro's actions, also without a display, on real files in a folder of the test's own.
# shellcheck source=registro.sh
source "$(dirname "${BASH_SOURCE[0]}")/registro.sh"
# The report in PDF, on that class.
# shellcheck source=rapporto.sh
source "$(dirname "${BASH_SOURCE[0]}")/rapporto.sh"

[[ $errori -eq 0 ]] || exit 1
echo "OK: the command line answers without a display"
