/*
 * The tests hand the command-line reader a list of arguments and compare the RigaDiComando it
 * returns: action, value, error text and the optional archive, child and period. Three data tables
 * drive this, one for the line in general, one for the report with its child and one for the
 * report's period. Two more tests read whole output texts, the help and the list of sentences, and
 * check the latter against the catalogue it is built from. The rows share no state, so each one
 * stands for a complete line read from scratch.
 */
#include "Frasi.h"
#include "RigaDiComando.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Lets the enum be a column of the test tables, stored by addColumn and read back by QFETCH. The
// macro has to stay outside any namespace.
Q_DECLARE_METATYPE(RigaDiComando::Azione)

namespace {

// The line as the program gets it, read.
RigaDiComando Leggi(const QStringList &argomenti)
{
    // The strings are UTF-8, since toStdString encodes them so: "Nicolò" arrives with two bytes
    // for its last letter. The program's own name is not among them, and an empty list stays an
    // empty vector.
    std::vector<std::string> riga;
    for (const QString &a : argomenti)
        riga.push_back(a.toStdString());
    return LeggiRigaDiComando(riga);
}

} // namespace

// Qt Test finds the tests through the private slots. A slot whose name ends in _data runs first
// and fills the table, then the slot of the same name without the ending runs once per row;
// renaming one of a pair breaks the link.
class TestRigaDiComando : public QObject {
    Q_OBJECT

private slots:
    void lettura_data();
    void lettura();
    void rapporto_data();
    void rapporto();
    void periodo_data();
    void periodo();
    void aiuto();
    void frasi();
};

