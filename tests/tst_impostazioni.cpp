// The class's settings and the teacher's PIN in real files, in temporary XDG folders: the user's
// file wins over the machine's key by key, a wrong value is told and ignored, writing keeps
// every other line of the file and leaves it to its owner only.
#include "Impostazioni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Runs the functions that read and write the class's settings and the PIN against files on disk,
// and checks values, warnings, bytes and permissions. Before each test, and before each row of a
// table, init() points the XDG variables at a fresh temporary folder, so no test sees another's
// files. A test then writes raw text with scrivi(), calls the functions by their public names, and
// looks at the result either through them or directly with leggi() and Modo(). The list below
// stands for the exercise screens that may be hidden; it is handed to the reader, which refuses a
// name that is not in it.
const QStringList Esercizi = {
    QStringLiteral("Form7"),  QStringLiteral("Form8"),  QStringLiteral("Form4"),
    QStringLiteral("Form5"),  QStringLiteral("Form6"),  QStringLiteral("Form15"),
    QStringLiteral("Form17"), QStringLiteral("Form18"), QStringLiteral("Form19"),
    QStringLiteral("Form26"), QStringLiteral("Form27"), QStringLiteral("Form12"),
    QStringLiteral("Form13"), QStringLiteral("Form14")};

// One key of the settings as text, to compare rows of a table.
QString Valore(const ImpostazioniClasse &impostazioni, const QString &chiave)
{
    // Spelt as in the file, so the expected column of a table can hold the same words a person
    // would write there.
    const auto flag = [](bool b) {
        return b ? QStringLiteral("true") : QStringLiteral("false");
    };
    // Joined without a space, so a list of two compares as "Form26,Form27" however it was spaced
    // in the file.
    if (chiave == QLatin1String("nascosti"))
        return impostazioni.nascosti.join(u',');
    if (chiave == QLatin1String("modalita"))
        return impostazioni.attendi ? QStringLiteral("attendi") : QStringLiteral("prosegui");
    if (chiave == QLatin1String("suoni"))
        return flag(impostazioni.suoni);
    if (chiave == QLatin1String("voce"))
        return flag(impostazioni.voce);
    if (chiave == QLatin1String("incoraggia"))
        return flag(impostazioni.incoraggia);
    if (chiave == QLatin1String("esci"))
        return flag(impostazioni.esci);
    // A key misspelt in a table gives "?", which no row expects, so the row fails instead of
    // passing by accident.
    return QStringLiteral("?");
}

