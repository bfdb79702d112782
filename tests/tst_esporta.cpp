// The export of the answers: the CSV writer's rule, then answers kept through the real
// registro and exported by the real program, read back by Python's csv module.
#include "Esportazione.h"
#include "Registro.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <filesystem>

namespace {

// Runs the built program as a separate process in a temporary home, reads what it exports and
// compares it with answers that the test kept itself. Casa supplies the folders and starts the
// program; preparaClasse adds children through the command line, then writes answers through a
// Registro on the same file and returns what the export must hold. The export is parsed by
// Python's csv module, so the writer is not judged by a reader of its own kind. CampoCsv and
// RigaCsv are also checked directly, and suUnServer repeats the path with a PostgreSQL server.
const QStringList Colonne{"momento", "bambino",     "sessione",        "schermata",
                          "tipo",    "domanda",     "risposta_attesa", "risposta_data",
                          "esito",   "millisecondi"};

// What one run of the program left behind. `stato` stays -1 when the program did not end by
// itself, so such a run cannot be taken for an exit code of 0 or 1.
struct Esito {
    int stato = -1;
    QByteArray fuori;
    QByteArray err;
};

// A folder of the test's own as the user's home, data and settings: the settings of the
// machine running the test must not choose a server.
class Casa {
public:
    QString dati() const { return cartella.filePath(QStringLiteral("dati")); }
    // The file where the program keeps its answers when XDG_DATA_HOME is dati(). The tests open it
    // through a Registro too, so both must mean the same path.
    QString fileRegistro() const { return dati() + QStringLiteral("/trilvano/registro.sqlite"); }
    QString percorso(const QString &nome) const { return cartella.filePath(nome); }

    // Runs the program once and waits for its end, at most two minutes. Each call is a new
    // process, so whatever one call sees of an earlier one has gone through the file, the settings
    // or the server.
    Esito trilvano(const QStringList &argomenti) const
    {
        // A default QProcessEnvironment is empty, so the program inherits nothing from the test's
        // environment: it gets `altro`, the folders below and the sanitizer options.
        QProcessEnvironment ambiente = altro;
        ambiente.insert(QStringLiteral("HOME"), cartella.path());
        ambiente.insert(QStringLiteral("XDG_DATA_HOME"), dati());
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), percorso(QStringLiteral("config")));
        // The system-wide settings folder is moved as well; with the user's folder alone, a server
        // named for the whole machine could still be picked up.
        ambiente.insert(QStringLiteral("XDG_CONFIG_DIRS"), percorso(QStringLiteral("sistema")));
        // Passed on so that a program built with sanitizers runs with the options chosen for the
        // test run.
        for (const char *lasciata : {"LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(lasciata))
                ambiente.insert(QString::fromLatin1(lasciata), qEnvironmentVariable(lasciata));
        QProcess programma;
        programma.setProcessEnvironment(ambiente);
        // The path is a string literal set by the build. The arguments go as a list with no shell
        // in between, so names with quotes, spaces or commas arrive unchanged.
        programma.start(QStringLiteral(TRILVANO_PROGRAMMA), argomenti);
        Esito esito;
        if (!programma.waitForFinished(120000) || programma.exitStatus() != QProcess::NormalExit)
            return esito;
        esito.stato = programma.exitCode();
        esito.fuori = programma.readAllStandardOutput();
        esito.err = programma.readAllStandardError();
        return esito;
    }

    // Deleted with everything in it when the Casa goes out of scope, so a test must keep its Casa
    // alive for as long as it uses the paths.
    QTemporaryDir cartella;
    // More of the environment: the libpq password file for a server.
    QProcessEnvironment altro;
};

// The records of a CSV file as Python's csv module reads them (strict: a stray quote fails).
QList<QStringList> LeggiConPython(const QString &file)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        // qFail records the failure but does not leave the function. The QCOMPARE and QVERIFY
        // macros contain a bare return, which does not fit a function that returns a list.
        QTest::qFail("python3 is needed to read the export", __FILE__, __LINE__);
        return {};
    }
    QProcess lettore;
    // newline='' hands the line ends to the csv module untouched, so a CR LF inside a field comes
    // back as it was written. The records return as JSON, which keeps commas, quotes and line ends
    // apart without a second CSV reading.
    lettore.start(python,
                  {QStringLiteral("-c"),
                   QStringLiteral("import csv, json, sys\n"
                                  "with open(sys.argv[1], newline='', encoding='utf-8') "
                                  "as f:\n"
                                  "    print(json.dumps(list(csv.reader(f, strict=True))))"),
                   file});
    if (!lettore.waitForFinished(60000) || lettore.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("python3 could not read the export: ") +
                                QString::fromUtf8(lettore.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    QList<QStringList> righe;
    // One JSON array for each record, in file order, the header included.
    for (const QJsonValue &riga : QJsonDocument::fromJson(lettore.readAllStandardOutput()).array())
        righe << riga.toVariant().toStringList();
    return righe;
}

// The answer carries the child's id, while the export writes the name, so the name is kept beside
// it.
struct Atteso {
    Risposta risposta;
    QString bambino;
};

// The row the export must hold for one answer.
QStringList RigaAttesa(const Atteso &a)
{
    const Risposta &r = a.risposta;
    // The moment goes through MomentoIso, so the comparison covers its text, offset included, and
    // not just the instant.
    return {MomentoIso(r.momento),
            a.bambino,
            r.sessione.toString(QUuid::WithoutBraces),
            r.schermata,
            r.tipo,
            r.domanda,
            r.rispostaAttesa,
            r.rispostaData,
            r.giusta ? QStringLiteral("giusta") : QStringLiteral("sbagliata"),
            QString::number(r.millisecondi)};
}

} // namespace

