# shellcheck shell=bash disable=SC2154
# The registro's actions of the command line, sourced by riga.sh (which gives esegui,
# fallisci, cartella, ambiente, and stato, fuori and err after each run).

casa=$cartella/casa
mkdir -p "$casa"
dati=$cartella/dati
# Settings of the test's own: the machine's (/etc/xdg) must not choose a server for it.
impostazioni=(XDG_CONFIG_HOME="$cartella/config" XDG_CONFIG_DIRS="$cartella/sistema")
ambiente=(HOME="$casa" XDG_DATA_HOME="$dati" "${impostazioni[@]}")
file_registro=$dati/trilvano/registro.sqlite
intestazione='momento,bambino,sessione,schermata,tipo,domanda,risposta_attesa,risposta_data,esito,millisecondi'

modo() { stat -c %a "$1" 2>/dev/null || echo "assente"; }

# Status, a piece of standard error, and nothing on standard output.
controlla_fallita() {
  local atteso_stato=$1 atteso=$2
  shift 2
  esegui "$@"
  [[ $stato -eq $atteso_stato ]] || fallisci "$*: status $stato, expected $atteso_stato ($err)"
  [[ "$err" == *"$atteso"* ]] || fallisci "$*: stderr «$err» lacks «$atteso»"
  [[ -z "$fuori" ]] || fallisci "$*: printed on stdout «$fuori»"
}

# --- an empty class, and where its file goes ------------------------------------------------
esegui --bambini
[[ $stato -eq 0 && -z "$fuori" && -z "$err" ]] ||
  fallisci "--bambini on a new registro: status $stato, «$fuori», «$err»"
[[ $(modo "$dati/trilvano") == 700 ]] || fallisci "registro folder mode $(modo "$dati/trilvano")"
[[ $(modo "$file_registro") == 600 ]] || fallisci "registro file mode $(modo "$file_registro")"