void TestRigaDiComando::lettura_data()
{
    using A = RigaDiComando::Azione;
    // The values streamed into a row must follow the order and types of these columns. A bare
    // literal is stored as a QString, so "" is empty but not null.
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<A>("azione");
    // For an error: the piece of the message that names the culprit; else the action's value.
    QTest::addColumn<QString>("valore");
    // --archivio's value; null when the line has none.
    QTest::addColumn<QString>("archivio");

    // A null string, as opposed to "", which is empty yet not null. The archivio column relies on
    // this: null means the option must be absent from the result.
    const QString nessuno;
    QTest::newRow("nothing starts the program") << QStringList{} << A::Avvia << nessuno << nessuno;
    QTest::newRow("--help") << QStringList{"--help"} << A::Aiuto << nessuno << nessuno;
    QTest::newRow("-h") << QStringList{"-h"} << A::Aiuto << nessuno << nessuno;
    QTest::newRow("--version") << QStringList{"--version"} << A::Versione << nessuno << nessuno;
    QTest::newRow("--frasi") << QStringList{"--frasi"} << A::Frasi << nessuno << nessuno;
    // The requests that only print something end the matter where they stand: what follows them on
    // the line no longer changes the action.
    QTest::newRow("--frasi, then help")
        << QStringList{"--frasi", "--help"} << A::Frasi << nessuno << nessuno;
    // A printing request replaces an action already read, so this pair is not the error of two
    // actions given further down.
    QTest::newRow("--frasi after an action")
        << QStringList{"--bambini", "--frasi"} << A::Frasi << nessuno << nessuno;
    QTest::newRow("--frasi takes no value")
        << QStringList{"--frasi=tutte"} << A::Errore << "«--frasi=tutte»" << nessuno;
    // The line is judged from left to right: the bad option comes first, so the request after it
    // does not rescue the line.
    QTest::newRow("an error before --frasi is still an error")
        << QStringList{"-reverse", "--frasi"} << A::Errore << "«-reverse»" << nessuno;
    QTest::newRow("the first request wins")
        << QStringList{"--version", "--help"} << A::Versione << nessuno << nessuno;
    // The window system's options swallow the argument after them, so "wayland" and ":1" are not
    // taken for stray file names. Two dashes are accepted as well as one.
    QTest::newRow("window system let through")
        << QStringList{"-platform", "wayland", "--display", ":1"} << A::Avvia << nessuno << nessuno;
    // The next argument is refused as a value because it is an option. The result is an error, not
    // the help.
    QTest::newRow("an option is no value") << QStringList{"-platform", "--help"} << A::Errore
                                           << "all'opzione «-platform» manca" << nessuno;
    QTest::newRow("unknown option")
        << QStringList{"--pippo"} << A::Errore << "«--pippo»" << nessuno;
    // "-display" and ":0" pass as a pair, and the message must name the option that follows them.
    QTest::newRow("unknown after a good one")
        << QStringList{"-display", ":0", "-style", "fusion"} << A::Errore << "«-style»" << nessuno;
    QTest::newRow("an error before --help is still an error")
        << QStringList{"-reverse", "--help"} << A::Errore << "«-reverse»" << nessuno;
    QTest::newRow("a file name") << QStringList{"esercizio.txt"} << A::Errore << "«esercizio.txt»"
                                 << nessuno;
    // The = form is known for the program's own options only; here the whole argument is quoted as
    // unknown.
    QTest::newRow("Qt's form with = is not Qt's")
        << QStringList{"-platform=xcb"} << A::Errore << "«-platform=xcb»" << nessuno;
    QTest::newRow("missing value") << QStringList{"-display"} << A::Errore
                                   << "all'opzione «-display» manca il valore" << nessuno;
    // An empty argument is not skipped: it counts as unknown and is quoted as it is, with nothing
    // between the marks.
    QTest::newRow("empty argument") << QStringList{""} << A::Errore << "«»" << nessuno;

    // The registro's actions.
    QTest::newRow("add a child") << QStringList{"--aggiungi-bambino", "Nicolò"}
                                 << A::AggiungiBambino << "Nicolò" << nessuno;
    QTest::newRow("add, with =") << QStringList{"--aggiungi-bambino=D'Amico, Lía"}
                                 << A::AggiungiBambino << "D'Amico, Lía" << nessuno;
    // After = everything belongs to the value. As a separate argument, a text that begins with a
    // dash would count as a missing value, as the rows for names further down show.
    QTest::newRow("with = a name may begin with a dash")
        << QStringList{"--aggiungi-bambino=-Ada"} << A::AggiungiBambino << "-Ada" << nessuno;
    // Reading only splits the line, so an empty name passes here, while an empty file or archive
    // is refused as missing.
    QTest::newRow("an empty name is the registro's to judge")
        << QStringList{"--aggiungi-bambino", ""} << A::AggiungiBambino << "" << nessuno;
    QTest::newRow("spaces kept as written")
        << QStringList{"--rimuovi-bambino", "  Ugo  "} << A::RimuoviBambino << "  Ugo  " << nessuno;
    QTest::newRow("list") << QStringList{"--bambini"} << A::Bambini << "" << nessuno;
    QTest::newRow("export to a file")
        << QStringList{"--esporta-risposte", "r.csv"} << A::EsportaRisposte << "r.csv" << nessuno;
    // A lone dash is a value for the export, though not for a name or for the report's file.
    QTest::newRow("export to standard output")
        << QStringList{"--esporta-risposte", "-"} << A::EsportaRisposte << "-" << nessuno;
    // --archivio is not an action: it may accompany one, stand on either side of it, or appear
    // alone and leave the action at Avvia.
    QTest::newRow("archive with an action, either order")
        << QStringList{"--archivio", "postgresql://a@b/c", "--bambini"} << A::Bambini << ""
        << "postgresql://a@b/c";
    QTest::newRow("archive after the action, with =")
        << QStringList{"--esporta-risposte=-", "--archivio=postgresql://a@b/c"}
        << A::EsportaRisposte << "-"
        << "postgresql://a@b/c";
    QTest::newRow("archive for the window")
        << QStringList{"-platform", "xcb", "--archivio", "postgresql://a@b/c"} << A::Avvia
        << nessuno << "postgresql://a@b/c";
    // The help discards the action read before it and leaves no value behind.
    QTest::newRow("help wins over an action")
        << QStringList{"--bambini", "--help"} << A::Aiuto << nessuno << nessuno;

    QTest::newRow("name missing at the end")
        << QStringList{"--aggiungi-bambino"} << A::Errore
        << "all'opzione «--aggiungi-bambino» manca il valore" << nessuno;
    QTest::newRow("an option is no name")
        << QStringList{"--rimuovi-bambino", "--bambini"} << A::Errore
        << "all'opzione «--rimuovi-bambino» manca il valore" << nessuno;
    QTest::newRow("a dash is no name")
        << QStringList{"--aggiungi-bambino", "-"} << A::Errore
        << "all'opzione «--aggiungi-bambino» manca il valore" << nessuno;
    QTest::newRow("file missing") << QStringList{"--esporta-risposte"} << A::Errore
                                  << "all'opzione «--esporta-risposte» manca il valore" << nessuno;
    QTest::newRow("empty file") << QStringList{"--esporta-risposte="} << A::Errore
                                << "all'opzione «--esporta-risposte» manca il valore" << nessuno;
    QTest::newRow("empty archive") << QStringList{"--archivio", "", "--bambini"} << A::Errore
                                   << "all'opzione «--archivio» manca il valore" << nessuno;
    QTest::newRow("archive missing") << QStringList{"--bambini", "--archivio"} << A::Errore
                                     << "all'opzione «--archivio» manca il valore" << nessuno;
    // The two spellings count as the same option. The archive must come back unset even though the
    // first one was well formed.
    QTest::newRow("archive twice")
        << QStringList{"--archivio", "postgresql://a@b/c", "--archivio=postgresql://d@e/f"}
        << A::Errore << "«--archivio» è ripetuta" << nessuno;
    QTest::newRow("two actions") << QStringList{"--bambini", "--esporta-risposte", "-"} << A::Errore
                                 << "una sola azione per volta: «--bambini» e «--esporta-risposte»"
                                 << nessuno;
    // Repeating an action is refused even when the values differ, so a line adds at most one
    // child.
    QTest::newRow("the same action twice")
        << QStringList{"--aggiungi-bambino", "Ada", "--aggiungi-bambino", "Ugo"} << A::Errore
        << "una sola azione per volta" << nessuno;
    QTest::newRow("a value for the list") << QStringList{"--bambini=tutti"} << A::Errore
                                          << "«--bambini» non vuole un valore" << nessuno;
    // "Ada" is consumed as the name and "Ugo" is left over, so it is read as an option of its own
    // and found unknown.
    QTest::newRow("a second name is no option")
        << QStringList{"--aggiungi-bambino", "Ada", "Ugo"} << A::Errore << "«Ugo»" << nessuno;
    // Names are matched whole: one letter off is an unknown option, with no guess at the nearest.
    QTest::newRow("a near miss") << QStringList{"--aggiungi-bambini", "Ada"} << A::Errore
                                 << "«--aggiungi-bambini»" << nessuno;
}