class TestEsporta : public QObject {
    Q_OBJECT

private slots:
    void campo_data();
    void campo();
    void riga();
    void risposteEsportate();
    void bambinoRimossoConLeSueRisposte();
    void suUnServer();

private:
    // Children added by the program, answers kept through the registro; what the export holds.
    QList<Atteso> preparaClasse(const Casa &casa);
};

void TestEsporta::campo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("scritto");

    // The rule behind the rows: a field is quoted only if it holds a comma, a quote, a CR or an
    // LF, and each quote inside it is doubled. Everything else is written as it is.
    QTest::newRow("plain") << "Form17"
                           << "Form17";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("accents and emoji") << "Nicolò 🦊"
                                       << "Nicolò 🦊";
    QTest::newRow("semicolon is not our separator") << "Rossi; Verdi"
                                                    << "Rossi; Verdi";
    QTest::newRow("spaces kept") << " 3 "
                                 << " 3 ";
    QTest::newRow("apostrophe") << "D'Amico"
                                << "D'Amico";
    QTest::newRow("comma") << "3,5"
                           << "\"3,5\"";
    QTest::newRow("quote doubled") << "di \"più\""
                                   << "\"di \"\"più\"\"\"";
    // One quote becomes four: an opening one, the doubled one and a closing one.
    QTest::newRow("a quote alone") << "\""
                                   << "\"\"\"\"";
    QTest::newRow("line feed") << "uno\ndue"
                               << "\"uno\ndue\"";
    // A CR with no LF after it must be quoted too, since a reader may take it for the end of a
    // record.
    QTest::newRow("carriage return") << "uno\rdue"
                                     << "\"uno\rdue\"";
    QTest::newRow("CR LF") << "uno\r\ndue"
                           << "\"uno\r\ndue\"";
    // Left exact: a spreadsheet may read them as formulas, but the data are the child's.
    QTest::newRow("minus sign kept") << "-3"
                                     << "-3";
    QTest::newRow("equals sign kept") << "=SOMMA(A1:A9)"
                                      << "=SOMMA(A1:A9)";
    QTest::newRow("formula with a comma quoted, not changed") << "=SE(A1;1,2)"
                                                              << "\"=SE(A1;1,2)\"";
}

void TestEsporta::campo()
{
    QFETCH(QString, campo);
    QFETCH(QString, scritto);
    QCOMPARE(CampoCsv(campo), scritto);
}