// The permission bits of a file or folder, or -1 when it cannot be examined; -1 equals no real
// mode, so a missing file fails the comparison. The mask drops the file type but keeps the setuid,
// setgid and sticky bits: a regular file's 0100600 becomes 0600, while a folder with setgid gives
// 02700 and does not pass for 0700.
int Modo(const QString &percorso)
{
    struct stat stato {};
    if (::stat(QFile::encodeName(percorso).constData(), &stato) != 0)
        return -1;
    return int(stato.st_mode & 07777);
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared, apart from init() and the _data
// slots, which prepare them. The plain private functions further down are helpers and are not run
// by themselves.
class TestImpostazioni : public QObject {
    Q_OBJECT

private slots:
    void init();

    void predefinite();
    void chiavePerChiave();
    void valoreSbagliato_data();
    void valoreSbagliato();
    void nascosti_data();
    void nascosti();

    void scritturaTieneIlResto();
    void scritturaSenzaFile();
    void scritturaRiletta_data();
    void scritturaRiletta();

    void pin();

private:
    // The user's file and the machine's two, in the test's own folders.
    QString utente() const
    {
        // Must agree with the "casa" that init() puts in XDG_CONFIG_HOME. Only the path is built
        // here; no folder is made, which scritturaSenzaFile() relies on.
        return cartella_->filePath(QStringLiteral("casa/trilvano/trilvano.conf"));
    }
    QString macchina(int n) const
    {
        // n is 1 or 2, the place of the folder in XDG_CONFIG_DIRS; another number would name a
        // folder the variable does not list.
        return cartella_->filePath(QStringLiteral("sistema%1/trilvano/trilvano.conf").arg(n));
    }
    // Replaces the whole file with these bytes, making its folders first. The bytes go in
    // unchanged, with no translation of newlines, so a test can compare the file byte for byte
    // later. The file is closed when the function returns, so what follows reads the complete
    // text.
    static void scrivi(const QString &percorso, const QByteArray &testo)
    {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile file(percorso);
        // A failed QVERIFY leaves this helper only: the failure is recorded, but the calling test
        // goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(testo);
    }
    // A file that cannot be opened reads as empty. The callers compare with text that is not
    // empty, so a missing file still makes them fail.
    static QByteArray leggi(const QString &percorso)
    {
        QFile file(percorso);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Owns the folder on disk: replacing or destroying the object deletes the folder with
    // everything in it.
    std::unique_ptr<QTemporaryDir> cartella_;
};

void TestImpostazioni::init()
{
    // The new folder is made before the old one is released, so the two can never share a name.
    // The subfolders named below are not created: a test starts with no settings file at all.
    cartella_ = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella_->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(cartella_->filePath(QStringLiteral("casa"))));
    // The variable is a list separated by colons, and its order is the order of precedence:
    // sistema1 comes before sistema2.
    qputenv("XDG_CONFIG_DIRS",
            QFile::encodeName(cartella_->filePath(QStringLiteral("sistema1")) + u':' +
                              cartella_->filePath(QStringLiteral("sistema2"))));
}

void TestImpostazioni::predefinite()
{
    QStringList avvisi;
    // With none of the three files present the defaults hold, every flag on and nothing hidden. A
    // missing file is not a wrong value, so no warning is expected.
    const ImpostazioniClasse lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    QVERIFY(lette.nascosti.isEmpty());
    QVERIFY(lette.attendi);
    QVERIFY(lette.suoni);
    QVERIFY(lette.voce);
    QVERIFY(lette.incoraggia);
    QVERIFY(lette.esci);
    QCOMPARE(avvisi, QStringList());
    QCOMPARE(LeggiPinCifrato(), QString());
}

void TestImpostazioni::chiavePerChiave()
{
    // Each key from the first file that has it: the user's, then the machine's in the order of
    // XDG_CONFIG_DIRS. An empty list of the user's wins over the machine's list.
    scrivi(utente(), "[classe]\nmodalita=prosegui\nsuoni=false\nnascosti=\n");
    // FALSE in capitals is a valid value too: incoraggia must come out false with no warning,
    // although the second machine file says true.
    scrivi(macchina(1), "[classe]\nnascosti=Form26\nsuoni=true\nesci=false\nincoraggia=FALSE\n");
    scrivi(macchina(2), "[classe]\nvoce=false\nesci=true\nmodalita=attendi\nincoraggia=true\n");
    QStringList avvisi;
    ImpostazioniClasse lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    // Traced key by key: modalita, suoni and the empty nascosti come from the user, esci and
    // incoraggia from sistema1, and voce from sistema2, the only file that has it. Where a later
    // file disagrees, as with suoni=true in sistema1 or esci=true in sistema2, it has no effect.
    QCOMPARE(avvisi, QStringList());
    QCOMPARE(lette.nascosti, QStringList());
    QCOMPARE(lette.attendi, false);
    QCOMPARE(lette.suoni, false);
    QCOMPARE(lette.voce, false);
    QCOMPARE(lette.incoraggia, false);
    QCOMPARE(lette.esci, false);

    // Without the user's list, the machine's holds; other groups do not count.
    scrivi(utente(), "[registro]\nnascosti=Form7\n[classe]\nmodalita=prosegui\n");
    lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    QCOMPARE(lette.nascosti, QStringList{QStringLiteral("Form26")});
    // The user's file was replaced, so its suoni=false is gone and the value true of sistema1
    // comes through.
    QCOMPARE(lette.suoni, true);
    QCOMPARE(avvisi, QStringList());
}

// Each row gives a key, a value the reader must refuse, and what should hold instead: the
// machine's value if there is one, otherwise the default. The machine's values differ from the
// defaults (prosegui, false, a screen), so a reader that fell straight back to the default would
// fail those rows.
void TestImpostazioni::valoreSbagliato_data()
{
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("sbagliato");
    // The machine's value of the key (none when empty), and what the key then is.
    QTest::addColumn<QString>("dellaMacchina");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("modalita, machine's") << "modalita"
                                         << "aspetta"
                                         << "prosegui"
                                         << "prosegui";
    QTest::newRow("modalita, default") << "modalita"
                                       << "prosegui automaticamente"
                                       << ""
                                       << "attendi";
    // An empty modalita is refused and reported, unlike an empty nascosti, which is a valid way to
    // hide nothing.
    QTest::newRow("modalita empty") << "modalita"
                                    << ""
                                    << "prosegui"
                                    << "prosegui";
    QTest::newRow("suoni") << "suoni"
                           << "forse"
                           << "false"
                           << "false";
    QTest::newRow("suoni 0") << "suoni"
                             << "0"
                             << ""
                             << "true";
    QTest::newRow("voce yes") << "voce"
                              << "si"
                              << "false"
                              << "false";
    // The accented letter also checks that the file is read as UTF-8, since the warning must show
    // the value unchanged.
    QTest::newRow("incoraggia") << "incoraggia"
                                << "sì"
                                << "false"
                                << "false";
    // The default is true as well, so the value alone could not tell whether "1" was refused; the
    // warning that valoreSbagliato() counts does.
    QTest::newRow("incoraggia, default") << "incoraggia"
                                         << "1"
                                         << ""
                                         << "true";
    QTest::newRow("incoraggia empty") << "incoraggia"
                                      << ""
                                      << "false"
                                      << "false";
    QTest::newRow("esci") << "esci"
                          << "no"
                          << "false"
                          << "false";
    QTest::newRow("esci, default") << "esci"
                                   << "falso"
                                   << ""
                                   << "true";
    QTest::newRow("nascosti, unknown") << "nascosti"
                                       << "Form99"
                                       << "Form27"
                                       << "Form27";
    // One unknown name spoils the whole list: the result is empty, not Form26 alone.
    QTest::newRow("nascosti, one unknown") << "nascosti"
                                           << "Form26, Form99"
                                           << ""
                                           << "";
    // FormMenu is not among the names in Esercizi, so it cannot be hidden.
    QTest::newRow("nascosti, the menu") << "nascosti"
                                        << "FormMenu"
                                        << "Form7"
                                        << "Form7";
    QTest::newRow("nascosti, case") << "nascosti"
                                    << "form26"
                                    << ""
                                    << "";
}

void TestImpostazioni::valoreSbagliato()
{
    QFETCH(QString, chiave);
    QFETCH(QString, sbagliato);
    QFETCH(QString, dellaMacchina);
    QFETCH(QString, atteso);

    // In quotes, so that a value with spaces, with a comma or with nothing in it reaches the
    // reader whole and can be found again in the warning.
    scrivi(utente(), ("[classe]\n" + chiave + "=\"" + sbagliato + "\"\n").toUtf8());
    // The good value goes into the second machine file while the first does not exist yet, so the
    // search must also get past a missing file.
    if (!dellaMacchina.isEmpty())
        scrivi(macchina(2), ("[classe]\n" + chiave + "=" + dellaMacchina + "\n").toUtf8());
    QStringList avvisi;
    const ImpostazioniClasse lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    QCOMPARE(Valore(lette, chiave), atteso);
    // One line, naming the file, the key and the value.
    QCOMPARE(avvisi.size(), 1);
    QVERIFY2(avvisi[0].contains(utente()), qPrintable(avvisi[0]));
    QVERIFY2(avvisi[0].contains(chiave + QStringLiteral("=«") + sbagliato + QStringLiteral("»")),
             qPrintable(avvisi[0]));
    QVERIFY2(!avvisi[0].contains(u'\n'), qPrintable(avvisi[0]));

    // The same wrong value in the machine's file too: one line for each file.
    scrivi(macchina(1), ("[classe]\n" + chiave + "=\"" + sbagliato + "\"\n").toUtf8());
    // Emptied so that the count below concerns the second reading only.
    avvisi.clear();
    LeggiImpostazioniClasse(Esercizi, &avvisi);
    // The files are reported in the order they are searched: the user's first, then sistema1. The
    // good value in sistema2, where a row has one, adds no line.
    QCOMPARE(avvisi.size(), 2);
    QVERIFY2(avvisi[1].contains(macchina(1)), qPrintable(avvisi[1]));
}

void TestImpostazioni::nascosti_data()
{
    QTest::addColumn<QByteArray>("riga");
    // The screens hidden, or "!" for a value refused.
    QTest::addColumn<QString>("atteso");

    QTest::newRow("one") << QByteArray("nascosti=Form26") << "Form26";
    QTest::newRow("two") << QByteArray("nascosti=Form26,Form27") << "Form26,Form27";
    // Spaces around the key, the equals sign and the names are dropped, and the names keep the
    // order of the file: Form26 stays before Form7, though Esercizi has them the other way round.
    QTest::newRow("spaces") << QByteArray("nascosti =  Form26 ,   Form7  ") << "Form26,Form7";
    QTest::newRow("quoted") << QByteArray("nascosti=\" Form26, Form27 \"") << "Form26,Form27";
    // A name given twice counts once, and in the next row the empty item after the last comma is
    // skipped; neither is an error.
    QTest::newRow("twice") << QByteArray("nascosti=Form26, Form26") << "Form26";
    QTest::newRow("trailing comma") << QByteArray("nascosti=Form14,") << "Form14";
    QTest::newRow("empty") << QByteArray("nascosti=") << "";
    // Nothing is left once the empty items are skipped, which is a valid empty list and not a
    // refused value.
    QTest::newRow("only commas") << QByteArray("nascosti=, ,") << "";
    QTest::newRow("all") << QByteArray("nascosti=Form7,Form8,Form4,Form5,Form6,Form15,Form17,"
                                       "Form18,Form19,Form26,Form27,Form12,Form13,Form14")
                         << "Form7,Form8,Form4,Form5,Form6,Form15,Form17,Form18,Form19,Form26,"
                            "Form27,Form12,Form13,Form14";
    QTest::newRow("unknown") << QByteArray("nascosti=Form99") << "!";
    // Only the comma separates names, so this is one unknown name, "Form26;Form27".
    QTest::newRow("semicolons") << QByteArray("nascosti=\"Form26;Form27\"") << "!";
    QTest::newRow("a space inside") << QByteArray("nascosti=Form 26") << "!";
}

void TestImpostazioni::nascosti()
{
    QFETCH(QByteArray, riga);
    QFETCH(QString, atteso);

    // The machine hides Form12: the user's value replaces it when it is valid.
    scrivi(macchina(1), "[classe]\nnascosti=Form12\n");
    scrivi(utente(), "[classe]\n" + riga + "\n");
    QStringList avvisi;
    const ImpostazioniClasse lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    if (atteso == QLatin1String("!")) {
        // A refused list leaves no trace of itself: the machine's Form12 holds, as if the user had
        // not written the key.
        QCOMPARE(lette.nascosti, QStringList{QStringLiteral("Form12")});
        QCOMPARE(avvisi.size(), 1);
        QVERIFY2(avvisi[0].contains(QLatin1String("nascosti=")), qPrintable(avvisi[0]));
    } else {
        // For the rows that expect "", this also shows that the user's empty list replaces the
        // machine's Form12 instead of being taken for a missing key.
        QCOMPARE(lette.nascosti.join(u','), atteso);
        QCOMPARE(avvisi, QStringList());
    }
}

void TestImpostazioni::scritturaTieneIlResto()
{
    // A user's file as a person writes it: comments, a server's address with ';' in quotes and
    // one with commas, a key of [classe] the program does not know, the PIN.
    const QByteArray prima = "; written by hand\n"
                             "[registro]\n"
                             "archivio=\"host=server.scuola.lan;port=5432\"\n"
                             "# keep this\n"
                             "\n"
                             "[classe]\n"
                             "suoni = true\n"
                             "; the class's note\n"
                             "colore=rosso\n"
                             "nascosti=Form7\n"
                             "\n"
                             "[insegnante]\n"
                             "pin=\"pbkdf2-sha256$1000$c2FsZQ==$a2V5\"\n"
                             "[classe]\n"
                             "suoni=true\n";
    scrivi(utente(), prima);
    // Opened to group and others on purpose; without this the check for 0600 further down could
    // pass without the writer having changed anything.
    QVERIFY(QFile::setPermissions(utente(), QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther));
    // Read before the settings are written, to be compared with the same reading afterwards.
    const QString server = ScegliArchivio(QString()).server;
    QCOMPARE(server, QStringLiteral("host=server.scuola.lan;port=5432"));

    // voce is not set here and keeps its default, yet the file must still receive voce=true.
    ImpostazioniClasse nuove;
    nuove.nascosti = {QStringLiteral("Form26"), QStringLiteral("Form27")};
    nuove.attendi = false;
    nuove.suoni = false;
    nuove.incoraggia = false;
    nuove.esci = false;
    // An empty string means the writing succeeded; anything else is shown by QCOMPARE when the
    // test fails.
    QCOMPARE(ScriviImpostazioniClasse(nuove), QString());

    // In the first [classe], suoni and nascosti change where they stand, and the four keys it
    // lacked follow its last key, before the blank line. The second [classe] loses its suoni=true,
    // so that no older value is left beside the new one, but its header remains.
    const QByteArray dopo = leggi(utente());
    // Every line of the other groups, and the comments, byte for byte; the keys in place, once.
    QCOMPARE(dopo, QByteArray("; written by hand\n"
                              "[registro]\n"
                              "archivio=\"host=server.scuola.lan;port=5432\"\n"
                              "# keep this\n"
                              "\n"
                              "[classe]\n"
                              "suoni=false\n"
                              "; the class's note\n"
                              "colore=rosso\n"
                              "nascosti=\"Form26, Form27\"\n"
                              "modalita=prosegui\n"
                              "voce=true\n"
                              "incoraggia=false\n"
                              "esci=false\n"
                              "\n"
                              "[insegnante]\n"
                              "pin=\"pbkdf2-sha256$1000$c2FsZQ==$a2V5\"\n"
                              "[classe]\n"));
    QCOMPARE(ScegliArchivio(QString()).server, server);
    QCOMPARE(LeggiPinCifrato(), QStringLiteral("pbkdf2-sha256$1000$c2FsZQ==$a2V5"));
    QStringList avvisi;
    const ImpostazioniClasse lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    QCOMPARE(avvisi, QStringList());
    QCOMPARE(lette.nascosti, nuove.nascosti);
    QCOMPARE(lette.attendi, false);
    QCOMPARE(lette.suoni, false);
    QCOMPARE(lette.voce, true);
    QCOMPARE(lette.incoraggia, false);
    QCOMPARE(lette.esci, false);
    // The file was readable by others: now by its owner only, in a folder of the same kind.
    QCOMPARE(Modo(utente()), 0600);
    // scrivi() made this folder with ordinary permissions, so the writer has to narrow one that
    // already exists, not only those it creates.
    QCOMPARE(Modo(QFileInfo(utente()).absolutePath()), 0700);

    // Written again: the same bytes, nothing added twice.
    QCOMPARE(ScriviImpostazioniClasse(nuove), QString());
    // A writer that appended keys instead of finding them would make the file grow at each saving.
    QCOMPARE(leggi(utente()), dopo);
}

void TestImpostazioni::scritturaSenzaFile()
{
    // Nothing yet, not even the folders: made for their owner only.
    QVERIFY(!QFileInfo::exists(cartella_->filePath(QStringLiteral("casa"))));
    ImpostazioniClasse nuove;
    nuove.nascosti = {QStringLiteral("Form4")};
    QCOMPARE(ScriviImpostazioniClasse(nuove), QString());
    QCOMPARE(Modo(utente()), 0600);
    QCOMPARE(Modo(QFileInfo(utente()).absolutePath()), 0700);
    // The outer folder as well as the inner one: both were missing and had to be made.
    QCOMPARE(Modo(cartella_->filePath(QStringLiteral("casa"))), 0700);
    // All six keys are written even where they equal the defaults, so a machine's file cannot
    // change them later. The list is in quotes even with a single name.
    QCOMPARE(leggi(utente()), QByteArray("[classe]\n"
                                         "nascosti=\"Form4\"\n"
                                         "modalita=attendi\n"
                                         "suoni=true\n"
                                         "voce=true\n"
                                         "incoraggia=true\n"
                                         "esci=true\n"));
    // A file with a group but no newline at its end: the group follows on a line of its own.
    scrivi(utente(), "[registro]\narchivio=");
    QCOMPARE(ScriviImpostazioniClasse(nuove), QString());
    // The first newline ends the unfinished line and the second leaves a blank line before the new
    // group.
    QVERIFY2(leggi(utente()).startsWith("[registro]\narchivio=\n\n[classe]\nnascosti="),
             leggi(utente()).constData());
    // The empty archivio is still found in the user's file and is still empty: the group added
    // after it has not run into its value.
    QCOMPARE(ScegliArchivio(QString()).origine, utente());
    QCOMPARE(ScegliArchivio(QString()).server, QString());
}

void TestImpostazioni::scritturaRiletta_data()
{
    QTest::addColumn<QStringList>("nascosti");
    QTest::addColumn<bool>("attendi");
    QTest::addColumn<bool>("suoni");
    QTest::addColumn<bool>("voce");
    QTest::addColumn<bool>("incoraggia");
    QTest::addColumn<bool>("esci");

    // An empty list has to be written as such: the machine's file hides Form8, which would come
    // back if the key were left out.
    QTest::newRow("defaults") << QStringList() << true << true << true << true << true;
    QTest::newRow("all off") << QStringList() << false << false << false << false << false;
    QTest::newRow("one hidden") << QStringList{QStringLiteral("Form27")} << true << false << true
                                << false << false;
    QTest::newRow("three hidden") << QStringList{QStringLiteral("Form7"), QStringLiteral("Form15"),
                                                 QStringLiteral("Form14")}
                                  << false << true << false << true << true;
    // The only row where incoraggia and esci differ, so it is the one that shows the two being
    // exchanged.
    QTest::newRow("voice without the word")
        << QStringList() << true << true << true << false << true;
}

void TestImpostazioni::scritturaRiletta()
{
    QFETCH(QStringList, nascosti);
    QFETCH(bool, attendi);
    QFETCH(bool, suoni);
    QFETCH(bool, voce);
    QFETCH(bool, incoraggia);
    QFETCH(bool, esci);

    // The machine says otherwise on every key: what the user's file says wins.
    scrivi(macchina(1),
           "[classe]\nnascosti=Form8\nmodalita=" + QByteArray(attendi ? "prosegui" : "attendi") +
               "\nsuoni=" + QByteArray(suoni ? "false" : "true") +
               "\nvoce=" + QByteArray(voce ? "false" : "true") +
               "\nincoraggia=" + QByteArray(incoraggia ? "false" : "true") +
               "\nesci=" + QByteArray(esci ? "false" : "true") + "\n");
    // Filled by position, so the order must be that of the fields in ImpostazioniClasse. The last
    // five are all bool: reordering them there would still compile and silently mix the settings
    // here.
    const ImpostazioniClasse scritte{nascosti, attendi, suoni, voce, incoraggia, esci};
    QCOMPARE(ScriviImpostazioniClasse(scritte), QString());
    QStringList avvisi;
    const ImpostazioniClasse lette = LeggiImpostazioniClasse(Esercizi, &avvisi);
    QCOMPARE(avvisi, QStringList());
    QCOMPARE(lette.nascosti, nascosti);
    QCOMPARE(lette.attendi, attendi);
    QCOMPARE(lette.suoni, suoni);
    QCOMPARE(lette.voce, voce);
    QCOMPARE(lette.incoraggia, incoraggia);
    QCOMPARE(lette.esci, esci);
}

void TestImpostazioni::pin()
{
    // The machine's PIN holds while the user has none; the user's wins once written.
    const QString macchinaPin = QStringLiteral("pbkdf2-sha256$100000$bWFjY2hpbmE=$Zm9v+/8=");
    // Put in the last file searched, with the other two missing, so it is found only if the search
    // goes through to the end.
    scrivi(macchina(2), "[insegnante]\npin=\"" + macchinaPin.toUtf8() + "\"\n");
    QCOMPARE(LeggiPinCifrato(), macchinaPin);

    scrivi(utente(), "[classe]\nesci=false\n");
    // The text holds $, /, +, = and a comma, and must come back from the file exactly as given.
    const QString cifrato = QStringLiteral("pbkdf2-sha256$100000$c2FsZSE/+w==$a2V5LGtleT0=");
    QCOMPARE(ScriviPinCifrato(cifrato), QString());
    QCOMPARE(LeggiPinCifrato(), cifrato);
    QCOMPARE(Modo(utente()), 0600);
    // The file had no [insegnante], so the group is added at the end after a blank line, with the
    // value in quotes.
    QCOMPARE(leggi(utente()), QByteArray("[classe]\nesci=false\n\n[insegnante]\npin=\"") +
                                  cifrato.toUtf8() + "\"\n");
    // The class's settings are still there, and a new PIN replaces the old one.
    QCOMPARE(LeggiImpostazioniClasse(Esercizi).esci, false);
    const QString altro = QStringLiteral("pbkdf2-sha256$100000$YWx0cm8=$YWx0cm8=");
    QCOMPARE(ScriviPinCifrato(altro), QString());
    QCOMPARE(LeggiPinCifrato(), altro);
    // Reading the PIN back would not reveal an old line left behind, so the lines are counted in
    // the file itself.
    QCOMPARE(leggi(utente()).count("pin="), 1);
    QCOMPARE(LeggiImpostazioniClasse(Esercizi).esci, false);
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestImpostazioni)
#include "tst_impostazioni.moc"