# --- adding: the name as kept, a picture of the program's choice, each one different --------
declare -A figura=()
aggiungi() {
  local scritto=$1 tenuto=$2
  esegui --aggiungi-bambino "$scritto"
  [[ $stato -eq 0 ]] || { fallisci "adding «$scritto»: status $stato ($err)"; return; }
  [[ "$fuori" == "Aggiunto: $tenuto "?* ]] || { fallisci "adding «$scritto» printed «$fuori»"; return; }
  figura[$tenuto]=${fuori#"Aggiunto: $tenuto "}
  [[ -z "$err" ]] || fallisci "adding «$scritto» wrote on stderr: $err"
}
quaranta=$(printf 'è%.0s' {1..40})
aggiungi "Nicolò" "Nicolò"
aggiungi "D'Amico" "D'Amico"
aggiungi 'Lía "la rossa", Bianchi' 'Lía "la rossa", Bianchi'
aggiungi "Rossi; Verdi" "Rossi; Verdi"
aggiungi "Stella 🌟" "Stella 🌟"
aggiungi "  Ugo   Neri  " "Ugo Neri"
aggiungi "=1+2" "=1+2"
aggiungi "$quaranta" "$quaranta"
declare -A vista=()
for nome in "${!figura[@]}"; do
  f=${figura[$nome]}
  [[ -n "$f" && "$f" != *" "* ]] || fallisci "«$nome» got the picture «$f»"
  [[ -z "${vista[$f]:-}" ]] || fallisci "«$nome» and «${vista[$f]}» share the picture $f"
  vista[$f]=$nome
done

# The list: one line a child, name, picture and answers kept, tab-separated.
elenco_atteso() {
  local nome
  for nome in "${!figura[@]}"; do printf '%s\t%s\t0\n' "$nome" "${figura[$nome]}"; done | sort
}
esegui --bambini
[[ $stato -eq 0 ]] || fallisci "--bambini: status $stato ($err)"
[[ "$(sort "$cartella/fuori")" == "$(elenco_atteso)" ]] ||
  fallisci "--bambini listed «$fuori», expected «$(elenco_atteso)»"

# --- what is refused, and how --------------------------------------------------------------
# The same name, also as another user's keyboard writes it (ò as o and a combining accent)
# or in other capitals: the action fails (1).
controlla_fallita 1 "c'è già un bambino di nome «Nicolò»" --aggiungi-bambino "Nicolò"
controlla_fallita 1 "c'è già un bambino di nome «Nicolò»" --aggiungi-bambino $'Nicolo\xcc\x80'
controlla_fallita 1 "c'è già un bambino di nome «D'Amico»" --aggiungi-bambino "d'amico"
controlla_fallita 1 "nessun bambino di nome «Pippo»" --rimuovi-bambino "Pippo"
# A name that can never be one is a wrong line (2), found before the archive is touched.
controlla_fallita 2 "il nome è vuoto" --aggiungi-bambino ""
controlla_fallita 2 "il nome è vuoto" --aggiungi-bambino "    "
controlla_fallita 2 "il nome è vuoto" --rimuovi-bambino "  "
controlla_fallita 2 "più lungo di 40 caratteri" --aggiungi-bambino "${quaranta}a"
controlla_fallita 2 "caratteri di controllo" --aggiungi-bambino $'Anna\nBianchi'
controlla_fallita 2 "caratteri di controllo" --aggiungi-bambino $'Anna\tBianchi'
controlla_fallita 2 "non è testo UTF-8" --aggiungi-bambino $'Anna \xff'
controlla_fallita 2 "all'opzione «--aggiungi-bambino» manca il valore" --aggiungi-bambino
controlla_fallita 2 "all'opzione «--rimuovi-bambino» manca il valore" --rimuovi-bambino --bambini
controlla_fallita 2 "all'opzione «--esporta-risposte» manca il valore" --esporta-risposte
controlla_fallita 2 "una sola azione per volta" --bambini --rimuovi-bambino Nicolò
# None of them changed the class.
esegui --bambini
[[ "$(sort "$cartella/fuori")" == "$(elenco_atteso)" ]] || fallisci "a refused line changed the class: «$fuori»"

# --- removing: the child, and the name is free again -----------------------------------------
amico="D'Amico"
esegui --rimuovi-bambino "d'AMICO"
[[ $stato -eq 0 && "$fuori" == "Rimosso: $amico ${figura[$amico]}, con 0 risposte" ]] ||
  fallisci "removing D'Amico: status $stato, «$fuori» ($err)"
unset 'figura[$amico]'
esegui --bambini
[[ "$(sort "$cartella/fuori")" == "$(elenco_atteso)" ]] || fallisci "after removing: «$fuori»"
aggiungi "D'Amico" "D'Amico"

# --- the export with no answers: the header alone ---------------------------------------------
# Read back as a spreadsheet would, by Python's csv module: the columns, in order, and no row.
leggi_csv() {
  python3 - "$1" <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    righe = list(csv.reader(f, strict=True))
print(",".join(righe[0]))
print(len(righe) - 1)
PY
}
esegui --esporta-risposte -
[[ $stato -eq 0 && -z "$err" ]] || fallisci "--esporta-risposte -: status $stato ($err)"
cmp -s "$cartella/fuori" <(printf '%s\r\n' "$intestazione") ||
  fallisci "--esporta-risposte - wrote «$(od -c "$cartella/fuori" | head -n 5)»"
[[ "$(leggi_csv "$cartella/fuori")" == "$intestazione"$'\n0' ]] ||
  fallisci "the CSV reader found «$(leggi_csv "$cartella/fuori")»"

esportate=$cartella/esportate
mkdir "$esportate"
# Owner-only even where the umask would let everyone read.
if ! (umask 000 && esegui --esporta-risposte "$esportate/risposte.csv" && exit "$stato"); then
  fallisci "export to a file failed: $(cat "$cartella/err")"
fi
[[ $(modo "$esportate/risposte.csv") == 600 ]] ||
  fallisci "exported file mode $(modo "$esportate/risposte.csv")"
cmp -s "$esportate/risposte.csv" <(printf '%s\r\n' "$intestazione") ||
  fallisci "the exported file differs from the header alone"
# A file already there is never overwritten, and nothing is left beside it.
printf 'di qualcun altro\n' >"$esportate/altro.csv"
controlla_fallita 1 "il file «$esportate/altro.csv» esiste già" --esporta-risposte "$esportate/altro.csv"
[[ "$(cat "$esportate/altro.csv")" == "di qualcun altro" ]] || fallisci "an existing file was overwritten"
ln -s "$esportate/bersaglio.csv" "$esportate/collegamento.csv"
controlla_fallita 1 "esiste già" --esporta-risposte "$esportate/collegamento.csv"
[[ ! -e "$esportate/bersaglio.csv" ]] || fallisci "the export went through a dangling link"
# A folder where no file can be made (even root cannot make one in /proc).
controlla_fallita 1 "non posso scrivere nella cartella «/proc»" --esporta-risposte /proc/trilvano.csv
controlla_fallita 1 "la cartella non esiste" --esporta-risposte "$esportate/manca/risposte.csv"
[[ "$(find "$esportate" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')" == "altro.csv collegamento.csv risposte.csv " ]] ||
  fallisci "the export folder holds «$(ls -A "$esportate")»"

# --- an archive that cannot be written: the action fails ------------------------------------
ambiente=(HOME="$casa" XDG_DATA_HOME=/proc/trilvano-prova "${impostazioni[@]}")
controlla_fallita 1 "" --aggiungi-bambino "Nicolò"
controlla_fallita 1 "registro" --bambini
controlla_fallita 1 "registro" --esporta-risposte -

# --- without XDG_DATA_HOME: ~/.local/share/trilvano -------------------------------------------
ambiente=(HOME="$casa" "${impostazioni[@]}")
nicolo=${figura[Nicolò]}
aggiungi "Nicolò" "Nicolò"
predefinito=$casa/.local/share/trilvano
[[ $(modo "$predefinito") == 700 ]] || fallisci "default registro folder mode $(modo "$predefinito")"
[[ $(modo "$predefinito/registro.sqlite") == 600 ]] ||
  fallisci "default registro file mode $(modo "$predefinito/registro.sqlite")"
esegui --bambini
[[ $stato -eq 0 && "$fuori" == "Nicolò"$'\t'"${figura[Nicolò]}"$'\t0' ]] ||
  fallisci "the default registro listed «$fuori» ($err)"
figura[Nicolò]=$nicolo

# --- the archive chosen on the line or in the settings ----------------------------------------
ambiente=(HOME="$casa" XDG_DATA_HOME="$dati" "${impostazioni[@]}")
# Nobody listens on port 1: the server's actions fail, and the file is not used instead.
lontano='postgresql://trilvano@127.0.0.1:1/trilvano?connect_timeout=2'
controlla_fallita 1 "il server non risponde" --archivio "$lontano" --aggiungi-bambino "Ada"
controlla_fallita 1 "il server non risponde" --bambini --archivio "$lontano"
controlla_fallita 1 "" --archivio "$lontano" --esporta-risposte -
controlla_fallita 1 "" --archivio "$lontano" --rimuovi-bambino "Nicolò"
# Every user sees a process's arguments: a password there is a wrong line.
controlla_fallita 2 "password" --archivio 'postgresql://trilvano:segreta@127.0.0.1:1/trilvano' --bambini
controlla_fallita 2 "all'opzione «--archivio» manca il valore" --bambini --archivio
# A URI that no server could answer is a wrong line too, not a server that is away.
controlla_fallita 2 "«foo» non è ammesso" \
  --archivio 'postgresql://trilvano@127.0.0.1:1/trilvano?foo=1' --bambini
controlla_fallita 2 "postgresql://" --archivio 'mysql://trilvano@127.0.0.1/trilvano' --aggiungi-bambino Ada
# The same server named in the user's settings.
mkdir -p "$cartella/config/trilvano"
printf '[registro]\narchivio=%s\n' "$lontano" >"$cartella/config/trilvano/trilvano.conf"
controlla_fallita 1 "il server non risponde" --bambini
printf '[registro]\narchivio=mysql://trilvano@127.0.0.1/trilvano\n' >"$cartella/config/trilvano/trilvano.conf"
controlla_fallita 1 \
  "l'archivio scelto in $cartella/config/trilvano/trilvano.conf non si può usare" --bambini
# A password in a settings file that others may read: refused, the action fails.
printf '[registro]\narchivio=postgresql://trilvano:segreta@127.0.0.1:1/trilvano\n' \
  >"$cartella/config/trilvano/trilvano.conf"
chmod 644 "$cartella/config/trilvano/trilvano.conf"
controlla_fallita 1 "password" --bambini
rm -r "$cartella/config/trilvano"
# The local class was left as it was by all of the above.
esegui --bambini
[[ "$(sort "$cartella/fuori")" == "$(elenco_atteso)" ]] ||
  fallisci "the server's failures changed the local class: «$fuori»"