void TestRigaDiComando::lettura()
{
    // The name and type given to QFETCH must match a column of the table, or the test aborts at
    // run time.
    QFETCH(QStringList, argomenti);
    QFETCH(RigaDiComando::Azione, azione);
    QFETCH(QString, valore);
    QFETCH(QString, archivio);

    const RigaDiComando letta = Leggi(argomenti);
    // QCOMPARE leaves the function when it fails, so from here on the expected action and the one
    // read are the same.
    QCOMPARE(letta.azione, azione);
    const QString errore = QString::fromStdString(letta.errore);
    if (azione == RigaDiComando::Azione::Errore) {
        // Any text contains an empty string, so an error row has to give a piece of the message,
        // or this check would prove nothing.
        QVERIFY2(errore.contains(valore), qPrintable(errore));
        // Each error closes by pointing to the help, line break included, so it can be printed as
        // it is.
        QVERIFY2(errore.endsWith(QStringLiteral("trilvano --help\n")), qPrintable(errore));
    } else {
        QVERIFY(errore.isEmpty());
        // The value is a plain string, not an optional: an action without one leaves it empty, and
        // a null in the table stands for that.
        QCOMPARE(QString::fromStdString(letta.valore), valore.isNull() ? QString("") : valore);
    }
    // This runs for errors too, so a failed line must not carry an archive. Presence is compared
    // before content, which keeps an absent archive distinct from an empty one.
    QCOMPARE(letta.archivio.has_value(), !archivio.isNull());
    if (letta.archivio)
        QCOMPARE(QString::fromStdString(*letta.archivio), archivio);
    // The expected side spells out the actions that work on the registro. The others, Errore
    // included, must give false; a new action of this kind has to be added here.
    QCOMPARE(AzioneSulRegistro(letta.azione),
             azione == RigaDiComando::Azione::AggiungiBambino ||
                 azione == RigaDiComando::Azione::Bambini ||
                 azione == RigaDiComando::Azione::RimuoviBambino ||
                 azione == RigaDiComando::Azione::EsportaRisposte ||
                 azione == RigaDiComando::Azione::Rapporto);
    // No row of this table gives --bambino, so the field must stay unset.
    QVERIFY(!letta.bambino);
}

