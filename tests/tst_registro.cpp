// The registro on real SQLite files in temporary folders: what a teacher and a child rely on when
// the file is new, old, newer, damaged, shared, full or read-only.
#include "Registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Accanto() filters the folder by this name and its -wal and -shm forms, so a test that called its
// registro anything else would see the file itself reported as a stray.
const QString NomeFile = QStringLiteral("registro.sqlite");

// The number runs through the question, both answers and the milliseconds, so a row can be traced
// to the call that made it: UnaRisposta(3) asks "prova n. 3", expects "3", gets "3" and takes 3
// ms. No child is set, so the answer is nobody's until the caller fills in bambino. The session is
// new at each call; tests that want one session for several answers overwrite it.
Risposta UnaRisposta(int numero, const QString &tipo = QStringLiteral("prova"))
{
    Risposta r;
    r.momento = QDateTime::currentDateTime();
    r.sessione = QUuid::createUuid();
    r.schermata = QStringLiteral("Form4");
    r.tipo = tipo;
    r.domanda = QStringLiteral("%1 n. %2").arg(tipo).arg(numero);
    r.rispostaAttesa = QString::number(numero);
    r.rispostaData = QString::number(numero);
    r.giusta = true;
    r.millisecondi = numero;
    return r;
}

// Every row of the export; a failed export is an empty list with the reason in `errore`.
QList<QStringList> Righe(Registro &registro, QString *errore = nullptr)
{
    QList<QStringList> righe;
    // The export calls the lambda once a row and returns the reason for a failure, or an empty
    // string. A caller that passes no `errore` notices a failure only by the number of rows.
    const QString esito = registro.perOgniRisposta([&](const QStringList &r) { righe << r; });
    if (errore)
        *errore = esito;
    return righe;
}

// A file that cannot be opened reads the same as an empty one. This lets solaLettura() compare
// before and after even when there was no file, but a test that needs real content must check for
// it first, as versionePiuRecente() does.
QByteArray Contenuto(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content, and a short write counts as failure. With no bytes it still creates
// the file, since zero written equals zero asked; migrazioni() makes its empty file this way.
bool Scrivi(const QString &percorso, const QByteArray &byte)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(byte) == byte.size();
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
// regular file of mode 0100600 gives 0600. A missing file gives -1, which equals no mode a test
// expects.
int Permessi(const QString &percorso)
{
    struct stat s = {};
    return ::stat(QFile::encodeName(percorso).constData(), &s) == 0 ? int(s.st_mode & 07777) : -1;
}

// What lies in the registro's folder besides the file and its -wal and -shm.
QStringList Accanto(const QString &cartella)
{
    QStringList altri;
    // Hidden files are asked for too, so a leftover whose name starts with a dot is also found. A
    // folder that does not exist gives an empty list, the same as one with nothing extra in it.
    for (const QString &nome : QDir(cartella).entryList(QDir::Files | QDir::Hidden)) {
        if (nome != NomeFile && nome != NomeFile + QLatin1String("-wal") &&
            nome != NomeFile + QLatin1String("-shm"))
            altri << nome;
    }
    return altri;
}

// A connection of the test's own to an SQLite file, to make or look into one by hand.
class Connessione {
public:
    // Qt keeps connections in a table by name, and a second one added under a name in use replaces
    // the first; the random name keeps these apart from each other and from the registro's. A
    // failed opening is not reported here: the queries then fail, and the values read come back
    // empty.
    explicit Connessione(const QString &file, bool soloLettura = false)
        : nome_(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome_);
        db.setDatabaseName(file);
        // Connect options take effect when the connection opens, so they must be set before
        // open(). Without this option, opening a file that is not there creates it.
        if (soloLettura)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
    }
    // removeDatabase() needs every handle and query on the connection to be gone. The handle taken
    // here is a temporary that dies at the end of its statement, and `false` keeps Qt from opening
    // the connection again just to close it.
    ~Connessione()
    {
        QSqlDatabase::database(nome_, false).close();
        QSqlDatabase::removeDatabase(nome_);
    }
    // A copy would share the name, and the first of the two to be destroyed would take the
    // connection away from the other.
    Connessione(const Connessione &) = delete;
    Connessione &operator=(const Connessione &) = delete;

    // Tells only whether the statement ran, so callers wrap it in QVERIFY. The query is local and
    // ends with the call, leaving no statement open that could hold a lock or get in the way of
    // the destructor.
    bool esegui(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(nome_, false));
        return q.exec(sql);
    }
    // The first column of every row; empty when the query fails.
    QStringList colonna(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(nome_, false));
        QStringList valori;
        if (q.exec(sql)) {
            while (q.next())
                valori << q.value(0).toString();
        }
        return valori;
    }
    QString valore(const QString &sql) { return colonna(sql).value(0); }

private:
    // Only the name is kept, not a QSqlDatabase: a handle held as a member would still be alive
    // when the destructor removes the connection.
    QString nome_;
};

// The schema version the program writes, read from a file it made.
int VersioneDelProgramma()
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    {
        // Keeping an answer is what makes the registro create its file, since one left alone makes
        // none. The inner scope closes it before the version is read through a separate
        // connection.
        Registro registro({file, {}, 0});
        registro.tieni(UnaRisposta(1));
        registro.svuota();
    }
    Connessione c(file);
    return c.valore(QStringLiteral("PRAGMA user_version")).toInt();
}

// A file of the registro holding `quante` answers with long questions (many pages), closed.
void FileConRisposte(const QString &file, int quante)
{
    // The folder need not exist: solaLettura() calls this with only the parent made and leaves the
    // rest to the registro. The registro ends with the function, so callers may read, overwrite or
    // chmod the file without a writer behind them.
    Registro registro({file, {}, 0});
    for (int i = 1; i <= quante; ++i) {
        Risposta r = UnaRisposta(i);
        // Padding to 400 characters gives the file its bulk: 300 answers carry at least 120000
        // characters of question, above the 20 pages of 4096 bytes (81920) that fileGuasto()
        // requires before it overwrites the middle.
        r.domanda = r.domanda.leftJustified(400, u'x');
        registro.tieni(r);
    }
    registro.svuota();
}

// Whether a namespace with mounts of its own can be made here (as root in CI, or in a user
// namespace; a container may forbid both).
bool MontaggiPossibili()
{
    // The trial runs once and its result is kept for the rest of the program. Where unshare is
    // missing or refused, execute() gives something other than 0, which counts as not possible.
    static const bool possibili =
        QProcess::execute(QStringLiteral("unshare"),
                          ::geteuid() == 0
                              ? QStringList{QStringLiteral("-m"), QStringLiteral("true")}
                              : QStringList{QStringLiteral("-r"), QStringLiteral("-m"),
                                            QStringLiteral("true")}) == 0;
    return possibili;
}

// The writer program run apart, in a mount namespace of its own where one can be made, so that
// it may be given a read-only mount or a small full file system.
struct Scrittura {
    // Stays -1 when the run did not end normally, so it cannot be taken for the writer's success.
    int uscita = -1;
    // The answers it saw written, and those the registro counted lost.
    int scritte = 0;
    // Losses reported one by one as they happened, to be checked against the total in `perse`.
    int perseViste = 0;
    // The -1 means that no total was printed, which is different from a total of 0: a sum such as
    // scritte + perse == quante then fails instead of passing by chance.
    qint64 perse = -1;
    QStringList avvisi;
    // Set by the closing line of the output. Together with the exit status it tells a run that
    // reached its end from one that stopped half way.
    bool finita = false;
    QString errori;
};