void TestEsporta::riga()
{
    // The empty field leaves two commas side by side, "è" is written as its two UTF-8 bytes, and
    // the record ends with CR LF.
    QCOMPARE(RigaCsv({"a", "b,c", "", "è"}), QByteArray("a,\"b,c\",,\xc3\xa8\r\n"));
    QCOMPARE(RigaCsv({"solo"}), QByteArray("solo\r\n"));
    // The exact bytes of the header, so that renaming or moving a column is noticed here.
    QCOMPARE(RigaCsv(Colonne), QByteArray("momento,bambino,sessione,schermata,tipo,domanda,"
                                          "risposta_attesa,risposta_data,esito,millisecondi\r\n"));
}

// Returns the expected answers in the order they were kept, or an empty list after recording a
// failure. The callers must check for that before going on, because qFail does not stop them.
QList<Atteso> TestEsporta::preparaClasse(const Casa &casa)
{
    // Each name carries something that could break a CSV field or a comparison: an accent, an
    // apostrophe, quotes with a comma, a semicolon, a character outside the basic plane.
    const QStringList nomi{"Nicolò", "D'Amico", "Lía \"la rossa\", Bianchi", "Rossi; Verdi",
                           "Stella 🌟"};
    for (const QString &nome : nomi) {
        const Esito aggiunto = casa.trilvano({"--aggiungi-bambino", nome});
        if (aggiunto.stato != 0) {
            QTest::qFail(qPrintable("adding " + nome + ": " + QString::fromUtf8(aggiunto.err)),
                         __FILE__, __LINE__);
            return {};
        }
    }
    // The second value is empty, so this registro has no server; suUnServer puts the server's URI
    // in that place.
    Registro registro({casa.fileRegistro(), {}, 2000});
    // The program adds the children, so their ids are not known to the test and are read back here
    // by name.
    QHash<QString, QUuid> id;
    for (const Bambino &b : registro.bambini())
        id.insert(b.nome, b.id);
    // Also fails if two children came back under one name, as the hash would then hold fewer
    // entries than `nomi`.
    if (id.size() != nomi.size()) {
        QTest::qFail("the registro does not hold the children the program added", __FILE__,
                     __LINE__);
        return {};
    }

    // Answers as children give them: signs, numbers with a minus, text with quotes, commas and
    // line ends, nothing at all; moments in three offsets, in the order they were given.
    struct Dato {
        QString bambino;
        const char *schermata, *tipo, *domanda, *attesa, *data;
        bool giusta;
        qint64 ms;
        int scartoMinuti;
    };
    // The row with a null QString is an answer given with no child chosen. "Nicolò" has three
    // rows, the other children one each, which the removal test relies on.
    const QList<Dato> dati{
        {"Nicolò", "Form17", "", "4 ___ 6", "5", "5", true, 1200, 60},
        {"D'Amico", "Form26", "sottrazione", "3 - ___ = 1", "2", "-2", false, 3400, 60},
        {"Lía \"la rossa\", Bianchi", "Form4", "", "abaco: 7", "7", "=SOMMA(A1)", false, 0, -330},
        {"Rossi; Verdi", "Form15", "", "2 ___ 3", "<", "\"<\", forse", false, 99999, 0},
        {"Stella 🌟", "Form27", "somma", "3 + ___ = 7", "4", "4\r\n4", false, 15, 120},
        {"Nicolò", "Form5", "", "«sette»", "7", "", false, 2, 60},
        {QString(), "Form8", "", "senza bambino, con , virgola", "1", "1", true, 7, 60},
        {"Nicolò", "Form9", "", "a\nb", "+1", "@1", true, 8, 60},
    };
    QList<Atteso> attesi;
    const QUuid sessione = QUuid::createUuid();
    // A fixed start: each row falls one minute after the one before, so the order of the answers
    // is also the order of their instants.
    const QDateTime inizio(QDate(2026, 12, 17), QTime(9, 0, 0), QTimeZone::utc());
    for (qsizetype i = 0; i < dati.size(); ++i) {
        const Dato &d = dati[i];
        Risposta r;
        // toOffsetFromUtc keeps the instant and changes only how it is written: row 2, at 09:02
        // UTC with an offset of -330 minutes, reads 03:32 at -05:30.
        r.momento = inizio.addSecs(60 * i).toOffsetFromUtc(d.scartoMinuti * 60);
        // isNull, not isEmpty, tells the answer without a child from a name. Its id stays null and
        // the export must leave its name empty.
        r.bambino = d.bambino.isNull() ? QUuid() : id.value(d.bambino);
        // The first four answers share a session and each later one has its own, so the export
        // must take the session from the answer and not from the run.
        r.sessione = i < 4 ? sessione : QUuid::createUuid();
        r.schermata = QString::fromUtf8(d.schermata);
        r.tipo = QString::fromUtf8(d.tipo);
        r.domanda = QString::fromUtf8(d.domanda);
        r.rispostaAttesa = QString::fromUtf8(d.attesa);
        r.rispostaData = QString::fromUtf8(d.data);
        r.giusta = d.giusta;
        r.millisecondi = d.ms;
        registro.tieni(r);
        attesi.append({r, d.bambino.isNull() ? QString() : d.bambino});
    }
    registro.svuota();
    return attesi;
}