// The report and its child: --bambino goes with --rapporto only, in either order.
void TestRigaDiComando::rapporto_data()
{
    using A = RigaDiComando::Azione;
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<A>("azione");
    // For an error: the piece of the message that names the culprit; else the file.
    QTest::addColumn<QString>("valore");
    // --bambino's value; null when the line has none.
    QTest::addColumn<QString>("bambino");
    // Null when the line has none, as for the child.
    QTest::addColumn<QString>("archivio");

    const QString nessuno;
    QTest::newRow("the class") << QStringList{"--rapporto", "classe.pdf"} << A::Rapporto
                               << "classe.pdf" << nessuno << nessuno;
    QTest::newRow("the class, with =") << QStringList{"--rapporto=di maggio.pdf"} << A::Rapporto
                                       << "di maggio.pdf" << nessuno << nessuno;
    QTest::newRow("one child") << QStringList{"--rapporto", "n.pdf", "--bambino", "Nicolò"}
                               << A::Rapporto << "n.pdf"
                               << "Nicolò" << nessuno;
    // The child is accepted before the report has been seen, so whether it has a report to go with
    // can be decided only once the line is read to its end.
    QTest::newRow("the child first")
        << QStringList{"--bambino=D'Amico, Lía", "--rapporto", "d.pdf"} << A::Rapporto << "d.pdf"
        << "D'Amico, Lía" << nessuno;
    QTest::newRow("a child's name may begin with a dash, with =")
        << QStringList{"--rapporto", "a.pdf", "--bambino=-Ada"} << A::Rapporto << "a.pdf"
        << "-Ada" << nessuno;
    // The child is then present but empty, which is not the same as no child: the test expects the
    // optional to hold "".
    QTest::newRow("an empty name is the registro's to judge")
        << QStringList{"--rapporto", "a.pdf", "--bambino", ""} << A::Rapporto << "a.pdf"
        << "" << nessuno;
    QTest::newRow("with an archive")
        << QStringList{"--archivio", "postgresql://a@b/c", "--rapporto",
                       "r.pdf",      "--bambino",          "Ugo"}
        << A::Rapporto << "r.pdf"
        << "Ugo"
        << "postgresql://a@b/c";
    // The help comes before the rule that ties the child to the report, and it drops the child
    // already read.
    QTest::newRow("help wins") << QStringList{"--bambino", "Ugo", "--help"} << A::Aiuto << ""
                               << nessuno << nessuno;

    // The piece stops before the closing mark because the message goes on with the option's
    // placeholder.
    QTest::newRow("a child without the report")
        << QStringList{"--bambino", "Ugo"} << A::Errore << "«--bambino» va usata con «--rapporto"
        << nessuno << nessuno;
    QTest::newRow("a child with another action")
        << QStringList{"--esporta-risposte", "r.csv", "--bambino", "Ugo"} << A::Errore
        << "«--bambino» va usata con «--rapporto" << nessuno << nessuno;
    // Without an action the line would start the program; the child alone turns it into an error.
    QTest::newRow("a child for the window")
        << QStringList{"-platform", "xcb", "--bambino", "Ugo"} << A::Errore
        << "«--bambino» va usata con «--rapporto" << nessuno << nessuno;
    QTest::newRow("two children") << QStringList{"--rapporto", "r.pdf",     "--bambino",
                                                 "Ugo",        "--bambino", "Ada"}
                                  << A::Errore << "l'opzione «--bambino» è ripetuta" << nessuno
                                  << nessuno;
    QTest::newRow("file missing") << QStringList{"--rapporto"} << A::Errore
                                  << "all'opzione «--rapporto» manca il valore" << nessuno
                                  << nessuno;
    QTest::newRow("empty file") << QStringList{"--rapporto="} << A::Errore
                                << "all'opzione «--rapporto» manca il valore" << nessuno << nessuno;
    // Unlike the export, the report has no form for standard output, so the dash counts as a
    // missing file.
    QTest::newRow("no standard output for a PDF")
        << QStringList{"--rapporto", "-"} << A::Errore << "all'opzione «--rapporto» manca il valore"
        << nessuno << nessuno;
    // The blame falls on the first option, which lacks its file, and not on the child that
    // follows.
    QTest::newRow("an option is no file")
        << QStringList{"--rapporto", "--bambino", "Ugo"} << A::Errore
        << "all'opzione «--rapporto» manca il valore" << nessuno << nessuno;
    QTest::newRow("name missing") << QStringList{"--rapporto", "r.pdf", "--bambino"} << A::Errore
                                  << "all'opzione «--bambino» manca il valore" << nessuno
                                  << nessuno;
    QTest::newRow("an option is no name")
        << QStringList{"--bambino", "--rapporto", "r.pdf"} << A::Errore
        << "all'opzione «--bambino» manca il valore" << nessuno << nessuno;
    QTest::newRow("two reports") << QStringList{"--rapporto", "a.pdf", "--rapporto", "b.pdf"}
                                 << A::Errore << "una sola azione per volta" << nessuno << nessuno;
    // The message names the two actions in the order they were written.
    QTest::newRow("report and export")
        << QStringList{"--rapporto", "a.pdf", "--esporta-risposte", "-"} << A::Errore
        << "una sola azione per volta: «--rapporto» e «--esporta-risposte»" << nessuno << nessuno;
    QTest::newRow("a second file is no option") << QStringList{"--rapporto", "a.pdf", "b.pdf"}
                                                << A::Errore << "«b.pdf»" << nessuno << nessuno;
    QTest::newRow("the list takes no child")
        << QStringList{"--bambini", "--bambino", "Ugo"} << A::Errore
        << "«--bambino» va usata con «--rapporto" << nessuno << nessuno;
}

