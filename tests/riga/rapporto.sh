# shellcheck shell=bash disable=SC2154
# The report in PDF from the command line, sourced by riga.sh after registro.sh (which leaves
# a class of children without answers in $dati, and the helpers it defines).

rapporti=$cartella/rapporti
mkdir "$rapporti"
ambiente=(HOME="$casa" XDG_DATA_HOME="$dati" "${impostazioni[@]}")

# The text of a PDF, when poppler's pdftotext is there to read it.
testo_pdf() {
  if command -v pdftotext >/dev/null; then pdftotext -layout -enc UTF-8 "$1" - 2>&1; else echo "senza pdftotext"; fi
}
letto() {
  local file=$1 atteso=$2 testo
  testo=$(testo_pdf "$file")
  [[ "$testo" == "senza pdftotext" || "$testo" == *"$atteso"* ]] ||
    fallisci "$file: «$atteso» not in the text read back: $testo"
}

# The class, owner-only even where the umask would let everyone read; nothing on either output.
if ! (umask 000 && esegui --rapporto "$rapporti/classe.pdf" && exit "$stato"); then
  fallisci "--rapporto of the class failed: $(cat "$cartella/err")"
fi
[[ ! -s "$cartella/fuori" && ! -s "$cartella/err" ]] ||
  fallisci "--rapporto printed «$(cat "$cartella/fuori")» «$(cat "$cartella/err")»"
[[ $(modo "$rapporti/classe.pdf") == 600 ]] || fallisci "report file mode $(modo "$rapporti/classe.pdf")"
[[ "$(head -c 5 "$rapporti/classe.pdf")" == "%PDF-" ]] || fallisci "the report is not a PDF"
letto "$rapporti/classe.pdf" "Trilvano — rapporto della classe"
for nome in "Nicolò" "Ugo Neri" "D'Amico" "=1+2"; do
  letto "$rapporti/classe.pdf" "$nome"
done

# One child, named as the teacher may type it.
esegui --bambino "nicolò" --rapporto "$rapporti/nicolo.pdf"
[[ $stato -eq 0 && -z "$fuori" && -z "$err" ]] ||
  fallisci "--rapporto --bambino nicolò: status $stato, «$fuori», «$err»"
[[ $(modo "$rapporti/nicolo.pdf") == 600 ]] || fallisci "child's report mode $(modo "$rapporti/nicolo.pdf")"
letto "$rapporti/nicolo.pdf" "Trilvano — rapporto di Nicolò"

# A period: the report says which.
esegui --rapporto "$rapporti/mese.pdf" --periodo mese
[[ $stato -eq 0 && -z "$fuori" && -z "$err" ]] ||
  fallisci "--rapporto --periodo mese: status $stato, «$fuori», «$err»"
letto "$rapporti/mese.pdf" "Periodo: questo mese"

# A display named in the environment is not used: the report never needs one.
ambiente+=(QT_QPA_PLATFORM=xcb DISPLAY=:97 WAYLAND_DISPLAY=nessuno)
esegui --rapporto "$rapporti/senza-schermo.pdf"
[[ $stato -eq 0 && -s "$rapporti/senza-schermo.pdf" ]] ||
  fallisci "--rapporto with a display that is not there: status $stato ($err)"
ambiente=(HOME="$casa" XDG_DATA_HOME="$dati" "${impostazioni[@]}")

# Refused: a file already there (or a link), a child not in the class, a folder where no file
# can be made; each leaves nothing behind. The only child's name on stderr is the one typed.
controlla_fallita 1 "il file «$rapporti/classe.pdf» esiste già" --rapporto "$rapporti/classe.pdf"
ln -s "$rapporti/bersaglio.pdf" "$rapporti/collegamento.pdf"
controlla_fallita 1 "esiste già" --rapporto "$rapporti/collegamento.pdf"
[[ ! -e "$rapporti/bersaglio.pdf" ]] || fallisci "the report went through a dangling link"
controlla_fallita 1 "nessun bambino di nome «Pippo»" --rapporto "$rapporti/pippo.pdf" --bambino Pippo
[[ "$err" != *Nicol* && "$err" != *Ugo* ]] || fallisci "an unknown child's error named others: $err"
controlla_fallita 1 "non posso scrivere nella cartella «/proc»" --rapporto /proc/trilvano.pdf
controlla_fallita 1 "la cartella non esiste" --rapporto "$rapporti/manca/r.pdf"
# Wrong lines, found before the archive is touched.
controlla_fallita 2 "«--bambino» va usata con «--rapporto FILE»" --bambino Nicolò
controlla_fallita 2 "«--bambino» va usata con «--rapporto FILE»" --bambini --bambino Nicolò
controlla_fallita 2 "il nome è vuoto" --rapporto "$rapporti/vuoto.pdf" --bambino "  "
controlla_fallita 2 "periodo sconosciuto: «anno»" --rapporto "$rapporti/anno.pdf" --periodo anno
controlla_fallita 2 "all'opzione «--rapporto» manca il valore" --rapporto
controlla_fallita 2 "all'opzione «--rapporto» manca il valore" --rapporto -
[[ "$(find "$rapporti" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')" == "classe.pdf collegamento.pdf mese.pdf nicolo.pdf senza-schermo.pdf " ]] ||
  fallisci "the reports' folder holds «$(ls -A "$rapporti")»"

# An archive that cannot be read: the report fails, and no file is made.
ambiente=(HOME="$casa" XDG_DATA_HOME=/proc/trilvano-prova "${impostazioni[@]}")
controlla_fallita 1 "registro" --rapporto "$rapporti/illeggibile.pdf"
ambiente=(HOME="$casa" XDG_DATA_HOME="$dati" "${impostazioni[@]}")
controlla_fallita 1 "" --archivio "$lontano" --rapporto "$rapporti/server.pdf"
[[ ! -e "$rapporti/illeggibile.pdf" && ! -e "$rapporti/server.pdf" ]] ||
  fallisci "a failed report left a file"
