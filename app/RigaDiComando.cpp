/*
 * Turns the program's arguments into one RigaDiComando: an action, its value and the options that
 * go with it, or an error text ready to show. The parser makes a single pass from left to right
 * and returns at the first fault or at the first request for help, version or sentences; the rules
 * that tie one option to another wait until the pass is over. The table of registro options drives
 * both the parser and AzioneSulRegistro, so the two agree on what counts as an action on the
 * registro. The last two functions only build text and return it.
 */
#include "RigaDiComando.h"

#include "Frasi.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using Azione = RigaDiComando::Azione;

// Qt reads its options with one dash or two.
constexpr std::array<std::string_view, 4> OpzioniQtConValore{"-platform", "--platform", "-display",
                                                             "--display"};

// One option that is an action on the registro. `conValore` decides whether the parser demands a
// value or refuses one. A row added to the table is recognised by the parser and by
// AzioneSulRegistro at once, but TestoAiuto and the check on empty values name their options by
// hand.
struct OpzioneRegistro {
    std::string_view nome;
    Azione azione;
    bool conValore;
};
constexpr std::array<OpzioneRegistro, 5> OpzioniRegistro{{
    {"--aggiungi-bambino", Azione::AggiungiBambino, true},
    {"--bambini", Azione::Bambini, false},
    {"--rimuovi-bambino", Azione::RimuoviBambino, true},
    {"--esporta-risposte", Azione::EsportaRisposte, true},
    {"--rapporto", Azione::Rapporto, true},
}};
// These three stay out of the table because they fill a field of their own instead of setting the
// action, so they do not count towards the limit of one action. All of them need a value.
constexpr std::string_view OpzioneArchivio = "--archivio";
constexpr std::string_view OpzioneBambino = "--bambino";
constexpr std::string_view OpzionePeriodo = "--periodo";
// Compared letter by letter, so "Oggi" is refused. The error message and TestoAiuto repeat these
// four words and must change with them.
constexpr std::array<std::string_view, 4> Periodi{"oggi", "settimana", "mese", "tutto"};

// A line that asks for this alone.
RigaDiComando Sola(Azione azione)
{
    // Starts from a fresh result, so whatever was read before is dropped: "--archivio URI --help"
    // gives the help alone, without the URI.
    RigaDiComando riga;
    riga.azione = azione;
    return riga;
}

// Callers pass the bare sentence, with no full stop or line break: the program's name in front and
// the pointer to the help are added here.
RigaDiComando Errore(std::string testo)
{
    RigaDiComando riga = Sola(Azione::Errore);
    riga.errore =
        "trilvano: " + std::move(testo) + "\nPer l'elenco delle opzioni: trilvano --help\n";
    return riga;
}

// An argument that is itself an option cannot be a value: "--aggiungi-bambino --bambini" is
// a forgotten name, not a child called "--bambini". A lone "-" is standard output, for the
// export only.
bool SembraOpzione(const std::string &argomento, Azione perChi)
{
    // So "--esporta-risposte -" is accepted, while "--rapporto -" is a missing value.
    return argomento.starts_with('-') && !(argomento == "-" && perChi == Azione::EsportaRisposte);
}

} // namespace

// False for an action without a row in the table, such as Avvia, Aiuto or Errore.
bool AzioneSulRegistro(Azione azione)
{
    return std::any_of(OpzioniRegistro.begin(), OpzioniRegistro.end(),
                       [azione](const OpzioneRegistro &o) { return o.azione == azione; });
}