void TestRigaDiComando::rapporto()
{
    QFETCH(QStringList, argomenti);
    QFETCH(RigaDiComando::Azione, azione);
    QFETCH(QString, valore);
    QFETCH(QString, bambino);
    QFETCH(QString, archivio);

    const RigaDiComando letta = Leggi(argomenti);
    QCOMPARE(letta.azione, azione);
    const QString errore = QString::fromStdString(letta.errore);
    if (azione == RigaDiComando::Azione::Errore) {
        QVERIFY2(errore.contains(valore), qPrintable(errore));
        QVERIFY2(errore.endsWith(QStringLiteral("trilvano --help\n")), qPrintable(errore));
        // An error row ends here, so its child and archive columns are not compared; in those rows
        // they only fill the table.
        return;
    }
    QVERIFY(errore.isEmpty());
    QCOMPARE(QString::fromStdString(letta.valore), valore);
    // Compared by presence first, so that an empty name and no name are told apart before the
    // optional is opened.
    QCOMPARE(letta.bambino.has_value(), !bambino.isNull());
    if (letta.bambino)
        QCOMPARE(QString::fromStdString(*letta.bambino), bambino);
    QCOMPARE(letta.archivio.has_value(), !archivio.isNull());
    if (letta.archivio)
        QCOMPARE(QString::fromStdString(*letta.archivio), archivio);
    // Also covers the row that ends in the help, where both sides are false.
    QCOMPARE(AzioneSulRegistro(letta.azione), azione == RigaDiComando::Azione::Rapporto);
}