// `prima` and `dopo` are shell commands run before and after it, `davanti` a command that runs
// it (prlimit); the status is the writer's.
Scrittura Scrivi(const QStringList &argomenti, const QString &prima, const QString &dopo,
                 const QString &davanti = {})
{
    QProcess processo;
    QStringList riga;
    // Private propagation keeps the mounts from reaching the system outside, and they vanish with
    // the namespace. When no namespace can be made the commands run directly in the surrounding
    // system, so callers must not pass a mount then: solaLettura() skips, and discoPieno() uses a
    // size limit instead.
    if (MontaggiPossibili()) {
        // Root in a namespace of its own; anyone else as root of a user namespace, which may
        // mount a tmpfs or a read-only view of its own folders.
        riga << QStringLiteral("unshare") << QStringLiteral("-m") << QStringLiteral("--propagation")
             << QStringLiteral("private");
        if (::geteuid() != 0)
            riga << QStringLiteral("-r");
    }
    // The writer is $0 and its arguments are "$@", so their paths need no quoting; `prima`, `dopo`
    // and `davanti` are pasted into the script, so a path in them must go through Virgolette(). If
    // `prima` fails, the && skips the group and the shell returns that failure. The writer's
    // status is saved before `dopo` runs, or the status of a cp would replace it.
    riga << QStringLiteral("sh") << QStringLiteral("-c")
         << prima + QStringLiteral(" && { ") + davanti +
                QStringLiteral(" \"$0\" \"$@\"; esito=$?; ") + dopo +
                QStringLiteral("; exit $esito; }")
         << QStringLiteral(TRILVANO_SCRITTORE) << argomenti;
    // start() takes the list by reference, so it sees the list after takeFirst() has removed the
    // program, whichever of the two arguments is evaluated first.
    processo.start(riga.takeFirst(), riga);
    Scrittura s;
    processo.waitForStarted();
    // Not a measure: a writer stuck for minutes is a failure, not a slow one.
    if (!processo.waitForFinished(180000)) {
        // The second wait lets the killed process be collected before the QProcess is destroyed.
        // The result keeps its defaults, exit -1 and no end, so the callers' first check fails and
        // prints this text.
        processo.kill();
        processo.waitForFinished();
        s.errori = QStringLiteral("still running after three minutes");
        return s;
    }
    // The process watched here is the shell. A writer killed by a signal reaches it as 128 plus
    // the signal's number, for example 137 for signal 9, and is passed on as an ordinary exit; -1
    // is left for the shell itself ending abnormally.
    s.uscita = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
    s.errori = QString::fromUtf8(processo.readAllStandardError());
    // A line that is just a number is one answer written; the other kinds are told by their first
    // word. The lines "1", "2", "persa x", "perse 1" and "fine" give 2 written, 1 seen lost, a
    // total of 1 and a proper end. Other lines, and the empty piece after the last line break, are
    // ignored.
    for (const QString &r : QString::fromUtf8(processo.readAllStandardOutput()).split(u'\n')) {
        bool numero = false;
        r.toInt(&numero);
        if (numero)
            ++s.scritte;
        else if (r.startsWith(QLatin1String("persa ")))
            ++s.perseViste;
        else if (r.startsWith(QLatin1String("perse ")))
            s.perse = r.mid(6).toLongLong();
        else if (r.startsWith(QLatin1String("avviso ")))
            s.avvisi << r.mid(7);
        else if (r == QLatin1String("fine"))
            s.finita = true;
    }
    return s;
}

QString Mostra(const Scrittura &s)
{
    // The warnings and the error text go in through one arg() call, which does not look for
    // markers inside the texts it inserts; a "%7" within a warning stays as it is. The calls
    // before it insert plain values only.
    return QStringLiteral(
               "exit %1, %2 written, %3 lost (%4 seen), end %5, warnings: %6; stderr: %7")
        .arg(s.uscita)
        .arg(s.scritte)
        .arg(s.perse)
        .arg(s.perseViste)
        .arg(s.finita)
        .arg(s.avvisi.join(QLatin1String(" | ")), s.errori.left(600));
}

// A class of three with answers: Anna (2 answers, 1 event), Luca (1 answer), Nicolò (none),
// and one answer of nobody. Pictures: the first three of the list, in that order.
struct TreBambini {
    // Ids by name. An empty map means that the class could not be made, so tests check for 3
    // entries before going on.
    QMap<QString, QUuid> id;
};

// The pictures are given explicitly instead of being left to the registro, so tests can name a
// picture as taken or free by its place in the list.
TreBambini FaiTreBambini(Registro &registro)
{
    TreBambini classe;
    const QStringList nomi = {QStringLiteral("Anna"), QStringLiteral("Luca"),
                              QStringLiteral("Nicolò")};
    for (int i = 0; i < nomi.size(); ++i) {
        if (!registro.aggiungiBambino(nomi[i], FigureBambini().at(i)).isEmpty())
            return {};
    }
    // aggiungiBambino() returns only an error text, so the ids have to be read back from the
    // class.
    for (const Bambino &b : registro.bambini())
        classe.id.insert(b.nome, b.id);
    const QUuid sessione = QUuid::createUuid();
    // The empty name is not in the map, and value() then gives a null id: that makes answer 4
    // nobody's. Descrizione() therefore counts 2 for Anna, 1 for Luca and 0 for Nicolò.
    for (const auto &[nome, numero] : {std::pair{"Anna", 1}, {"Anna", 2}, {"Luca", 3}, {"", 4}}) {
        Risposta r = UnaRisposta(numero);
        r.bambino = classe.id.value(QString::fromUtf8(nome));
        r.sessione = sessione;
        registro.tieni(r);
    }
    // The event carries Anna's id so that cancellaRisposte() can show her events going along with
    // her answers.
    Evento azzera;
    azzera.momento = QDateTime::currentDateTime();
    azzera.bambino = classe.id.value(QStringLiteral("Anna"));
    azzera.sessione = sessione;
    azzera.schermata = QStringLiteral("Form4");
    azzera.nome = QStringLiteral("azzera");
    registro.tieni(azzera);
    // Everything is written before the class is handed over, so a test may look into the file
    // through a connection of its own.
    registro.svuota();
    return classe;
}

// The class as "name picture answers", in the registro's order.
QStringList Descrizione(Registro &registro)
{
    // Tests compare the whole list before and after a call, so a change to a child who was not
    // named in it shows up as well.
    QStringList righe;
    for (const Bambino &b : registro.bambini())
        righe << QStringLiteral("%1 %2 %3").arg(b.nome, b.figura).arg(b.risposte);
    return righe;
}

// An error for the teacher: Italian, starting in lower case as every other of the registro.
bool ErroreComeGliAltri(const QString &errore)
{
    // The empty case is tested first because at(0) needs a character to look at. Only the first
    // character is judged: a digit or a quotation mark passes as well as a small letter.
    return !errore.isEmpty() && !errore.at(0).isUpper();
}

// Between single quotes the shell expands nothing, but a quote cannot be escaped there. Each one
// is written as close, escaped quote, open again: l'ape becomes 'l'\''ape'.
QString Virgolette(const QString &testo)
{
    return QLatin1Char('\'') + QString(testo).replace(u'\'', QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

} // namespace

// QTest runs the private slots in the order declared, and a slot ending in _data gives the rows
// with which its namesake is run, once for each row. The tests that need a file make a temporary
// folder of their own, so none depends on what another left behind.
class TestRegistro : public QObject {
    Q_OBJECT

private slots:
    void filePredefinito();
    void nienteFinoAlBisogno();
    void permessi_data();
    void permessi();
    void migrazioni_data();
    void migrazioni();
    void versionePiuRecente_data();
    void versionePiuRecente();
    void fileGuasto_data();
    void fileGuasto();
    void giroDeiTesti_data();
    void giroDeiTesti();
    void momentoEdEsito();
    void nomeBambino_data();
    void nomeBambino();
    void nomiNelRegistro_data();
    void nomiNelRegistro();
    void nomiDoppi_data();
    void nomiDoppi();
    void figure();
    void rimuovereToglieLeRisposte();
    void rinomina_data();
    void rinomina();
    void cambiaFigura_data();
    void cambiaFigura();
    void cancellaRisposte();
    void risposte_data();
    void risposte();
    void chiusuraScriveTutto();
    void dueRegistriInsieme();
    void solaLettura_data();
    void solaLettura();
    void discoPieno_data();
    void discoPieno();
};

void TestRegistro::filePredefinito()
{
    QTemporaryDir dati;
    // The variable belongs to the whole process, so it is put back before the comparison, which
    // leaves the function when it fails. If it was unset it comes back empty, which the XDG
    // convention treats alike.
    const QByteArray prima = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dati.path()));
    const QString file = FileRegistroPredefinito();
    qputenv("XDG_DATA_HOME", prima);
    QCOMPARE(file, dati.filePath(QStringLiteral("trilvano/registro.sqlite")));
}

void TestRegistro::nienteFinoAlBisogno()
{
    // A start is not slowed: a registro made and left alone touches no file; prepara() opens
    // it in the background.
    QTemporaryDir cartella;
    // The folder is one level below the temporary one and does not exist yet, so its absence later
    // shows that not even a folder was made.
    const QString file = cartella.filePath(QStringLiteral("trilvano/") + NomeFile);
    {
        Registro registro({file, {}, 0});
    }
    QVERIFY(!QFileInfo::exists(QFileInfo(file).path()));
    Registro registro({file, {}, 0});
    registro.prepara();
    // prepara() returns while the opening is still going on; svuota() waits for it, and without
    // that the check for the file would be a race.
    registro.svuota();
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(Righe(registro).size(), 0);
    QVERIFY(registro.condizione().avvisi.isEmpty());
}