// `argomenti` must not hold the program's own name, since reading starts at index 0 and a bare
// word is an error. The order of the arguments decides what is reported: "--help --pippo" gives
// the help, "--pippo --help" the error about "--pippo".
RigaDiComando LeggiRigaDiComando(const std::vector<std::string> &argomenti)
{
    RigaDiComando riga;
    std::string azioneScritta; // the option that set riga.azione, for the message
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string &a = argomenti[i];
        // Whole arguments are compared here, so "--help=si" does not match and ends as an
        // unrecognised argument.
        if (a == "--help" || a == "-h")
            return Sola(Azione::Aiuto);
        if (a == "--version")
            return Sola(Azione::Versione);
        // A list to read, as the help is: the first such request wins.
        if (a == "--frasi")
            return Sola(Azione::Frasi);
        // The pair is only checked and stepped over; nothing of it goes into the result. The value
        // must be a separate argument: "--platform=xcb" does not match here and is refused further
        // down as unrecognised.
        if (std::find(OpzioniQtConValore.begin(), OpzioniQtConValore.end(), a) !=
            OpzioniQtConValore.end()) {
            // An option in place of the value would be taken by Qt as a name.
            if (i + 1 == argomenti.size() || argomenti[i + 1].starts_with('-'))
                return Errore("all'opzione «" + a + "» manca il valore");
            // Steps onto the value; the loop's own increment then moves past it, so "xcb" is not
            // read as an argument.
            ++i;
            continue;
        }

        // Our own options, as "--opzione VALORE" or "--opzione=VALORE"; the second form also
        // takes a value that begins with a dash.
        const std::size_t uguale = a.starts_with("--") ? a.find('=') : std::string::npos;
        const std::string nome = a.substr(0, uguale);
        // Stays unset when no value was written, which differs from an empty one: "--rapporto" may
        // still take the next argument, "--rapporto=" may not.
        std::optional<std::string> valore;
        if (uguale != std::string::npos)
            valore = a.substr(uguale + 1);

        const auto opzione =
            std::find_if(OpzioniRegistro.begin(), OpzioniRegistro.end(),
                         [&nome](const OpzioneRegistro &o) { return o.nome == nome; });
        const bool archivio = nome == OpzioneArchivio;
        const bool bambino = nome == OpzioneBambino;
        const bool periodo = nome == OpzionePeriodo;
        // The options that go with an action (or with the program) rather than being one.
        const bool accanto = archivio || bambino || periodo;
        if (opzione == OpzioniRegistro.end() && !accanto)
            return Errore("argomento non riconosciuto: «" + a + "»");

        // The order matters: for the three side options `opzione` is the end of the table and must
        // not be dereferenced. For the others the check above has already returned if no row was
        // found.
        const bool conValore = accanto || opzione->conValore;
        // "--bambini=Ada" is refused rather than read as "--bambini" with the name ignored.
        if (!conValore && valore)
            return Errore("l'opzione «" + nome + "» non vuole un valore");
        // The side options are passed as Avvia, so a lone "-" is not a value for them.
        if (conValore && !valore) {
            if (i + 1 == argomenti.size() ||
                SembraOpzione(argomenti[i + 1], accanto ? Azione::Avvia : opzione->azione))
                return Errore("all'opzione «" + nome + "» manca il valore");
            // Consumes the next argument, so the loop does not read it again as an option.
            valore = argomenti[++i];
        }

        // An empty name is for the registro's rule on names to judge; an empty file or URI
        // is only a value forgotten.
        if (valore->empty() && (archivio || (opzione != OpzioniRegistro.end() &&
                                             (opzione->azione == Azione::EsportaRisposte ||
                                              opzione->azione == Azione::Rapporto))))
            return Errore("all'opzione «" + nome + "» manca il valore");
        // An empty period also ends here, as an unknown one.
        if (periodo && std::find(Periodi.begin(), Periodi.end(), *valore) == Periodi.end())
            return Errore("periodo sconosciuto: «" + *valore +
                          "» (si può scegliere oggi, settimana, mese o tutto)");
        if (accanto) {
            // Picks the field to fill, so one test for repetition serves all three. It asks
            // whether the field is set, not whether it holds text: "--bambino= --bambino Ada"
            // counts as repeated.
            std::optional<std::string> &dove =
                archivio ? riga.archivio : (bambino ? riga.bambino : riga.periodo);
            if (dove)
                return Errore("l'opzione «" + nome + "» è ripetuta");
            dove = *valore;
            // Leaves the action alone: "--archivio URI" by itself is still Avvia.
            continue;
        }
        // Avvia doubles as "no action yet". The same action given twice is refused too, as in
        // "--rapporto a.pdf --rapporto b.pdf".
        if (riga.azione != Azione::Avvia)
            return Errore("una sola azione per volta: «" + azioneScritta + "» e «" + nome + "»");
        riga.azione = opzione->azione;
        azioneScritta = nome;
        riga.valore = valore.value_or(std::string());
    }
    // Known only at the end: the action may come after it.
    if (riga.bambino && riga.azione != Azione::Rapporto)
        return Errore("l'opzione «--bambino» va usata con «--rapporto FILE»");
    // "--archivio" has no such rule, because it also goes with the plain start of the program.
    if (riga.periodo && riga.azione != Azione::Rapporto)
        return Errore("l'opzione «--periodo» va usata con «--rapporto FILE»");
    return riga;
}