// The report's period: one of four words, with --rapporto only, once.
void TestRigaDiComando::periodo_data()
{
    QTest::addColumn<QStringList>("argomenti");
    // The period read, or for an error the piece of the message that names the culprit.
    QTest::addColumn<QString>("atteso");
    // No action column is needed: a good row always expects Rapporto and a bad one Errore.
    QTest::addColumn<bool>("errore");
    // Each word is both the row's name and the value expected back: "mese" gives --rapporto r.pdf
    // --periodo mese and must be read as "mese".
    for (const char *periodo : {"oggi", "settimana", "mese", "tutto"})
        QTest::newRow(periodo) << QStringList{"--rapporto", "r.pdf", "--periodo", periodo}
                               << periodo << false;
    QTest::newRow("with =, before the report")
        << QStringList{"--periodo=mese", "--bambino", "Ugo", "--rapporto", "r.pdf"} << "mese"
        << false;
    // With no --periodo the field stays unset: the reader does not fill in a default, and whoever
    // uses the result must handle its absence.
    QTest::newRow("none") << QStringList{"--rapporto", "r.pdf"} << QString() << false;
    QTest::newRow("unknown") << QStringList{"--rapporto", "r.pdf", "--periodo", "anno"}
                             << "periodo sconosciuto: «anno»" << true;
    QTest::newRow("as written only") << QStringList{"--rapporto", "r.pdf", "--periodo", "Oggi"}
                                     << "periodo sconosciuto: «Oggi»" << true;
    // A value given as empty is an unknown period, while one not given at all, as in the next row,
    // is a missing value. The messages differ.
    QTest::newRow("empty") << QStringList{"--rapporto", "r.pdf", "--periodo="}
                           << "periodo sconosciuto: «»" << true;
    QTest::newRow("missing") << QStringList{"--rapporto", "r.pdf", "--periodo"}
                             << "all'opzione «--periodo» manca il valore" << true;
    // Both words are good ones, so the repetition alone makes the error; neither the first nor the
    // last wins.
    QTest::newRow("twice") << QStringList{"--rapporto", "r.pdf",     "--periodo",
                                          "oggi",       "--periodo", "mese"}
                           << "l'opzione «--periodo» è ripetuta" << true;
    QTest::newRow("without the report")
        << QStringList{"--esporta-risposte", "-", "--periodo", "oggi"}
        << "«--periodo» va usata con «--rapporto FILE»" << true;
}

void TestRigaDiComando::periodo()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QString, atteso);
    QFETCH(bool, errore);
    const RigaDiComando letta = Leggi(argomenti);
    if (errore) {
        QCOMPARE(letta.azione, RigaDiComando::Azione::Errore);
        // The failure text is the message itself; letta outlives the check, so the pointer stays
        // valid.
        QVERIFY2(QString::fromStdString(letta.errore).contains(atteso), letta.errore.c_str());
        return;
    }
    QCOMPARE(letta.azione, RigaDiComando::Azione::Rapporto);
    // A null expectation means no period at all, as in the row without the option.
    QCOMPARE(letta.periodo.has_value(), !atteso.isNull());
    if (letta.periodo)
        QCOMPARE(QString::fromStdString(*letta.periodo), atteso);
}

// Every option of the line is in the help, so that nobody has to guess one.
void TestRigaDiComando::aiuto()
{
    const QString aiuto = QString::fromStdString(TestoAiuto());
    // These are searched as exact pieces of text, so the single space and the placeholder count:
    // rewording NOME, FILE or the list of periods in the help means changing them here too. The
    // longer entries also demand that the report be shown together with its child and its period.
    for (const char *opzione :
         {"--help", "--version", "--frasi", "-platform", "-display", "--bambini",
          "--aggiungi-bambino NOME", "--rimuovi-bambino NOME", "--esporta-risposte FILE",
          "--rapporto FILE", "--rapporto FILE --bambino NOME",
          "--rapporto FILE --periodo oggi|settimana|mese|tutto", "--archivio URI"})
        QVERIFY2(aiuto.contains(QLatin1String(opzione)), opzione);
}