// Exports to a file, to standard output and again to the same file, checking the records as parsed
// and then the bytes.
void TestEsporta::risposteEsportate()
{
    Casa casa;
    const QList<Atteso> attesi = preparaClasse(casa);
    QVERIFY(!attesi.isEmpty());

    const QString file = casa.percorso(QStringLiteral("risposte.csv"));
    const Esito esportato = casa.trilvano({"--esporta-risposte", file});
    QVERIFY2(esportato.stato == 0, esportato.err.constData());
    // A good export to a file says nothing on either stream; with "-" standard output carries the
    // data, so a message there would spoil it.
    QVERIFY2(esportato.err.isEmpty(), esportato.err.constData());
    QVERIFY(esportato.fuori.isEmpty());
    // Readable and writable by the owner alone: the file holds children's names and answers.
    QCOMPARE(std::filesystem::status(file.toStdString()).permissions(),
             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const QList<QStringList> righe = LeggiConPython(file);
    // One record more than the answers, for the header.
    QCOMPARE(righe.size(), attesi.size() + 1);
    QCOMPARE(righe.first(), Colonne);
    for (qsizetype i = 0; i < attesi.size(); ++i)
        QCOMPARE(righe[i + 1], RigaAttesa(attesi[i]));

    // Every record ends with CR LF; inside a quoted field a line end stays as it was.
    QFile letto(file);
    QVERIFY(letto.open(QIODevice::ReadOnly));
    const QByteArray byte = letto.readAll();
    QVERIFY(byte.endsWith("\r\n"));
    // Looks at the raw bytes, because the parsed fields alone would not show how a record or a
    // quoted line end was written.
    QVERIFY(byte.contains("\"4\r\n4\""));
    QVERIFY(byte.contains("\"a\nb\""));
    // No byte order mark: it would become part of the first column's name for a reader that takes
    // the file as plain UTF-8.
    QVERIFY(!byte.startsWith("\xef\xbb\xbf"));

    // Standard output gets the very same bytes.
    const Esito suUscita = casa.trilvano({"--esporta-risposte", "-"});
    QCOMPARE(suUscita.stato, 0);
    QCOMPARE(suUscita.fuori, byte);

    // A second export to the same file is refused and leaves it whole.
    const Esito ancora = casa.trilvano({"--esporta-risposte", file});
    QCOMPARE(ancora.stato, 1);
    QVERIFY(QString::fromUtf8(ancora.err).contains(QStringLiteral("esiste già")));
    // The first readAll left the position at the end, so without going back the second would
    // return nothing.
    QVERIFY(letto.seek(0));
    QCOMPARE(letto.readAll(), byte);
}

// Removes one child of five and checks both sides: the answers of that child are gone, and those
// of the others, including the one with no child, are still exported.
void TestEsporta::bambinoRimossoConLeSueRisposte()
{
    Casa casa;
    const QList<Atteso> attesi = preparaClasse(casa);
    QVERIFY(!attesi.isEmpty());

    // The count expected for each child. The answer with no child is left out, since the list of
    // children has no line for it.
    QMap<QString, int> perBambino;
    for (const Atteso &a : attesi)
        if (!a.bambino.isEmpty())
            ++perBambino[a.bambino];
    const Esito elenco = casa.trilvano({"--bambini"});
    QCOMPARE(elenco.stato, 0);
    QMap<QString, QString> figura;
    const QStringList linee = QString::fromUtf8(elenco.fuori).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(linee.size(), perBambino.size());
    // Each line holds the name, the figure and the number of answers, separated by tabs. The size
    // is checked before the parts are indexed.
    for (const QString &linea : linee) {
        const QStringList parti = linea.split(u'\t');
        QCOMPARE(parti.size(), 3);
        QVERIFY2(perBambino.contains(parti[0]), qPrintable(linea));
        QCOMPARE(parti[2], QString::number(perBambino.value(parti[0])));
        QVERIFY(FigureBambini().contains(parti[1]));
        // Kept because the message on removal names the child's figure, which the program chose
        // when it added the child.
        figura.insert(parti[0], parti[1]);
    }

    // Written in small letters on purpose: the child is found whatever the case, and the message
    // gives the name as it was kept.
    const Esito rimosso = casa.trilvano({"--rimuovi-bambino", "nicolò"});
    QCOMPARE(rimosso.stato, 0);
    // With the three answers of "Nicolò" the message ends in "con 3 risposte".
    QCOMPARE(QString::fromUtf8(rimosso.fuori),
             QStringLiteral("Rimosso: Nicolò %1, con %2 risposte\n")
                 .arg(figura.value("Nicolò"))
                 .arg(perBambino.value("Nicolò")));

    // Nobody else lost an answer, and nothing of Nicolò's is left.
    const Esito esportato = casa.trilvano({"--esporta-risposte", "-"});
    QCOMPARE(esportato.stato, 0);
    const QString file = casa.percorso(QStringLiteral("dopo.csv"));
    // The export went to standard output, but LeggiConPython takes a path, so the bytes are saved
    // unchanged first.
    QFile scritto(file);
    QVERIFY(scritto.open(QIODevice::WriteOnly));
    scritto.write(esportato.fuori);
    scritto.close();
    QList<QStringList> rimaste;
    for (const Atteso &a : attesi)
        if (a.bambino != QStringLiteral("Nicolò"))
            rimaste << RigaAttesa(a);
    // mid(1) drops the header. Of the eight answers the five that are not Nicolò's remain, in
    // their old order.
    QCOMPARE(LeggiConPython(file).mid(1), rimaste);

    const Esito dopo = casa.trilvano({"--bambini"});
    QVERIFY(!QString::fromUtf8(dopo.fuori).contains(QStringLiteral("Nicolò")));
    QCOMPARE(QString::fromUtf8(dopo.fuori).count(u'\n'), perBambino.size() - 1);
}

// The same actions on a school's PostgreSQL server, named on the line and in the settings.
// Needs the fixture `postgresql` (the CTest case esporta_server); the server may hold other
// tests' children and answers, so this one's names bear a mark of this run.
void TestEsporta::suUnServer()
{
    // Set by the fixture. Without it the test is skipped rather than failed, so the other tests
    // can run on a machine with no server.
    const QString cartellaPg = qEnvironmentVariable("TRILVANO_PG");
    if (cartellaPg.isEmpty())
        QSKIP("needs the PostgreSQL server of the fixture `postgresql` (ctest -R esporta_server)");
    QFile indirizzo(cartellaPg + QStringLiteral("/ambiente"));
    QVERIFY2(indirizzo.open(QIODevice::ReadOnly), "the fixture wrote no address");
    QProcessEnvironment pg;
    for (const QByteArray &linea : indirizzo.readAll().split('\n')) {
        // Splits at the first "=", so a value may hold others. The condition passes over empty
        // lines and lines with no name before the sign.
        const qsizetype uguale = linea.indexOf('=');
        if (uguale > 0)
            pg.insert(QString::fromUtf8(linea.left(uguale)),
                      QString::fromUtf8(linea.mid(uguale + 1)));
    }
    QVERIFY(pg.contains(QStringLiteral("PGPORT")) && pg.contains(QStringLiteral("PGPASSFILE")));
    // No password in the URI: libpq reads it from its file.
    const QString uri = QStringLiteral("postgresql://trilvano@127.0.0.1:%1/trilvano")
                            .arg(pg.value(QStringLiteral("PGPORT")));
    // For the Registro that this test opens in its own process. The programs it starts do not
    // inherit it, so `altro` carries it to them.
    qputenv("PGPASSFILE", pg.value(QStringLiteral("PGPASSFILE")).toUtf8());

    Casa casa;
    casa.altro.insert(QStringLiteral("PGPASSFILE"), pg.value(QStringLiteral("PGPASSFILE")));
    // Eight hexadecimal digits of a random UUID, put in both names, tell this run's children from
    // others on the same server.
    const QString segno = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QString nicolo = QStringLiteral("Nicolò, \"%1\"").arg(segno);
    const QString amico = QStringLiteral("D'Amico %1").arg(segno);

    // Here the server is named on the command line, as no settings file exists yet.
    const Esito aggiunto = casa.trilvano({"--archivio", uri, "--aggiungi-bambino", nicolo});
    QVERIFY2(aggiunto.stato == 0, aggiunto.err.constData());
    QVERIFY(QString::fromUtf8(aggiunto.fuori).startsWith("Aggiunto: " + nicolo + " "));
    // The settings file names the server too.
    QVERIFY(QDir().mkpath(casa.percorso(QStringLiteral("config/trilvano"))));
    QFile impostazioni(casa.percorso(QStringLiteral("config/trilvano/trilvano.conf")));
    QVERIFY(impostazioni.open(QIODevice::WriteOnly));
    // From here on the calls without --archivio reach the server through this file; removing it at
    // the end sends them back to the local one.
    impostazioni.write("[registro]\narchivio=" + uri.toUtf8() + "\n");
    impostazioni.close();
    const Esito secondo = casa.trilvano({"--aggiungi-bambino", amico});
    QVERIFY2(secondo.stato == 0, secondo.err.constData());
    // The same name a second time is refused with exit code 1 and nothing on standard output,
    // although the first was added by way of --archivio and this one by way of the settings.
    const Esito doppio = casa.trilvano({"--aggiungi-bambino", nicolo});
    QCOMPARE(doppio.stato, 1);
    QVERIFY(doppio.fuori.isEmpty());

    // Answers kept through the registro with the server: its outbox, then the server.
    QHash<QString, QUuid> id;
    QList<Atteso> attesi;
    {
        // Lives only in this block, so it is closed before the programs below read the server.
        Registro registro({casa.fileRegistro(), uri, 5000});
        for (const Bambino &b : registro.bambini(true))
            id.insert(b.nome, b.id);
        QVERIFY(id.contains(nicolo) && id.contains(amico));
        const QDateTime inizio = QDateTime::currentDateTime().toOffsetFromUtc(3600);
        // Two answers for the first child and one for the second; the counts and the report below
        // rest on this. Their texts hold a minus, a quoted line end and a formula.
        const QList<std::pair<QString, QString>> date{
            {nicolo, "-3"}, {amico, "a,\"b\"\nc"}, {nicolo, "=1+1"}};
        for (qsizetype i = 0; i < date.size(); ++i) {
            // `giusta` is not set, so it keeps its default; the report below expects none of the
            // answers to be right.
            Risposta r;
            r.momento = inizio.addSecs(i);
            r.bambino = id.value(date[i].first);
            r.sessione = QUuid::createUuid();
            r.schermata = QStringLiteral("Form17");
            r.domanda = QStringLiteral("4 ___ 6");
            r.rispostaAttesa = QStringLiteral("5");
            r.rispostaData = date[i].second;
            r.millisecondi = 100 + i;
            registro.tieni(r);
            attesi.append({r, date[i].first});
        }
        // Reading the server's answers sends the outbox first.
        QCOMPARE(registro.perOgniRisposta([](const QStringList &) {}), QString());
        QCOMPARE(registro.condizione().inAttesa, 0);
    }

    // A child's report written on another account, whose copy of the class is still empty:
    // the child and the answers come from the server.
    Casa altra;
    // Shares the password file and nothing else: this home has its own data folder and no settings
    // file, so the server has to be named on the line.
    altra.altro = casa.altro;
    const QString rapporto = altra.percorso(QStringLiteral("nicolo.pdf"));
    const Esito scritto =
        altra.trilvano({"--archivio", uri, "--rapporto", rapporto, "--bambino", nicolo});
    QVERIFY2(scritto.stato == 0, scritto.err.constData());
    // The text of the PDF is checked only where pdftotext is installed; the exit code above is
    // checked in any case.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (!pdftotext.isEmpty()) {
        QProcess lettore;
        lettore.start(pdftotext, {rapporto, QStringLiteral("-")});
        QVERIFY(lettore.waitForFinished(60000));
        // simplified() turns line breaks and runs of spaces into single spaces, so the sentence is
        // found even if the page breaks it over two lines.
        const QString testo = QString::fromUtf8(lettore.readAllStandardOutput()).simplified();
        QVERIFY2(testo.contains(QStringLiteral("Risposte: 2, giuste: 0 (0%).")), qPrintable(testo));
    }

    const Esito elenco = casa.trilvano({"--bambini"});
    QVERIFY2(elenco.stato == 0, elenco.err.constData());
    // The server's class as it is now: both children, Nicolò with two answers.
    QMap<QString, QStringList> classe;
    for (const QString &linea : QString::fromUtf8(elenco.fuori).split(u'\n', Qt::SkipEmptyParts))
        classe.insert(linea.section(u'\t', 0, 0), linea.split(u'\t'));
    // value() gives an empty string for a missing child or column, so a short line fails the
    // comparison instead of reading past the end.
    QCOMPARE(classe.value(nicolo).value(2), QStringLiteral("2"));
    QCOMPARE(classe.value(amico).value(2), QStringLiteral("1"));

    const QString file = casa.percorso(QStringLiteral("server.csv"));
    const Esito esportato = casa.trilvano({"--archivio", uri, "--esporta-risposte", file});
    QVERIFY2(esportato.stato == 0, esportato.err.constData());
    const QList<QStringList> righe = LeggiConPython(file);
    QVERIFY(!righe.isEmpty());
    QCOMPARE(righe.first(), Colonne);
    // Other tests' answers may be in the export too, so only the rows with this run's two names
    // are compared, in the order they come.
    QList<QStringList> nostre;
    for (const QStringList &riga : righe)
        if (riga.value(1) == nicolo || riga.value(1) == amico)
            nostre << riga;
    QList<QStringList> attese;
    for (const Atteso &a : attesi)
        attese << RigaAttesa(a);
    QCOMPARE(nostre, attese);

    // Removed on the server with every answer of theirs; the other child keeps theirs.
    const Esito rimosso = casa.trilvano({"--rimuovi-bambino", nicolo});
    QVERIFY2(rimosso.stato == 0, rimosso.err.constData());
    QVERIFY(QString::fromUtf8(rimosso.fuori).endsWith(QStringLiteral(", con 2 risposte\n")));
    const Esito dopo = casa.trilvano({"--esporta-risposte", "-"});
    QCOMPARE(dopo.stato, 0);
    const QString testo = QString::fromUtf8(dopo.fuori);
    // The quote after the mark singles out the first child: that name ends with the mark in
    // quotes, and CSV doubles the quote but keeps it there. The other name ends with the mark
    // alone and is still expected.
    QVERIFY(!testo.contains(segno + u'"'));
    QVERIFY(testo.contains(amico));
    // Takes the last child of this run off the server. The second call finds nobody of that name
    // and must exit with 1.
    QCOMPARE(casa.trilvano({"--rimuovi-bambino", amico}).stato, 0);
    QCOMPARE(casa.trilvano({"--rimuovi-bambino", amico}).stato, 1);

    // The file on this computer never had them.
    QVERIFY(impostazioni.remove());
    const Esito locale = casa.trilvano({"--bambini"});
    QCOMPARE(locale.stato, 0);
    QVERIFY(!QString::fromUtf8(locale.fuori).contains(segno));
}

// Makes a QCoreApplication and no GUI, so the test runs without a display; the program under test
// is a separate process.
QTEST_GUILESS_MAIN(TestEsporta)
#include "tst_esporta.moc"