// Written by hand, not built from the tables: a change to an option, to its value or to the
// periods must be repeated here. Each literal carries its own line break, and the spaces keep the
// descriptions in one column.
std::string TestoAiuto()
{
    return "Uso: trilvano [OPZIONE]...\n"
           "Esercizi sui numeri da 0 a 9 per bambini dai 5 ai 7 anni.\n"
           "Senza opzioni apre il programma a tutto schermo; si esce dal menù, con \"Esci\".\n"
           "\n"
           "  -h, --help                   mostra questo aiuto ed esce\n"
           "      --version                mostra la versione ed esce\n"
           "      --frasi                  elenca tutte le frasi che il programma può dire,\n"
           "                               una per riga: chiave, tabulazione, testo. Un file\n"
           "                               WAV <chiave>.wav in ~/.local/share/trilvano/frasi/\n"
           "                               sostituisce la voce sintetica di quella frase\n"
           "  -platform NOME               la piattaforma grafica di Qt da usare (xcb, wayland)\n"
           "  -display SCHERMO             lo schermo X11 su cui aprire il programma (per\n"
           "                               esempio :0)\n"
           "\n"
           "Il registro dei bambini e delle loro risposte, senza aprire finestre (una sola\n"
           "azione per volta):\n"
           "      --bambini                elenca i bambini, uno per riga: nome, figura e\n"
           "                               risposte tenute, separati da una tabulazione\n"
           "      --aggiungi-bambino NOME  aggiunge un bambino; la figura la sceglie il\n"
           "                               programma e la scrive\n"
           "      --rimuovi-bambino NOME   toglie il bambino e tutte le sue risposte\n"
           "      --esporta-risposte FILE  scrive tutte le risposte in FILE in formato CSV\n"
           "                               (UTF-8, righe chiuse da CR LF, una riga di\n"
           "                               intestazione), leggibile solo dal proprietario;\n"
           "                               non sovrascrive un FILE che esiste già.\n"
           "                               Con «-» le scrive sull'uscita standard.\n"
           "                               Le risposte sono scritte come sono: un foglio di\n"
           "                               calcolo può prendere per formula un campo che\n"
           "                               comincia con = + - @ (importarle come testo).\n"
           "      --rapporto FILE          scrive in FILE il rapporto della classe in PDF (ogni\n"
           "                               bambino per ogni esercizio: risposte e quante\n"
           "                               giuste, da sempre), leggibile solo dal\n"
           "                               proprietario; non sovrascrive un FILE che esiste\n"
           "                               già\n"
           "      --rapporto FILE --periodo oggi|settimana|mese|tutto\n"
           "                               solo le risposte di oggi, di questa settimana (da\n"
           "                               lunedì), di questo mese o di sempre (tutto)\n"
           "      --rapporto FILE --bambino NOME\n"
           "                               il rapporto di un bambino: le risposte per\n"
           "                               esercizio, l'andamento giorno per giorno, le\n"
           "                               domande più sbagliate, le sessioni e cosa\n"
           "                               esercitare\n"
           "      --archivio URI           per questa volta usa il server PostgreSQL della\n"
           "                               scuola (per esempio\n"
           "                               postgresql://maestra@server.scuola/trilvano),\n"
           "                               con il programma o con un'azione. La password non\n"
           "                               va scritta qui: la legge libpq dal suo file\n"
           "                               (~/.pgpass).\n"
           "Senza --archivio vale la chiave «archivio» del gruppo [registro] in\n"
           "~/.config/trilvano/trilvano.conf, poi in /etc/xdg/trilvano/trilvano.conf.\n"
           "Senza server, l'archivio è il file $XDG_DATA_HOME/trilvano/registro.sqlite\n"
           "(di solito ~/.local/share/trilvano/registro.sqlite).\n"
           "Un valore che comincia con un trattino si scrive così: --aggiungi-bambino=-NOME.\n"
           "\n"
           "Le altre opzioni di Qt (-style, -reverse, -qwindowgeometry...) non sono accettate:\n"
           "il programma ha sempre il suo aspetto e occupa tutto lo schermo.\n"
           "Qualunque altro argomento è un errore.\n"
           "\n"
           "Stato di uscita: 0 fatto, 1 azione non riuscita (per esempio un nome già usato,\n"
           "un bambino che non c'è, un server che non risponde, un file che non si può\n"
           "scrivere), 2 riga di comando sbagliata.\n";
}

// Gives the lines in the order of TutteLeFrasi, each as key, tab, text and line break.
std::string TestoFrasi()
{
    std::string testo;
    for (const Frase &frase : TutteLeFrasi()) {
        // One line each, whatever a sentence might hold: a tab or a line break would make two.
        QString detto = frase.testo;
        // Works on the copy, so the sentence itself is untouched. Each character is replaced on
        // its own: a CR LF becomes two spaces.
        for (QChar &c : detto) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        }
        // The key goes out as it is; only the text has been cleared of tabs and breaks. Both are
        // converted to UTF-8.
        testo += frase.chiave.toStdString() + '\t' + detto.toStdString() + '\n';
    }
    return testo;
}