// What --frasi prints: every sentence of the catalogue, in its order, one a line, so that a
// person can record each one and name its file; never a child's name.
void TestRigaDiComando::frasi()
{
    const std::string uscita = TestoFrasi();
    // Bytes that are not valid UTF-8 would turn into replacement characters here, and the way back
    // would then give different bytes.
    const QString testo = QString::fromStdString(uscita);
    // Valid UTF-8: read back, the same bytes.
    QCOMPARE(testo.toStdString(), uscita);
    QVERIFY(testo.endsWith(u'\n'));
    QVERIFY(!testo.contains(u'\r'));
    // The last line break is cut off first, or split would add an empty piece: "a\nb\n" would give
    // three lines instead of two.
    const QStringList righe = testo.chopped(1).split(u'\n');
    const QList<Frase> catalogo = TutteLeFrasi();
    // A floor on the size, since a catalogue that came back empty or nearly so could otherwise
    // agree with an equally short output.
    QVERIFY(catalogo.size() > 100);
    // Equal counts also mean that no sentence spreads over two lines, and they make the shared
    // index of the loop below valid for both lists.
    QCOMPARE(righe.size(), catalogo.size());

    // Small letters without accents, digits and hyphens only, so that a key can serve as a file
    // name.
    const QRegularExpression chiaveValida(QStringLiteral("^[a-z0-9-]+$"));
    QSet<QString> chiavi;
    QSet<QString> viste;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString &riga = righe[i];
        const QStringList parti = riga.split(u'\t');
        // Exactly one tab per line: it separates key from sentence, so neither of them may contain
        // one.
        QVERIFY2(parti.size() == 2, qPrintable(riga));
        QVERIFY2(chiaveValida.match(parti[0]).hasMatch(), qPrintable(riga));
        QVERIFY2(!parti[1].trimmed().isEmpty(), qPrintable(riga));
        // Compared at the same index, so the order of the catalogue is checked along with its
        // content.
        QCOMPARE(parti[0], catalogo[i].chiave);
        QCOMPARE(parti[1], catalogo[i].testo);
        // Looked up before the key is added below. Two sentences with one key would ask for the
        // same file name.
        QVERIFY2(!chiavi.contains(parti[0]), qPrintable(riga));
        QVERIFY2(!viste.contains(riga), qPrintable(riga));
        chiavi << parti[0];
        viste << riga;
    }
    // The task of a few screens, with its numbers in words, and the menu's own sentence.
    for (const Frase &attesa : {FraseTra(4, 6), FraseSomma(3, 4), FraseMenu(), FraseUscita()})
        QVERIFY2(viste.contains(attesa.chiave + u'\t' + attesa.testo), qPrintable(attesa.chiave));
    // Children's names are said at run time only: no key of theirs in the list.
    for (const Frase &diUnNome :
         {FraseNome(QStringLiteral("Anna")), FraseSaluto(QStringLiteral("Anna"))}) {
        // Keeps what precedes the first hyphen of the key, plus the hyphen: a key of the form
        // "x-y" gives "x-". Any key in the list with that beginning fails the test, so the check
        // covers every name and not just the one used here.
        const QString prefisso = diUnNome.chiave.section(u'-', 0, 0) + u'-';
        for (const QString &chiave : std::as_const(chiavi))
            QVERIFY2(!chiave.startsWith(prefisso), qPrintable(chiave));
    }
}

// This main creates no application object, so the tests need neither a window system nor an event
// loop. The include after it is required because a class with Q_OBJECT is defined in a source
// file, and its generated code has to be compiled along with it.
QTEST_APPLESS_MAIN(TestRigaDiComando)
#include "tst_rigacomando.moc"