void TestRegistro::permessi_data()
{
    QTest::addColumn<int>("maschera");
    QTest::addColumn<QString>("sotto");
    // The permissions of a file already there, or 0 for none.
    QTest::addColumn<int>("giaFatto");

    QTest::newRow("usual umask") << 022 << QStringLiteral("trilvano") << 0;
    QTest::newRow("umask that takes nothing away") << 0 << QStringLiteral("trilvano") << 0;
    QTest::newRow("folders made on the way") << 0 << QStringLiteral("a/b/trilvano") << 0;
    QTest::newRow("a file readable by all, from a backup")
        << 0 << QStringLiteral("trilvano") << 0644;
}

void TestRegistro::permessi()
{
    QFETCH(int, maschera);
    QFETCH(QString, sotto);
    QFETCH(int, giaFatto);

    QTemporaryDir radice;
    const QString cartella = radice.filePath(sotto);
    const QString file = cartella + QLatin1Char('/') + NomeFile;
    if (giaFatto) {
        // The folder is made here with the permissions the process gives by default, so this row
        // asks the registro to narrow a folder as well as a file that it finds already there.
        QVERIFY(QDir().mkpath(cartella));
        FileConRisposte(file, 1);
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(giaFatto)), 0);
    }
    // The mask is set after the preparation so that it touches only what the registro under test
    // makes. With 022 a file asked for as 0666 would come out 0644 and a folder asked for as 0777
    // would be 0755; with 0 they would stay wide open. The 0600 and 0700 expected below cannot
    // come from either mask.
    const mode_t primaMaschera = ::umask(mode_t(maschera));
    {
        Registro registro({file, {}, 0});
        registro.tieni(UnaRisposta(1));
        registro.svuota();
        // While it is open, the -wal and -shm hold answers too.
        QCOMPARE(Permessi(cartella), 0700);
        // The empty suffix stands for the database itself. SQLite normally removes the other two
        // when the last connection closes, so they have to be looked at inside this scope.
        for (const QString &parte : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            QVERIFY2(QFile::exists(file + parte), qPrintable(parte));
            QCOMPARE(Permessi(file + parte), 0600);
        }
        QVERIFY(registro.condizione().avvisi.isEmpty());
    }
    ::umask(primaMaschera);
    // WAL mode is recorded in the database file, so a new connection can still read it after the
    // registro has closed.
    Connessione c(file);
    QCOMPARE(c.valore(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    QCOMPARE(Permessi(file), 0600);
}

void TestRegistro::migrazioni_data()
{
    QTest::addColumn<QString>("come");
    QTest::newRow("no file") << QStringLiteral("nessuno");
    QTest::newRow("an empty file") << QStringLiteral("vuoto");
    QTest::newRow("a database at version 0 with no tables") << QStringLiteral("zero");
}

void TestRegistro::migrazioni()
{
    QFETCH(QString, come);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    if (come == QLatin1String("vuoto")) {
        // To SQLite a file of no bytes is a valid empty database, so this must be treated as a new
        // registro and not as a damaged one.
        QVERIFY(Scrivi(file, {}));
    } else if (come == QLatin1String("zero")) {
        Connessione c(file);
        // Opening alone writes nothing; making a table forces SQLite to write the file, and
        // dropping it leaves a real database with no tables and user_version at its default of 0.
        QVERIFY(c.esegui(QStringLiteral("CREATE TABLE t (x)")));
        QVERIFY(c.esegui(QStringLiteral("DROP TABLE t")));
        QCOMPARE(c.valore(QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
    }

    // The schema as made the first time, and as left by every later opening.
    const auto schema = [&] {
        // The version comes first, then one text for each object in the schema, sorted by name so
        // that two readings can be compared as lists. The lambda is called after the registro has
        // closed.
        Connessione c(file);
        return QStringList{c.valore(QStringLiteral("PRAGMA user_version"))} +
               c.colonna(QStringLiteral("SELECT type || ' ' || name || ': ' || sql "
                                        "FROM sqlite_master ORDER BY name"));
    };
    QStringList primo;
    // Each round adds one answer and expects as many rows as rounds so far, so an opening that
    // remade the tables would be caught by the count as well as by the schema.
    for (int volta = 1; volta <= 3; ++volta) {
        {
            Registro registro({file, {}, 0});
            registro.tieni(UnaRisposta(volta));
            registro.svuota();
            const Registro::Condizione condizione = registro.condizione();
            QVERIFY2(condizione.avvisi.isEmpty(), qPrintable(condizione.avvisi.join(u'\n')));
            QCOMPARE(condizione.perse, 0);
            QCOMPARE(Righe(registro).size(), volta);
        }
        const QStringList adesso = schema();
        if (volta == 1) {
            primo = adesso;
            // Item 0 is the version, and a missing one reads as 0 and fails. A size above 1 means
            // that at least one table or index follows it.
            QVERIFY2(adesso.value(0).toInt() > 0, qPrintable(adesso.join(u'\n')));
            QVERIFY(adesso.size() > 1);
        }
        // In the first round this compares the list with itself; the second and third are the ones
        // that show a later opening leaving the schema alone.
        QCOMPARE(adesso, primo);
        QCOMPARE(Accanto(cartella.path()), QStringList());
    }
}

void TestRegistro::versionePiuRecente_data()
{
    QTest::addColumn<int>("oltre");
    QTest::addColumn<bool>("wal");
    QTest::newRow("one version on, rollback journal") << 1 << false;
    QTest::newRow("one version on, WAL") << 1 << true;
    QTest::newRow("many versions on") << 1000 << false;
}

void TestRegistro::versionePiuRecente()
{
    QFETCH(int, oltre);
    QFETCH(bool, wal);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    {
        Connessione c(file);
        if (wal)
            QCOMPARE(c.valore(QStringLiteral("PRAGMA journal_mode=WAL")), QStringLiteral("wal"));
        QVERIFY(c.esegui(QStringLiteral("CREATE TABLE domani (x TEXT)")));
        QVERIFY(c.esegui(QStringLiteral("INSERT INTO domani VALUES ('da un programma nuovo')")));
        QVERIFY(c.esegui(
            QStringLiteral("PRAGMA user_version = %1").arg(VersioneDelProgramma() + oltre)));
    }
    // Read after the connection has closed, when SQLite has moved a write-ahead log back into the
    // main file; otherwise the WAL row could compare an incomplete picture.
    const QByteArray prima = Contenuto(file);
    QVERIFY(!prima.isEmpty());
    {
        Registro registro({file, {}, 0});
        for (int i = 1; i <= 3; ++i)
            registro.tieni(UnaRisposta(i));
        registro.tieni(Evento{});
        registro.svuota();
        QVERIFY(!registro.aggiungiBambino(QStringLiteral("Nicolò")).isEmpty());
        QVERIFY(!registro.rimuoviBambino(QStringLiteral("Nicolò")).isEmpty());
        const Registro::Condizione condizione = registro.condizione();
        // Three answers and one event were handed in and the count must be 3: an event that cannot
        // be kept is not counted as a lost answer.
        QCOMPARE(condizione.perse, 3);
        QVERIFY(!condizione.avvisi.isEmpty());
    }
    // A newer file is neither converted nor moved away, unlike the damaged ones in fileGuasto():
    // the same bytes must stay under the same name for the program that wrote them.
    QCOMPARE(Contenuto(file), prima);
    QCOMPARE(Accanto(cartella.path()), QStringList());
}

void TestRegistro::fileGuasto_data()
{
    QTest::addColumn<QString>("guasto");
    QTest::newRow("text") << QStringLiteral("testo");
    QTest::newRow("zeros") << QStringLiteral("zeri");
    QTest::newRow("a picture") << QStringLiteral("png");
    QTest::newRow("schema page overwritten") << QStringLiteral("schema");
    QTest::newRow("data pages overwritten") << QStringLiteral("pagine");
}

void TestRegistro::fileGuasto()
{
    QFETCH(QString, guasto);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    if (guasto == QLatin1String("testo")) {
        QVERIFY(Scrivi(file, QByteArray("momento;bambino;domanda\n").repeated(200)));
    } else if (guasto == QLatin1String("zeri")) {
        QVERIFY(Scrivi(file, QByteArray(8192, '\0')));
    } else if (guasto == QLatin1String("png")) {
        QVERIFY(Scrivi(file, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x42')));
    } else {
        // The file is closed by the time this returns, so its pages can be overwritten directly
        // with no write-ahead log left to repair them.
        FileConRisposte(file, 300);
        QByteArray byte = Contenuto(file);
        QVERIFY(byte.size() > 20 * 4096);
        // Page 1 past the 100-byte header holds the schema; the middle of the file, answers.
        const qsizetype da = guasto == QLatin1String("schema") ? 100 : byte.size() / 3;
        // The schema case covers 3996 bytes, from 100 to 4095, and leaves the header, so the file
        // still presents itself as a database. The other case covers the middle third: in a file
        // of 122880 bytes, from 40960 to 81919, with the first page and the length untouched.
        const qsizetype quanti = guasto == QLatin1String("schema") ? 4096 - 100 : byte.size() / 3;
        // The pattern changes from byte to byte and repeats after 256, so no page turns into plain
        // zeros or one repeated value. At i = 100 it gives 0xA5 ^ 0x64 = 0xC1.
        for (qsizetype i = da; i < da + quanti; ++i)
            byte[i] = char(0xA5 ^ (i & 0xFF));
        QVERIFY(Scrivi(file, byte));
    }
    const QByteArray prima = Contenuto(file);
    {
        Registro registro({file, {}, 0});
        registro.tieni(UnaRisposta(1));
        registro.svuota();
        const Registro::Condizione condizione = registro.condizione();
        // The answer that meets the damaged file is not lost: it goes into the fresh file, and the
        // warning tells the teacher. The single row below also shows that nothing from the old
        // file is carried over.
        QCOMPARE(condizione.perse, 0);
        QVERIFY(!condizione.avvisi.isEmpty());
        QCOMPARE(Righe(registro).size(), 1);
    }
    // Set aside beside it, with the date in its name, byte for byte.
    const QStringList accanto = Accanto(cartella.path());
    QVERIFY2(accanto.size() == 1, qPrintable(accanto.join(u' ')));
    const QDate oggi = QDate::currentDate();
    QVERIFY2(accanto[0].contains(oggi.toString(QStringLiteral("yyyy-MM-dd"))) ||
                 accanto[0].contains(oggi.toString(QStringLiteral("yyyyMMdd"))),
             qPrintable(accanto[0]));
    // The damaged file keeps its exact bytes, so whatever can still be recovered from it is not
    // made worse by the move.
    QCOMPARE(Contenuto(cartella.filePath(accanto[0])), prima);
    Connessione c(file);
    QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

void TestRegistro::giroDeiTesti_data()
{
    QTest::addColumn<QString>("testo");
    QTest::newRow("apostrophe") << QStringLiteral("l'ape");
    QTest::newRow("double quotes") << QStringLiteral("\"tre\" e \"\"");
    QTest::newRow("statement") << QStringLiteral("7'); DROP TABLE risposte; --");
    QTest::newRow("semicolons") << QStringLiteral(";;; 4 ; 5 ;");
    QTest::newRow("emoji") << QStringLiteral("🦊 + 🍎 = 🚲 👩‍👧");
    // Texts of answers are kept in the very form given. Names are treated differently:
    // nomeBambino() expects the same decomposed accent to be made whole.
    QTest::newRow("accents, decomposed kept as given") << QStringLiteral("perché Nicolo\u0300");
    QTest::newRow("spaces at the ends kept") << QStringLiteral("  3 ");
    QTest::newRow("new line and tab") << QStringLiteral("riga\nriga\tfine\r\n");
    // Looks like markers for QString::arg() and for the parameter styles of SQLite; the text must
    // come through as content and not be filled in or bound.
    QTest::newRow("backslash and percent") << QStringLiteral("\\n %1 %% ?1 :nome @x $y");
    QTest::newRow("empty") << QString();
    // Ten characters repeated 2000 times make 20000, more than fits on one page of 4096 bytes.
    QTest::newRow("long") << QStringLiteral("«4 ___ 6» ").repeated(2000);
}

void TestRegistro::giroDeiTesti()
{
    QFETCH(QString, testo);
    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    Risposta r = UnaRisposta(1);
    r.tipo = testo;
    // The question and the given answer are dressed differently from the bare text, so an export
    // that swapped them would fail. In the empty row they are still "?" and "«»".
    r.domanda = testo + QStringLiteral("?");
    r.rispostaAttesa = testo;
    r.rispostaData = QStringLiteral("«") + testo + QStringLiteral("»");
    registro.tieni(r);
    QString errore;
    // No svuota() comes first: the export itself has to include an answer handed in just before.
    const QList<QStringList> righe = Righe(registro, &errore);
    QCOMPARE(errore, QString());
    QCOMPARE(righe.size(), 1);
    // The ten columns are moment, child's name, session, screen, type, question, expected answer,
    // given answer, outcome and milliseconds. The other tests read them by these positions, so a
    // new order breaks them too.
    QCOMPARE(righe[0].size(), 10);
    QCOMPARE(righe[0][3], QStringLiteral("Form4"));
    QCOMPARE(righe[0][4], r.tipo);
    QCOMPARE(righe[0][5], r.domanda);
    QCOMPARE(righe[0][6], r.rispostaAttesa);
    QCOMPARE(righe[0][7], r.rispostaData);
}

void TestRegistro::momentoEdEsito()
{
    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    // Kept in the order they happened, not the order they came: a summer and a winter
    // moment, with their own offsets.
    Risposta estate = UnaRisposta(1);
    estate.momento = QDateTime(QDate(2026, 6, 3), QTime(9, 15, 30), QTimeZone(7200));
    estate.giusta = false;
    // Too large for 32 bits, where it would be cut; the export must give back the same digits.
    estate.millisecondi = 123456789012;
    Risposta inverno = UnaRisposta(2);
    // The offset is -12600 seconds, that is -03:30. A half hour west of Greenwich shows whether
    // the sign is applied to the minutes as well as to the hours.
    inverno.momento = QDateTime(QDate(2026, 1, 3), QTime(23, 59, 59), QTimeZone(-3 * 3600 - 1800));
    registro.tieni(estate);
    registro.tieni(inverno);
    const QList<QStringList> righe = Righe(registro);
    QCOMPARE(righe.size(), 2);
    const QDateTime primo = QDateTime::fromString(righe[0][0], Qt::ISODate);
    const QDateTime secondo = QDateTime::fromString(righe[1][0], Qt::ISODate);
    // Two QDateTime values are equal when they are the same instant, whatever their offsets, so
    // the offset needs a comparison of its own.
    QCOMPARE(primo, inverno.momento);
    QCOMPARE(primo.offsetFromUtc(), inverno.momento.offsetFromUtc());
    QCOMPARE(secondo, estate.momento);
    QCOMPARE(secondo.offsetFromUtc(), 7200);
    QCOMPARE(righe[1][9], QStringLiteral("123456789012"));
    QCOMPARE(righe[0][2], inverno.sessione.toString(QUuid::WithoutBraces));
    // Only the difference between right and wrong is fixed here, not the words used for them.
    QVERIFY(righe[0][8] != righe[1][8]);
    // Nobody chosen: no name.
    QCOMPARE(righe[0][1], QString());
}

void TestRegistro::nomeBambino_data()
{
    QTest::addColumn<QString>("nome");
    // Null when refused.
    QTest::addColumn<QString>("tenuto");

    const QString a40 = QString(40, u'a');
    QTest::newRow("accent") << QStringLiteral("Nicolò") << QStringLiteral("Nicolò");
    QTest::newRow("decomposed accent made whole")
        << QStringLiteral("Nicolo\u0300") << QStringLiteral("Nicolò");
    QTest::newRow("apostrophe") << QStringLiteral("D'Amico") << QStringLiteral("D'Amico");
    QTest::newRow("spaces at the ends go")
        << QStringLiteral("  Anna Maria ") << QStringLiteral("Anna Maria");
    QTest::newRow("40 characters") << a40 << a40;
    QTest::newRow("40 characters and spaces at the ends")
        << QStringLiteral("  ") + a40 + QStringLiteral(" ") << a40;
    QTest::newRow("41 characters") << a40 + u'b' << QString();
    // The 80 code units typed become 40 once the accents are joined, so the limit is applied to
    // the composed name.
    QTest::newRow("40 accents written decomposed")
        << QStringLiteral("e\u0300").repeated(40) << QStringLiteral("è").repeated(40);
    QTest::newRow("41 accents written decomposed")
        << QStringLiteral("e\u0300").repeated(41) << QString();
    // Each of these takes two UTF-16 units, 80 in all. They are accepted because the limit counts
    // characters, not units.
    QTest::newRow("40 characters beyond the first plane")
        << QStringLiteral("🦊").repeated(40) << QStringLiteral("🦊").repeated(40);
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only spaces") << QStringLiteral("     ") << QString();
    // These count as spaces like the ordinary one, so nothing is left of the name once the ends
    // are trimmed.
    QTest::newRow("only wide and no-break spaces")
        << QStringLiteral("\u00a0\u2003\u3000") << QString();
    QTest::newRow("new line") << QStringLiteral("Ana\nBea") << QString();
    QTest::newRow("tab") << QStringLiteral("Ana\tBea") << QString();
    // Refused and not trimmed, although Qt counts it as white space: the search for control
    // characters has to consider the name as typed, before its ends are cut.
    QTest::newRow("carriage return at the end") << QStringLiteral("Ana\r") << QString();
    // The length is given because the text would otherwise end at the NUL, and the row would test
    // the valid name "Ana".
    QTest::newRow("NUL") << QString::fromUtf16(u"Ana\0Bea", 7) << QString();
    QTest::newRow("escape") << QStringLiteral("Ana\x1b[31m") << QString();
    QTest::newRow("DEL") << QStringLiteral("Ana\x7f") << QString();
    QTest::newRow("C1 control") << QStringLiteral("Ana\u0085") << QString();
    // Invisible characters pasted with a name: two names that look the same on every screen
    // and report would be two children, and a direction override turns a name round.
    QTest::newRow("zero-width space") << QStringLiteral("Nicolò\u200b") << QString();
    QTest::newRow("byte order mark") << QStringLiteral("\ufeffNicolò") << QString();
    QTest::newRow("right-to-left override") << QStringLiteral("Ana\u202eocin") << QString();
}

void TestRegistro::nomeBambino()
{
    QFETCH(QString, nome);
    QFETCH(QString, tenuto);
    QString motivo;
    const std::optional<QString> esito = NomeBambino(nome, &motivo);
    // The table marks a refusal with a null string, so the test is isNull(). A refusal must come
    // with its reason, and an accepted name is compared with the form to be kept, not with what
    // was typed.
    if (tenuto.isNull()) {
        QVERIFY2(!esito, qPrintable(esito.value_or(QString())));
        QVERIFY(!motivo.isEmpty());
    } else {
        QVERIFY2(esito, qPrintable(motivo));
        QCOMPARE(*esito, tenuto);
    }
}

void TestRegistro::nomiNelRegistro_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("tenuto");
    QTest::newRow("accent") << QStringLiteral("Nicolò") << QStringLiteral("Nicolò");
    QTest::newRow("decomposed accent")
        << QStringLiteral("Nicolo\u0300") << QStringLiteral("Nicolò");
    QTest::newRow("apostrophe") << QStringLiteral("D'Amico") << QStringLiteral("D'Amico");
    QTest::newRow("quotes") << QStringLiteral("Zoë \"la piccola\"")
                            << QStringLiteral("Zoë \"la piccola\"");
    QTest::newRow("statement") << QStringLiteral(" Ana'); DROP TABLE bambini; --")
                               << QStringLiteral("Ana'); DROP TABLE bambini; --");
    QTest::newRow("Chinese") << QStringLiteral("李小龙") << QStringLiteral("李小龙");
    QTest::newRow("emoji") << QStringLiteral("Bea 🦋") << QStringLiteral("Bea 🦋");
}

void TestRegistro::nomiNelRegistro()
{
    QFETCH(QString, nome);
    QFETCH(QString, tenuto);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    {
        Registro registro({file, {}, 0});
        QCOMPARE(registro.aggiungiBambino(nome), QString());
        QCOMPARE(registro.aggiungiBambino(QStringLiteral("Luca")), QString());
    }
    // Read back by another opening of the file.
    Registro registro({file, {}, 0});
    const QList<Bambino> classe = registro.bambini();
    QCOMPARE(classe.size(), 2);
    // Found by the name in the form kept, so the test does not rest on the order of the class: the
    // statement typed with a space in front must be found without it.
    const auto trovato = std::find_if(classe.begin(), classe.end(),
                                      [&](const Bambino &b) { return b.nome == tenuto; });
    QVERIFY(trovato != classe.end());
    QVERIFY(!trovato->id.isNull());
    QVERIFY(FigureBambini().contains(trovato->figura));
    Risposta r = UnaRisposta(1);
    r.bambino = trovato->id;
    registro.tieni(r);
    registro.tieni(r); // the same id twice is one answer
    const QList<QStringList> righe = Righe(registro);
    QCOMPARE(righe.size(), 1);
    // The answer holds only the child's id, and the export turns it into the name.
    QCOMPARE(righe[0][1], tenuto);
    // Counted once more after the writes: a name run as a statement would have taken the table of
    // children with it.
    QCOMPARE(registro.bambini().size(), 2);
}

void TestRegistro::nomiDoppi_data()
{
    QTest::addColumn<QString>("secondo");
    QTest::addColumn<bool>("accolto");
    QTest::newRow("same") << QStringLiteral("Nicolò") << false;
    QTest::newRow("small letters") << QStringLiteral("nicolò") << false;
    QTest::newRow("capitals") << QStringLiteral("NICOLÒ") << false;
    // Two names clash when they are equal after joining accents, trimming and ignoring case: this
    // one becomes NICOLÒ and then nicolò. The accent itself still counts, so "Nicolo" in the last
    // row is another child.
    QTest::newRow("decomposed, capitals") << QStringLiteral("NICOLO\u0300") << false;
    QTest::newRow("spaces at the ends") << QStringLiteral("  nicolò ") << false;
    QTest::newRow("another name") << QStringLiteral("Nicola") << true;
    QTest::newRow("without the accent") << QStringLiteral("Nicolo") << true;
}

void TestRegistro::nomiDoppi()
{
    QFETCH(QString, secondo);
    QFETCH(bool, accolto);
    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    QCOMPARE(registro.aggiungiBambino(QStringLiteral("Nicolò")), QString());
    const QString esito = registro.aggiungiBambino(secondo);
    QCOMPARE(esito.isEmpty(), accolto);
    QCOMPARE(registro.bambini().size(), accolto ? 2 : 1);
}

void TestRegistro::figure()
{
    const QStringList &figure = FigureBambini();
    // No two children share a picture, so the length of this list is also the largest class the
    // registro can hold.
    QVERIFY(figure.size() >= 40);
    QCOMPARE(QSet<QString>(figure.begin(), figure.end()).size(), figure.size());
    for (const QString &f : figure) {
        // One picture: one emoji, no letters, digits or spaces around it.
        QVERIFY2(!f.isEmpty() && f.toUcs4().size() <= 2, qPrintable(f));
        // Letters, digits and ordinary punctuation of European scripts lie below this value. Only
        // the first code point is judged; a second one may be a variation selector, which is why
        // the length check allows two.
        QVERIFY2(f.toUcs4()[0] > 0x2000, qPrintable(f));
        QVERIFY2(!f.contains(u' '), qPrintable(f));
    }

    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    // A picture asked for is given; asked for again, refused; one not in the list, refused.
    QCOMPARE(registro.aggiungiBambino(QStringLiteral("Primo"), figure.last()), QString());
    QVERIFY(!registro.aggiungiBambino(QStringLiteral("Secondo"), figure.last()).isEmpty());
    QVERIFY(!registro.aggiungiBambino(QStringLiteral("Terzo"), QStringLiteral("A")).isEmpty());
    // The others chosen by the registro, until none is left.
    for (qsizetype i = 1; i < figure.size(); ++i)
        QCOMPARE(registro.aggiungiBambino(QStringLiteral("Bambino %1").arg(i)), QString());
    // Primo and the loop together make one child for each picture: with a list of 40, 1 + 39. This
    // also shows that the two refused children used up no picture, or the loop would have failed
    // earlier.
    QVERIFY(!registro.aggiungiBambino(QStringLiteral("Uno di troppo")).isEmpty());
    const QList<Bambino> classe = registro.bambini();
    QCOMPARE(classe.size(), figure.size());
    QSet<QString> date;
    for (const Bambino &b : classe) {
        QVERIFY(figure.contains(b.figura));
        date.insert(b.figura);
    }
    QCOMPARE(date.size(), figure.size());
}

void TestRegistro::rimuovereToglieLeRisposte()
{
    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    QCOMPARE(registro.aggiungiBambino(QStringLiteral("D'Amico")), QString());
    QCOMPARE(registro.aggiungiBambino(QStringLiteral("Bea")), QString());
    // Three answers for each of two children and one of nobody's make the 7 rows expected below.
    // Nobody's answer is there to show that a removal leaves it alone.
    for (const Bambino &b : registro.bambini()) {
        for (int i = 0; i < 3; ++i) {
            Risposta r = UnaRisposta(i);
            r.bambino = b.id;
            registro.tieni(r);
        }
    }
    registro.tieni(UnaRisposta(9));
    QCOMPARE(Righe(registro).size(), 7);
    QCOMPARE(registro.rimuoviBambino(QStringLiteral("d'amico")), QString());
    // The child is already gone, and removing a name that is not in the class must be reported,
    // not passed over in silence.
    QVERIFY(!registro.rimuoviBambino(QStringLiteral("D'Amico")).isEmpty());
    const QList<Bambino> classe = registro.bambini();
    QCOMPARE(classe.size(), 1);
    QCOMPARE(classe[0].nome, QStringLiteral("Bea"));
    QCOMPARE(classe[0].risposte, 3);
    const QList<QStringList> righe = Righe(registro);
    // 7 less D'Amico's 3 leaves Bea's 3 and nobody's 1. The count matters: answers merely cut off
    // from their child would still be exported, without a name, and would pass the check on names
    // alone.
    QCOMPARE(righe.size(), 4);
    for (const QStringList &r : righe)
        QVERIFY(r[1] != QLatin1String("D'Amico"));
}

void TestRegistro::rinomina_data()
{
    QTest::addColumn<QString>("chi");
    QTest::addColumn<QString>("nuovo");
    // The class afterwards ("name picture answers"); empty when the rename is refused.
    QTest::addColumn<QStringList>("dopo");

    const QString f0 = FigureBambini().at(0), f1 = FigureBambini().at(1),
                  f2 = FigureBambini().at(2);
    // Builds the expected result for FaiTreBambini(): pictures and counts stay with the child
    // while the name changes, which is what a rename must preserve.
    const auto classe = [&](const QString &anna, const QString &nicolo = QStringLiteral("Nicolò")) {
        QStringList c = {anna + u' ' + f0 + QStringLiteral(" 2"),
                         QStringLiteral("Luca ") + f1 + QStringLiteral(" 1"),
                         nicolo + u' ' + f2 + QStringLiteral(" 0")};
        // Mirrors the order in which the registro lists the class. A plain comparison puts small
        // letters after capitals, so "anna" would come after "Nicolò"; folding the case keeps it
        // first.
        std::sort(c.begin(), c.end(), [](const QString &a, const QString &b) {
            return a.toCaseFolded() < b.toCaseFolded();
        });
        return c;
    };
    QTest::newRow("a free name") << "Anna"
                                 << "Bea" << classe(QStringLiteral("Bea"));
    QTest::newRow("the child found whatever the case") << "ANNA"
                                                       << "Bea" << classe(QStringLiteral("Bea"));
    // The search for a clash must leave out the child being renamed, or changing the case of one's
    // own name would be refused as a duplicate.
    QTest::newRow("own name in small letters") << "Anna"
                                               << "anna" << classe(QStringLiteral("anna"));
    QTest::newRow("own name, capitals and a decomposed accent")
        << "Nicolò"
        << "NICOLO\u0300" << classe(QStringLiteral("Anna"), QStringLiteral("NICOLÒ"));
    QTest::newRow("own name as it is") << "Anna"
                                       << "Anna" << classe(QStringLiteral("Anna"));
    QTest::newRow("spaces at the ends go") << "Anna"
                                           << "  Anna Maria " << classe("Anna Maria");
    QTest::newRow("a statement is a name")
        << "Anna"
        << "Ana'); DROP TABLE bambini; --" << classe("Ana'); DROP TABLE bambini; --");
    QTest::newRow("another child's name") << "Anna"
                                          << "Luca" << QStringList();
    QTest::newRow("another child's name in capitals") << "Anna"
                                                      << "LUCA" << QStringList();
    QTest::newRow("another child's name, decomposed accent") << "Anna"
                                                             << "nicolo\u0300" << QStringList();
    QTest::newRow("a child not in the class") << "Zeno"
                                              << "Bea" << QStringList();
    QTest::newRow("empty") << "Anna"
                           << "" << QStringList();
    QTest::newRow("only spaces") << "Anna"
                                 << "   " << QStringList();
    QTest::newRow("41 characters") << "Anna" << QString(41, u'a') << QStringList();
    QTest::newRow("a new line") << "Anna"
                                << "Anna\nBea" << QStringList();
    QTest::newRow("an invisible mark") << "Anna"
                                       << "Bea\u200b" << QStringList();
}

void TestRegistro::rinomina()
{
    QFETCH(QString, chi);
    QFETCH(QString, nuovo);
    QFETCH(QStringList, dopo);
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    QStringList prima;
    {
        Registro registro({file, {}, 0});
        const TreBambini classe = FaiTreBambini(registro);
        QCOMPARE(classe.id.size(), 3);
        prima = Descrizione(registro);
        const QString esito = registro.rinominaBambino(chi, nuovo);
        // An empty expected list marks a refusal: it must give a proper error and leave the class
        // exactly as it was.
        if (dopo.isEmpty()) {
            QVERIFY2(ErroreComeGliAltri(esito), qPrintable(esito));
            QCOMPARE(Descrizione(registro), prima);
            return;
        }
        QCOMPARE(esito, QString());
        // The same child: the same id, picture and answers, under the new name.
        QCOMPARE(registro.bambini().size(), 3);
        // The ids were recorded before the rename, so a child removed and added again under the
        // new name would be caught here.
        for (const Bambino &b : registro.bambini())
            QVERIFY(classe.id.values().contains(b.id));
    }
    // Kept in the file.
    Registro registro({file, {}, 0});
    // Read through a second registro, opened after the first has closed, so the new name must come
    // from the file and not from memory.
    QCOMPARE(Descrizione(registro), dopo);
    // The new name is taken in any letters, and the old one, when it was another, is free.
    QVERIFY(!registro.aggiungiBambino(nuovo.toUpper()).isEmpty());
    // Both names are valid at this point, since the refused rows have already returned, so the
    // results may be dereferenced. From "Anna" to "anna" the old name is still taken and the check
    // is passed over; from "Anna" to "Bea" it must be free again.
    if (NomeBambino(chi)->toCaseFolded() != NomeBambino(nuovo)->toCaseFolded())
        QCOMPARE(registro.aggiungiBambino(chi), QString());
}

void TestRegistro::cambiaFigura_data()
{
    QTest::addColumn<QString>("chi");
    QTest::addColumn<QString>("figura");
    // Anna's picture afterwards; empty when the change is refused.
    QTest::addColumn<QString>("diAnna");

    const QStringList &f = FigureBambini();
    QTest::newRow("a free picture") << "Anna" << f.at(5) << f.at(5);
    QTest::newRow("the last of the list") << "Anna" << f.last() << f.last();
    QTest::newRow("the child found whatever the case") << "anna" << f.at(5) << f.at(5);
    // Asking for the picture one already has succeeds: it is taken, but by the same child.
    QTest::newRow("own picture again") << "Anna" << f.at(0) << f.at(0);
    QTest::newRow("another child's picture") << "Anna" << f.at(1) << QString();
    QTest::newRow("not one of the pictures") << "Anna"
                                             << "A" << QString();
    QTest::newRow("no picture") << "Anna"
                                << "" << QString();
    // Both halves are in the list, but the two together are not an entry of it; the match must be
    // on the whole text. The same goes for the picture followed by a space.
    QTest::newRow("two pictures together") << "Anna" << f.at(5) + f.at(6) << QString();
    QTest::newRow("a picture with a space") << "Anna" << f.at(5) + u' ' << QString();
    QTest::newRow("a child not in the class") << "Zeno" << f.at(5) << QString();
}

void TestRegistro::cambiaFigura()
{
    QFETCH(QString, chi);
    QFETCH(QString, figura);
    QFETCH(QString, diAnna);
    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    QCOMPARE(FaiTreBambini(registro).id.size(), 3);
    const QStringList prima = Descrizione(registro);
    const QString esito = registro.cambiaFigura(chi, figura);
    if (diAnna.isEmpty()) {
        QVERIFY2(ErroreComeGliAltri(esito), qPrintable(esito));
        QCOMPARE(Descrizione(registro), prima);
        return;
    }
    QCOMPARE(esito, QString());
    QStringList atteso = prima;
    atteso[0] = QStringLiteral("Anna %1 2").arg(diAnna);
    QCOMPARE(Descrizione(registro), atteso);
    // The old picture is free again for another child.
    if (diAnna != FigureBambini().at(0)) {
        // Luca takes the picture Anna gave up, and a new child is refused the one she now has.
        // When she kept her own, nothing was freed and this part does not apply.
        QCOMPARE(registro.cambiaFigura(QStringLiteral("Luca"), FigureBambini().at(0)), QString());
        QVERIFY(!registro.aggiungiBambino(QStringLiteral("Zeno"), diAnna).isEmpty());
    }
}

void TestRegistro::cancellaRisposte()
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    Registro registro({file, {}, 0});
    const TreBambini classe = FaiTreBambini(registro);
    QCOMPARE(classe.id.size(), 3);
    const QString anna = classe.id.value(QStringLiteral("Anna")).toString(QUuid::WithoutBraces);
    const QStringList prima = Descrizione(registro);

    QVERIFY(ErroreComeGliAltri(registro.cancellaRisposte(QStringLiteral("Zeno"))));
    // An empty name is an error. It must not be read as every child, nor as nobody, whose answers
    // would then be deleted.
    QVERIFY(ErroreComeGliAltri(registro.cancellaRisposte(QString())));
    QCOMPARE(Descrizione(registro), prima);

    QCOMPARE(registro.cancellaRisposte(QStringLiteral("ANNA")), QString());
    // Anna stays, with her picture and none of her answers; the others keep theirs, and so do
    // the answers of nobody.
    QStringList atteso = prima;
    atteso[0].replace(QStringLiteral(" 2"), QStringLiteral(" 0"));
    QCOMPARE(Descrizione(registro), atteso);
    QStringList chi;
    for (const QStringList &riga : Righe(registro))
        chi << riga[1];
    // Of the four answers, Anna's two are gone, leaving Luca's and nobody's, the latter with an
    // empty name. The extra parentheses keep the macro from taking the comma in the braces as one
    // between its own arguments.
    QCOMPARE(chi, (QStringList{QStringLiteral("Luca"), QString()}));
    {
        // The file is examined while the registro still has it open, which WAL mode allows.
        // Opening it read-only makes sure that the look itself changes nothing.
        Connessione c(file, true);
        QCOMPARE(
            c.valore(QStringLiteral("SELECT count(*) FROM eventi WHERE bambino = '%1'").arg(anna)),
            QStringLiteral("0"));
        QCOMPARE(c.valore(QStringLiteral("SELECT count(*) FROM risposte")), QStringLiteral("2"));
    }
    // Nothing left to clear is no fault, and she plays on.
    QCOMPARE(registro.cancellaRisposte(QStringLiteral("Anna")), QString());
    Risposta r = UnaRisposta(7);
    r.bambino = classe.id.value(QStringLiteral("Anna"));
    registro.tieni(r);
    // One answer after the clearing gives a count of 1, not 3: the old ones do not come back with
    // the new one, and the picture is unchanged.
    QCOMPARE(Descrizione(registro).at(0), QStringLiteral("Anna %1 1").arg(FigureBambini().at(0)));
}

void TestRegistro::risposte_data()
{
    // Milliseconds after the first answer; -1 for every answer (0 in the filter).
    QTest::addColumn<qint64>("dopo");
    QTest::addColumn<QString>("chi");
    // The answers read, by their question, in order.
    QTest::addColumn<QStringList>("lette");

    QTest::newRow("every answer, those of nobody too")
        << qint64(-1) << "" << QStringList{"a1", "n1", "l1", "a2", "a3", "n2"};
    QTest::newRow("from the first answer's moment")
        << qint64(0) << "" << QStringList{"a1", "n1", "l1", "a2", "a3", "n2"};
    QTest::newRow("from an answer's moment, to the millisecond")
        << qint64(60000) << "" << QStringList{"a2", "a3", "n2"};
    // The lower bound is inclusive: from 60000 ms both a2 and a3 are read, and one millisecond
    // later only n2, at 120000, is left.
    QTest::newRow("one millisecond later") << qint64(60001) << "" << QStringList{"n2"};
    QTest::newRow("one child") << qint64(-1) << "Anna" << QStringList{"a1", "a2", "a3"};
    QTest::newRow("one child from a moment") << qint64(1) << "Anna" << QStringList{"a2", "a3"};
    QTest::newRow("another child") << qint64(-1) << "Luca" << QStringList{"l1"};
    QTest::newRow("a child with no answers") << qint64(-1) << "Nicolò" << QStringList();
    QTest::newRow("a child not in the class") << qint64(-1) << "Zeno" << QStringList();
    QTest::newRow("after every answer") << qint64(3600000) << "" << QStringList();
}

void TestRegistro::risposte()
{
    QFETCH(qint64, dopo);
    QFETCH(QString, chi);
    QFETCH(QStringList, lette);
    QTemporaryDir cartella;
    Registro registro({cartella.filePath(NomeFile), {}, 0});
    for (const QString &nome :
         {QStringLiteral("Anna"), QStringLiteral("Luca"), QStringLiteral("Nicolò")})
        QCOMPARE(registro.aggiungiBambino(nome), QString());
    QMap<QString, QUuid> id;
    for (const Bambino &b : registro.bambini())
        id.insert(b.nome, b.id);
    // Zeno gets an id the registro has never seen. Left out of the map he would have a null one,
    // which in the filter means no choice of child, and the row would read all six answers.
    id.insert(QStringLiteral("Zeno"), QUuid::createUuid());

    // A morning in Rome, kept in another order than it happened; a2 and a3 share their moment.
    const QDateTime primo(QDate(2026, 3, 2), QTime(9, 0, 0, 250), QTimeZone(3600));
    const QUuid sessione = QUuid::createUuid();
    QMap<QString, Risposta> date;
    // The last column is milliseconds after the first answer. Reading must sort by it, giving a1,
    // n1, l1, a2, a3, n2; a2 and a3 are level at 60000 and are expected in the order they were
    // kept.
    for (const auto &[domanda, bambino, ms] : {std::tuple{"a2", "Anna", 60000},
                                               {"n2", "", 120000},
                                               {"a1", "Anna", 0},
                                               {"l1", "Luca", 2000},
                                               {"a3", "Anna", 60000},
                                               {"n1", "", 1000}}) {
        Risposta r = UnaRisposta(ms);
        r.momento = primo.addMSecs(ms);
        r.bambino = id.value(QString::fromUtf8(bambino));
        r.sessione = sessione;
        r.domanda = QString::fromUtf8(domanda);
        r.tipo = QStringLiteral("somma");
        r.rispostaData = QStringLiteral("«%1»").arg(ms);
        // Of the six offsets only 1000 is not a multiple of 2000, so n1 is the one wrong answer
        // and the column is tested with both values.
        r.giusta = ms % 2000 == 0;
        registro.tieni(r);
        date.insert(r.domanda, r);
    }

    // The bound is an absolute time in milliseconds, with 0 for no bound. An empty name is not in
    // the map and gives a null id, which leaves the child open.
    const FiltroRisposte filtro{dopo < 0 ? 0 : primo.toMSecsSinceEpoch() + dopo, id.value(chi)};
    // Whatever the list held is gone.
    QList<RigaRegistro> righe(1);
    QCOMPARE(registro.risposte(filtro, &righe), QString());
    QStringList domande;
    for (const RigaRegistro &r : std::as_const(righe)) {
        domande << r.domanda;
        // Every column as it was given.
        const Risposta &data = date[r.domanda];
        QCOMPARE(r.bambino, data.bambino);
        QCOMPARE(r.sessione, data.sessione);
        // The text of the moment and the instant are checked separately: the first keeps the
        // offset but no fraction of a second, while the second keeps the millisecond that the
        // filter compares.
        QCOMPARE(r.momento, MomentoIso(data.momento));
        QCOMPARE(r.istante, data.momento.toMSecsSinceEpoch());
        QCOMPARE(r.schermata, data.schermata);
        QCOMPARE(r.tipo, data.tipo);
        QCOMPARE(r.rispostaAttesa, data.rispostaAttesa);
        QCOMPARE(r.rispostaData, data.rispostaData);
        QCOMPARE(r.giusta, data.giusta);
        QCOMPARE(r.millisecondi, data.millisecondi);
    }
    QCOMPARE(domande, lette);
    // The first answer was given at 250 ms past the second; the text drops that fraction and shows
    // the offset of one hour.
    if (!righe.isEmpty() && righe[0].domanda == u"a1")
        QCOMPARE(righe[0].momento, QStringLiteral("2026-03-02T09:00:00+01:00"));
}

void TestRegistro::chiusuraScriveTutto()
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    {
        Registro registro({file, {}, 0});
        // No svuota() follows: the registro is destroyed with answers possibly still waiting, and
        // its destructor alone must see that all 500 reach the file.
        for (int i = 0; i < 500; ++i)
            registro.tieni(UnaRisposta(i));
    }
    Registro registro({file, {}, 0});
    QCOMPARE(Righe(registro).size(), 500);
}

void TestRegistro::dueRegistriInsieme()
{
    // Two programs' registri on one new file, both writing from threads of their own.
    QTemporaryDir cartella;
    const QString file = cartella.filePath(NomeFile);
    const int quante = 400;
    Registro primo({file, {}, 0});
    Registro secondo({file, {}, 0});
    // Each thread uses its own registro, so what they contend for is the file. The flush at 0, 20,
    // 40 and so on up to 380 splits the 400 answers into many small writes, which gives the two
    // more occasions to meet.
    const auto scrivi = [quante](Registro *registro, QString tipo) {
        for (int i = 0; i < quante; ++i) {
            registro->tieni(UnaRisposta(i, tipo));
            if (i % 20 == 0)
                registro->svuota();
        }
        registro->svuota();
    };
    std::thread a(scrivi, &primo, QStringLiteral("primo"));
    std::thread b(scrivi, &secondo, QStringLiteral("secondo"));
    a.join();
    b.join();
    for (Registro *registro : {&primo, &secondo}) {
        const Registro::Condizione condizione = registro->condizione();
        // Finding the file locked by the other must lead to waiting, not to a lost answer or a
        // warning.
        QCOMPARE(condizione.perse, 0);
        QVERIFY2(condizione.avvisi.isEmpty(), qPrintable(condizione.avvisi.join(u'\n')));
    }
    QSet<QString> domande;
    for (const QStringList &riga : Righe(primo))
        domande.insert(riga[5]);
    // The questions run from "primo n. 0" to "secondo n. 399", 800 different texts, so one missing
    // answer lowers the count. The second registro then has to see exactly 800 rows, its
    // neighbour's included, which rules out duplicates.
    QCOMPARE(domande.size(), 2 * quante);
    QCOMPARE(Righe(secondo).size(), 2 * quante);
}

void TestRegistro::solaLettura_data()
{
    QTest::addColumn<bool>("conFile");
    QTest::newRow("read-only home, no registro yet") << false;
    QTest::newRow("registro on a read-only disk") << true;
}

void TestRegistro::solaLettura()
{
    QFETCH(bool, conFile);
    // Root ignores permissions, and the owner may give his file its permissions back: only a
    // read-only mount refuses the registro for real.
    if (!MontaggiPossibili())
        QSKIP("no mount namespace here: no way to make a folder read-only");
    QTemporaryDir casa;
    const QString dati = casa.filePath(QStringLiteral("dati"));
    // Only the folder to be mounted is made. The one for the registro is left out, so without a
    // file the writer meets a place where it cannot even make that folder.
    QVERIFY(QDir().mkpath(dati));
    const QString file = dati + QStringLiteral("/trilvano/") + NomeFile;
    if (conFile)
        FileConRisposte(file, 3);
    const QByteArray prima = Contenuto(file);
    const QString d = Virgolette(dati);
    // The folder mounted over itself, read-only.
    const QString chiudi =
        QStringLiteral("mount --bind %1 %1 && mount -o remount,bind,ro %1").arg(d);
    // The writer is asked for 5 answers. The mount exists only in its namespace, so this process
    // sees the same folder writable afterwards and can open the registro in it.
    const Scrittura s = Scrivi({file, QStringLiteral("5")}, chiudi, QStringLiteral("true"));
    QVERIFY2(s.uscita == 0 && s.finita, qPrintable(Mostra(s)));
    // All 5 must be counted lost, both one by one and in the total, and none reported as written.
    QVERIFY2(s.perse == 5 && s.perseViste == 5 && s.scritte == 0, qPrintable(Mostra(s)));
    QVERIFY2(!s.avvisi.isEmpty(), qPrintable(Mostra(s)));
    // A healthy file that cannot be written is not called damaged: a teacher would look for a
    // fault that is not there.
    QVERIFY2(!s.avvisi.join(u' ').contains(QLatin1String("danneggiat")), qPrintable(Mostra(s)));
    // Nothing made, nothing changed, nothing set aside.
    QCOMPARE(Contenuto(file), prima);
    // Without a file the folder is missing too, which reads as nothing beside it.
    QCOMPARE(Accanto(QFileInfo(file).path()), QStringList());
    if (conFile) {
        Registro registro({file, {}, 0});
        QCOMPARE(Righe(registro).size(), 3);
    }
}

void TestRegistro::discoPieno_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("full before the start") << QStringLiteral("pieno");
    QTest::newRow("filled while playing") << QStringLiteral("riempito");
    QTest::newRow("space back while playing") << QStringLiteral("liberato");
}

void TestRegistro::discoPieno()
{
    QFETCH(QString, caso);
    const bool montaggi = MontaggiPossibili();
    if (!montaggi && ::geteuid() == 0)
        QSKIP("root without a mount namespace: no small file system to fill");
    if (!montaggi && caso == QLatin1String("liberato"))
        QSKIP("no mount namespace here: no file system of our own to fill and empty again");
    QTemporaryDir casa;
    const QString dati = casa.filePath(QStringLiteral("dati"));
    const QString copia = casa.filePath(QStringLiteral("copia"));
    QVERIFY(QDir().mkpath(dati));
    QVERIFY(QDir().mkpath(copia));
    const QString file = dati + QStringLiteral("/trilvano/") + NomeFile;
    const QString riempi = dati + QStringLiteral("/riempi");
    // 300 answers with --lunghezza 1000 come to about 300000, above both the 256k of the tmpfs
    // (262144 bytes) and the limit of 200000 used without one, so the room runs out part way and
    // some answers are kept before it does.
    const int quante = caso == QLatin1String("riempito") ? 300 : 40;
    QStringList argomenti{file, QString::number(quante)};
    if (caso == QLatin1String("riempito"))
        argomenti << QStringLiteral("--lunghezza") << QStringLiteral("1000");
    // The path of the filler goes to the writer itself because the room must come back while it is
    // running; the shell commands can act only before and after it.
    if (caso == QLatin1String("liberato"))
        argomenti << QStringLiteral("--libera") << riempi << QStringLiteral("--dopo")
                  << QStringLiteral("10");

    // A small tmpfs of its own, filled up first unless it fills while playing; the folder is
    // copied out before the tmpfs goes with its namespace. Without mount namespaces (an
    // ordinary user in a container): a limit on the size of every file the writer makes.
    const QString d = Virgolette(dati);
    // `prima` needs a command that succeeds even when there is nothing to prepare, because
    // Scrivi() joins it to the writer with &&.
    QString prima = QStringLiteral("true"), davanti;
    // The "/." copies what is in the folder, hidden files included, into one that already exists.
    // The copy lies outside the mount, so it is still there when the tmpfs is gone.
    const QString dopo = QStringLiteral("cp -a %1/. %2").arg(d, Virgolette(copia));
    if (montaggi) {
        prima = QStringLiteral("mount -t tmpfs -o size=%1,mode=0755 tmpfs %2")
                    .arg(caso == QLatin1String("riempito")   ? QStringLiteral("256k")
                         : caso == QLatin1String("liberato") ? QStringLiteral("1m")
                                                             : QStringLiteral("128k"),
                         d);
        // dd runs until no room is left and so ends with an error; "|| true" keeps that from
        // stopping the chain. The braces limit this to dd, so a failed mount still prevents the
        // writer from running on the ordinary disk.
        if (caso != QLatin1String("riempito"))
            prima += QStringLiteral(" && { dd if=/dev/zero of=%1 bs=4096 2>/dev/null || true; }")
                         .arg(Virgolette(riempi));
    } else {
        // With 0 no file can grow at all, which stands for a disk full from the start; 200000 lets
        // the registro begin and then stops it. The limit is put on the writer alone, so the copy
        // made afterwards is not affected.
        davanti = QStringLiteral("prlimit --fsize=%1")
                      .arg(caso == QLatin1String("riempito") ? 200000 : 0);
    }
    const Scrittura s = Scrivi(argomenti, prima, dopo, davanti);
    QVERIFY2(s.uscita == 0 && s.finita, qPrintable(Mostra(s)));
    // Every answer is either kept or counted lost, and the loss is said.
    QVERIFY2(s.scritte + s.perse == quante && s.perseViste == s.perse, qPrintable(Mostra(s)));
    // A run without losses fails as well: it would mean that the disk was never full and the case
    // was not tried.
    QVERIFY2(s.perse > 0 && !s.avvisi.isEmpty(), qPrintable(Mostra(s)));
    if (caso == QLatin1String("pieno")) {
        QVERIFY2(s.scritte == 0, qPrintable(Mostra(s)));
    } else {
        // A registro that could not make its file at the first answer tries again at the
        // next, and keeps the answers once there is room.
        QVERIFY2(s.scritte > 0, qPrintable(Mostra(s)));
    }

    // What was kept is whole, holds every answer the writer saw written, and nothing more.
    const QString tenuto = copia + QStringLiteral("/trilvano/") + NomeFile;
    QCOMPARE(Accanto(QFileInfo(tenuto).path()), QStringList());
    // With nothing written the file may be missing or empty, and both have size 0. There is
    // nothing left to check then, and opening it would make a new one.
    if (s.scritte == 0 && QFileInfo(tenuto).size() == 0)
        return;
    {
        // The scope closes this connection before the registro opens the same file.
        Connessione c(tenuto);
        QCOMPARE(c.valore(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    Registro registro({tenuto, {}, 0});
    // Equal counts work both ways: an answer reported as written is in the file, and one counted
    // lost did not slip in after all.
    QCOMPARE(Righe(registro).size(), s.scritte);
}

// Makes a main() with a QCoreApplication, so no display is needed. The include after it is
// required because a class with Q_OBJECT is declared in a source file, where the code generated by
// moc has to be compiled along with it.
QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
