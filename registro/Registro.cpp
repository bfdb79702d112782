/*
 * Stores children's answers and events in an SQLite file and, when a usable server is configured,
 * passes them on to it. The public calls become tasks for two threads: the writer, with its own
 * connection to the file, and the postman, with a second connection and the link to the server.
 * Without a server, rows go straight into the archive tables. With one, the writer puts them in
 * outbox tables and wakes the postman, which sends them in batches and deletes what the server
 * took. Storing an answer or an event does not wait; a call that returns a result blocks until its
 * task has run.
 */
#include "Registro.h"

#include "Filo.h"
#include "Server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>
#include <QVariant>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The schema of the file, one step per version; a file at version N runs the steps after N.
// Answers that wait for a school's server are kept apart from those of the file's own archive,
// and so is the copy of the server's class, so that changing archive never mixes the two.
const QList<QStringList> &Migrazioni()
{
    // Entry v takes a file from version v to v + 1, so a file already at version 1 does not run
    // the first list again: a change of schema needs a new list, not an edit of an old one. CREATE
    // TABLE ... AS SELECT ... WHERE 0 copies the columns but neither rows nor constraints, which
    // is why the outbox tables get a separate unique index on id; INSERT OR IGNORE relies on it to
    // drop a repeated row.
    static const QList<QStringList> passi = {
        {
            QStringLiteral("CREATE TABLE bambini (id TEXT PRIMARY KEY, nome TEXT NOT NULL, "
                           "chiave TEXT NOT NULL UNIQUE, figura TEXT NOT NULL UNIQUE, "
                           "creato TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE risposte (id TEXT PRIMARY KEY, momento TEXT NOT NULL, "
                           "istante INTEGER NOT NULL, bambino TEXT, sessione TEXT NOT NULL, "
                           "schermata TEXT NOT NULL, tipo TEXT NOT NULL, domanda TEXT NOT NULL, "
                           "risposta_attesa TEXT NOT NULL, risposta_data TEXT NOT NULL, "
                           "giusta INTEGER NOT NULL, millisecondi INTEGER NOT NULL, "
                           "attende INTEGER NOT NULL)"),
            QStringLiteral("CREATE INDEX risposte_per_bambino ON risposte (bambino, istante)"),
            QStringLiteral("CREATE INDEX risposte_per_istante ON risposte (istante)"),
            QStringLiteral("CREATE TABLE eventi (id TEXT PRIMARY KEY, momento TEXT NOT NULL, "
                           "istante INTEGER NOT NULL, bambino TEXT, sessione TEXT NOT NULL, "
                           "schermata TEXT NOT NULL, nome TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE uscita_risposte AS SELECT * FROM risposte WHERE 0"),
            QStringLiteral("CREATE UNIQUE INDEX uscita_risposte_id ON uscita_risposte (id)"),
            QStringLiteral("CREATE TABLE uscita_eventi AS SELECT * FROM eventi WHERE 0"),
            QStringLiteral("CREATE UNIQUE INDEX uscita_eventi_id ON uscita_eventi (id)"),
            QStringLiteral("CREATE TABLE bambini_server (id TEXT PRIMARY KEY, nome TEXT NOT NULL, "
                           "figura TEXT NOT NULL, risposte INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE avvisi (momento TEXT NOT NULL, testo TEXT NOT NULL)"),
        },
    };
    return passi;
}

// Must equal the number of lists in Migrazioni(): migra() reads one list for each version below
// this number, and a larger value would index past the end. A file with a higher number counts as
// belonging to a newer program.
const int VersioneSchema = 1;

// The text form of ids used throughout the file. Rows are found again by comparing this text, so
// writing and deleting must both go through here. A null id gives a null string instead of a uuid
// made of zeros.
QString SenzaGraffe(const QUuid &id)
{
    return id.isNull() ? QString() : id.toString(QUuid::WithoutBraces);
}

// An answer given with no child chosen is stored as SQL NULL, which equals no id, so it is counted
// for no child and a deletion by child does not touch it.
QVariant UuidOppureNull(const QUuid &id)
{
    return id.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(SenzaGraffe(id));
}

// Runs a statement that is already prepared and bound. Callers that pass no `errore` either act on
// the result alone or carry on regardless of it.
bool Esegui(QSqlQuery &q, QString *errore = nullptr)
{
    if (q.exec())
        return true;
    if (errore)
        *errore = q.lastError().text();
    return false;
}

bool Esegui(QSqlDatabase &db, const QString &sql, QString *errore = nullptr)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (errore)
        *errore = q.lastError().text();
    return false;
}

QString Adesso()
{
    return MomentoIso(QDateTime::currentDateTime());
}

// The file's first bytes: empty, or an SQLite database.
bool SembraSqlite(const QString &percorso)
{
    QFile file(percorso);
    if (!file.exists() || file.size() == 0)
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: opening says why
    // The length is given because the signature ends with a zero byte, which a conversion from a
    // plain C string would drop. A file with fewer than 16 bytes yields a shorter read and so does
    // not match.
    static const QByteArray firma("SQLite format 3\0", 16);
    return file.read(16) == firma;
}

QString ServerInutilizzabile()
{
    return QStringLiteral("l'archivio del server non si può usare");
}

QString NonRisponde(const QString &motivo)
{
    return QStringLiteral("il server non risponde (%1)").arg(motivo);
}

QString NonUnaFigura(const QString &figura)
{
    return QStringLiteral("«%1» non è una delle figure").arg(figura);
}

// A statement with its values bound, run; false, with the reason, when it failed.
bool Esegui(QSqlQuery &q, const QString &sql, const QVariantList &valori, QString *errore)
{
    if (!q.prepare(sql)) {
        *errore = q.lastError().text();
        return false;
    }
    // Values are bound by position, so the list must follow the order of the question marks in
    // `sql`.
    for (const QVariant &valore : valori)
        q.addBindValue(valore);
    return Esegui(q, errore);
}

// Ends a transaction: kept when all went well and the disk took it, else undone.
QString Concludi(QSqlDatabase &db, QString errore)
{
    // A COMMIT that fails fills `errore` too, so the ROLLBACK below also runs in that case.
    // Without it the transaction could stay open, and the next BEGIN on this connection would be
    // refused.
    if (errore.isEmpty())
        Esegui(db, QStringLiteral("COMMIT"), &errore);
    if (!errore.isEmpty())
        Esegui(db, QStringLiteral("ROLLBACK"));
    return errore;
}

// In a transaction: the id of the child whose name folds as `nome`'s, or empty with the
// reason in `errore`.
QString IdBambino(QSqlDatabase &db, const QString &nome, QString *errore)
{
    QSqlQuery q(db);
    if (!Esegui(q, QStringLiteral("SELECT id FROM bambini WHERE chiave = ?"), {nome.toCaseFolded()},
                errore))
        return {};
    // `chiave` is unique, so there is one row or none. Finding none is not an SQL error, and the
    // reason has to be set here for the caller to stop.
    if (!q.next()) {
        *errore = NessunBambino(nome);
        return {};
    }
    return q.value(0).toString();
}

// The uuid a text stands for, parsed once for a run of rows that repeat it (the answers of
// one session, of one child).
class UuidDiTesto {
public:
    const QUuid &operator()(const QString &testo)
    {
        // The reference returned is to the member, so it holds until the next call with another
        // text. At the start both members are null, which already is the right answer for an empty
        // text.
        if (testo != testo_) {
            testo_ = testo;
            uuid_ = testo.isEmpty() ? QUuid() : QUuid::fromString(testo);
        }
        return uuid_;
    }

private:
    QString testo_;
    QUuid uuid_;
};

} // namespace

QString MomentoIso(const QDateTime &momento)
{
    // The offset is split after its sign is taken off, so hours and minutes are both positive. For
    // example -12600 seconds becomes 210 minutes, then 3 and 30, written "-03:30". Fractions of a
    // second are not written, which is why the tables also have `istante` in milliseconds.
    const int scarto = momento.offsetFromUtc();
    const int minuti = std::abs(scarto) / 60;
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           (scarto < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minuti / 60, 2, 10, QLatin1Char('0'))
               .arg(minuti % 60, 2, 10, QLatin1Char('0'));
}

// Gives the cleaned form of a name, or nullopt with the reason in `motivo` when the caller passed
// one. Names are looked up by the case-folded form of this result, so the public calls that take a
// name pass it through here before they touch the archive.
std::optional<QString> NomeBambino(const QString &nome, QString *motivo)
{
    const auto rifiuta = [motivo](const QString &perche) -> std::optional<QString> {
        if (motivo)
            *motivo = perche;
        return std::nullopt;
    };
    // The raw text is checked before it is cleaned, because simplified() turns tabs and line
    // breaks into spaces and would hide them. It goes by code points, so that a character made of
    // two UTF-16 units is judged as one.
    for (const char32_t c : nome.toUcs4()) {
        const QChar::Category categoria = QChar::category(c);
        if (categoria == QChar::Other_Control || categoria == QChar::Separator_Line ||
            categoria == QChar::Separator_Paragraph)
            return rifiuta(QStringLiteral("il nome non può contenere caratteri di controllo o "
                                          "andare a capo"));
        // Invisible marks would make two children of one name, or turn it around on screen;
        // the joiner that builds an emoji from two is the one kept.
        if (categoria == QChar::Other_Format && c != 0x200D)
            return rifiuta(QStringLiteral("il nome non può contenere caratteri invisibili"));
    }
    // Form C makes a letter typed with a separate accent equal to the single accented letter, so
    // the same name typed in two ways gives one key. simplified() trims the ends and joins runs of
    // spaces: "  Anna   Maria " becomes "Anna Maria".
    const QString pulito = nome.normalized(QString::NormalizationForm_C).simplified();
    if (pulito.isEmpty())
        return rifiuta(QStringLiteral("il nome è vuoto"));
    // Counted in code points, not UTF-16 units, so a simple emoji counts as one. A name of 40
    // passes and one of 41 is refused.
    if (pulito.toUcs4().size() > 40)
        return rifiuta(QStringLiteral("il nome è più lungo di 40 caratteri"));
    return pulito;
}

// The order matters: a child added without a picture gets the first free one of this list. The
// `figura` column stores these same texts, and both threads read the list, which is built once at
// the first call.
const QStringList &FigureBambini()
{
    // Single code points, drawn by the colour emoji font: animals, fruits, vehicles.
    static const QStringList figure =
        QString::fromUtf8(
            "🐶 🐱 🐭 🐹 🐰 🦊 🐻 🐼 🐨 🐯 🦁 🐮 🐷 🐸 🐵 🐔 🐧 "
            "🐤 "
            "🦆 "
            "🦉 "
            "🐴 🦄 🐝 🦋 🐌 🐞 🐢 🐙 🐠 🐬 🐳 🦒 🐘 🦔 🦓 🦘 🦩 "
            "🐿 "
            "🦜 "
            "🦭 "
            "🍎 🍐 🍊 🍋 🍌 🍉 🍇 🍓 🍒 🍑 🍍 🥝 🥥 🥕 🌽 "
            "🚗 🚕 🚌 🚓 🚑 🚒 🚜 🚲 🛴 🚂 🚀 🚁 ⛵ 🚤 🛸")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return figure;
}

QString FileRegistroPredefinito()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/trilvano/registro.sqlite");
}

// The state behind Registro, shared by its two threads. The functions that use `nomeLocale` run on
// the writer's thread, and those that use `nomeUscita` or `server` on the postman's, because a Qt
// SQL connection may be used only by the thread that made it. Calling one from another thread
// breaks that rule even when it seems to work.
struct Registro::Dentro {
    explicit Dentro(Luogo l) : luogo(std::move(l))
    {
        // Qt keeps connections in one table for the whole process, by name. The number keeps two
        // Registro objects from taking each other's connection; the first one gets the names that
        // end in 1.
        static std::atomic<int> contatore{0};
        const int n = ++contatore;
        nomeLocale = QStringLiteral("trilvano-registro-%1").arg(n);
        nomeUscita = QStringLiteral("trilvano-uscita-%1").arg(n);
        nomeServer = QStringLiteral("trilvano-server-%1").arg(n);
    }

    // Where the archive is: the file, the text that describes the server (empty for none) and how
    // long the destructor may wait for the postman.
    Luogo luogo;
    QString nomeLocale;
    QString nomeUscita;
    QString nomeServer;

    Filo scrittore;
    // Null when there is no usable server; the writer checks it before waking it.
    std::unique_ptr<Filo> postino;

    // Thread of the writer only.
    bool scrivibile = false;
    // Once set, apri() returns at once for the rest of the run, and answers are counted as lost.
    bool piuRecente = false;
    bool aperturaFallitaDetta = false;
    bool perditaDetta = false;
    // Thread of the postman only.
    std::unique_ptr<ArchivioServer> server;
    // Set in the constructor before the writer has work or the postman exists, and not changed
    // afterwards. This is why conServer() can be called from other threads without a lock.
    std::optional<ParametriServer> parametri;
    // In milliseconds since the epoch. It starts at zero, so the first turn that gets through
    // spedisci() finds the class out of date and fetches it.
    qint64 ultimoAggiornamentoClasse = 0;

    // These two are written on one of the object's threads and read on the caller's by
    // condizione(), hence the atomics.
    std::atomic<qint64> perse{0};
    std::atomic<bool> serverRaggiunto{false};
    // Guards `avvisi`, which the constructor and the writer add to while condizione() copies it on
    // the caller's thread.
    std::mutex avvisiMutex;
    QStringList avvisi;

    // True when the server is the archive. It decides which tables the writer fills and which
    // thread carries out a change of the class.
    bool conServer() const { return parametri.has_value(); }

    void avvisa(const QString &testo)
    {
        {
            const std::lock_guard blocco(avvisiMutex);
            avvisi << testo;
        }
        // Names and answers never come here: only what happened to the file.
        std::fprintf(stderr, "trilvano: %s\n", testo.toUtf8().constData());
    }

    // Writer thread. `momento` is the time of this write, which for a notice given before the file
    // was open is later than the event itself. A failure is ignored, as the notice has already
    // been printed and kept in memory.
    void avvisoNelFile(const QString &testo)
    {
        if (!scrivibile)
            return;
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO avvisi (momento, testo) VALUES (?, ?)"));
        q.addBindValue(Adesso());
        q.addBindValue(testo);
        Esegui(q);
    }

    // Writer thread. Opens (or makes) the file and brings its schema up to date.
    void apri()
    {
        // A file that could not be opened (a full disk, a home not yet mounted) is tried again
        // at the next answer, off the GUI thread; one of a newer program is left alone for the
        // whole run.
        if (scrivibile || piuRecente)
            return;
        const QFileInfo info(luogo.file);
        const QString cartella = info.absolutePath();
        if (!QDir().mkpath(cartella)) {
            aperturaFallita(QStringLiteral("non riesco a creare la cartella del registro %1: le "
                                           "risposte non saranno registrate")
                                .arg(cartella));
            return;
        }
        // Children's names are in it: the folder and the file are their owner's alone.
        ::chmod(QFile::encodeName(cartella).constData(), 0700);
        // Two copies of the program starting together: one at a time looks at the file, sets a
        // damaged one aside and makes the new one, so neither sets aside the other's new file. The
        // lock is on the folder, which leaves no file of its own behind.
        const int serratura =
            ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Blocks until another copy of the program has finished its own opening. If the folder
        // could not be opened for reading, the work goes on without the lock.
        if (serratura >= 0)
            ::flock(serratura, LOCK_EX);
        if (!SembraSqlite(luogo.file))
            metteDaParte(QStringLiteral("non è un registro di Trilvano"));
        QString errore;
        // With any result but Pronto the connection is already closed again, so the file can be
        // moved and a later call starts afresh.
        switch (provaAdAprire(&errore)) {
        case Apertura::Pronto:
            scrivibile = true;
            break;
        case Apertura::PiuRecente:
            piuRecente = true;
            avvisa(QStringLiteral("il registro %1 è di una versione più recente del programma: "
                                  "lo lascio com'è e le risposte di questa volta non saranno "
                                  "registrate")
                       .arg(luogo.file));
            break;
        case Apertura::Danneggiato:
            // There is one further try, which creates a new file once the damaged one has been
            // moved. If the move failed, the try meets the same file and ends in the message
            // below.
            metteDaParte(QStringLiteral("è danneggiato"));
            if (provaAdAprire(&errore) == Apertura::Pronto)
                scrivibile = true;
            else
                aperturaFallita(QStringLiteral("non riesco ad aprire il registro %1 (%2): le "
                                               "risposte non saranno registrate")
                                    .arg(luogo.file, errore));
            break;
        case Apertura::Fallita:
            aperturaFallita(QStringLiteral("non riesco ad aprire il registro %1 (%2): le "
                                           "risposte non saranno registrate")
                                .arg(luogo.file, errore));
            break;
        }
        // Closing the descriptor also gives up the lock on the folder. It has to stay held until
        // here, because the file is examined, moved and created while it is held.
        if (serratura >= 0)
            ::close(serratura);
        // What was said before the file could be written is kept for the teacher too.
        if (scrivibile) {
            // avvisoNelFile() does not take this mutex, so calling it under the lock is fine.
            // avvisa() does take it, and calling it here would block the thread on itself.
            const std::lock_guard blocco(avvisiMutex);
            for (const QString &avviso : std::as_const(avvisi))
                avvisoNelFile(avviso);
        }
    }

    // apri() runs again at each answer while the file stays closed, so without the flag the same
    // message would be repeated for every one of them.
    void aperturaFallita(const QString &testo)
    {
        if (!aperturaFallitaDetta)
            avvisa(testo);
        aperturaFallitaDetta = true;
    }

    // What an attempt to open came to. Only Danneggiato lets apri() set the file aside; Fallita
    // leaves it in place to be tried again, and PiuRecente ends the attempts for this run.
    enum class Apertura { Pronto, PiuRecente, Danneggiato, Fallita };

    Apertura provaAdAprire(QString *errore)
    {
        // The file is created empty here, with mode 0600, instead of by SQLite, so that there is
        // no moment when others could open it. SQLite takes an empty file for a new database. The
        // chmod that follows covers a file that was there before.
        if (!QFile::exists(luogo.file)) {
            const int fd = ::open(QFile::encodeName(luogo.file).constData(),
                                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        }
        ::chmod(QFile::encodeName(luogo.file).constData(), 0600);
        const Apertura esito = apriConnessione(errore);
        // Closing is done here, not in apriConnessione(), because the connection can be removed
        // properly only when that function's own handle and query have gone out of scope.
        if (esito != Apertura::Pronto)
            chiudiLocale();
        return esito;
    }

    // Only SQLite's own word that the file is damaged or not a database sets it aside: a file
    // that is busy, unreadable or on a read-only disk is healthy and stays where it is.
    static Apertura Guasto(const QSqlError &errore)
    {
        // SQLite's extended codes carry the primary code in their low byte, and the mask recovers
        // it: 267 & 0xff is 11. The two codes compared are those for a malformed database and for
        // a file that is not one.
        const int codice = errore.nativeErrorCode().toInt() & 0xff;
        return codice == 11 || codice == 26 ? Apertura::Danneggiato : Apertura::Fallita;
    }

    Apertura apriConnessione(QString *errore)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeLocale);
        db.setDatabaseName(luogo.file);
        // Another copy of the program may be writing: wait for it rather than fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            *errore = db.lastError().text();
            return Guasto(db.lastError());
        }
        QSqlQuery q(db);
        // SQLite does not read the file when it opens it, so this first statement is where a
        // damaged or foreign file shows itself. That is why its error goes through Guasto() as
        // well.
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            *errore = q.lastError().text();
            return Guasto(q.lastError());
        }
        // Checked before the journal mode is changed or a step is run, so the contents of a newer
        // program's file are left as they are.
        if (q.value(0).toInt() > VersioneSchema)
            return Apertura::PiuRecente;
        // quick_check gives a single row, "ok", when it finds nothing, and otherwise rows that
        // describe the damage. Looking at the first row is therefore enough.
        if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
            *errore = q.lastError().text();
            return Guasto(q.lastError());
        }
        if (q.value(0).toString() != QLatin1String("ok"))
            return Apertura::Danneggiato;
        // A statement still being read keeps a read transaction open, and the switch to WAL cannot
        // be made inside one.
        q.finish();
        // A killed program loses at most the answer being written; two programs on one file
        // read and write side by side.
        if (!Esegui(db, QStringLiteral("PRAGMA journal_mode=WAL"), errore))
            return Apertura::Fallita;
        // In WAL mode NORMAL syncs the disk at checkpoints instead of at every commit, which suits
        // answers written one by one. A power cut can undo the last commits but does not corrupt
        // the file. The result is not checked, since the file works with the default setting too.
        Esegui(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
        // The companions hold parts of the same data, so they get the same mode as the file
        // itself.
        for (const char *parte : {"-wal", "-shm"})
            ::chmod(QFile::encodeName(luogo.file + QLatin1String(parte)).constData(), 0600);
        // A failed migration counts as Fallita, so a file that could not be upgraded is kept in
        // its place.
        if (!migra(db, errore))
            return Apertura::Fallita;
        return Apertura::Pronto;
    }

    // Runs the missing steps and raises the version in one transaction, so a failure or a kill
    // midway leaves the file at its old version with none of the steps applied. The version is
    // read again after BEGIN IMMEDIATE, because another program may have raised it while this one
    // waited for the lock.
    static bool migra(QSqlDatabase &db, QString *errore)
    {
        // One program at a time brings the schema up; the other then finds it done.
        if (!Esegui(db, QStringLiteral("BEGIN IMMEDIATE"), errore))
            return false;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
            *errore = q.lastError().text();
            Esegui(db, QStringLiteral("ROLLBACK"));
            return false;
        }
        const int versione = q.value(0).toInt();
        q.finish();
        const QList<QStringList> &passi = Migrazioni();
        // A new file has version 0, so it runs list 0 and is then marked as version 1. A file
        // already at 1 skips the loop and the marking, and just commits.
        for (int v = versione; v < VersioneSchema; ++v) {
            for (const QString &sql : passi.at(v)) {
                if (!Esegui(db, sql, errore)) {
                    Esegui(db, QStringLiteral("ROLLBACK"));
                    return false;
                }
            }
        }
        if (versione < VersioneSchema &&
            !Esegui(db, QStringLiteral("PRAGMA user_version = %1").arg(VersioneSchema), errore)) {
            Esegui(db, QStringLiteral("ROLLBACK"));
            return false;
        }
        return Esegui(db, QStringLiteral("COMMIT"), errore);
    }

    // The damaged file and its companions get the date in their name, beside it.
    void metteDaParte(const QString &perche)
    {
        const QString data =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        // Two files set aside within the same second get different names: the second ends in "-2",
        // the next in "-3". An earlier damaged file is thus kept.
        QString nuovo = luogo.file + QStringLiteral(".danneggiato-") + data;
        for (int n = 2; QFile::exists(nuovo); ++n)
            nuovo = luogo.file + QStringLiteral(".danneggiato-%1-%2").arg(data).arg(n);
        if (!QFile::rename(luogo.file, nuovo)) {
            avvisa(QStringLiteral("il registro %1 %2 e non riesco a metterlo da parte")
                       .arg(luogo.file, perche));
            return;
        }
        // The -wal file may hold commits that are not yet in the main file, so it has to follow it
        // under the matching name. Left behind, it would also lie beside the new database, to
        // which it does not belong. A companion that does not exist makes the rename fail, which
        // is harmless.
        for (const char *parte : {"-wal", "-shm"})
            QFile::rename(luogo.file + QLatin1String(parte), nuovo + QLatin1String(parte));
        avvisa(QStringLiteral("il registro %1 %2: l'ho messo da parte come %3 e ne comincio uno "
                              "nuovo")
                   .arg(luogo.file, perche, nuovo));
    }

    // Writer thread. The total goes to condizione(), and the destructor writes it into the file if
    // it can. The warning is given once, at the first loss.
    void contaPersa()
    {
        ++perse;
        if (!perditaDetta) {
            perditaDetta = true;
            avvisa(QStringLiteral("da adesso alcune risposte non si possono registrare: le "
                                  "conto, e il bambino gioca lo stesso"));
        }
    }

    void scriviRisposta(const Risposta &r)
    {
        apri();
        if (!scrivibile) {
            contaPersa();
            return;
        }
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        // The same statement serves both tables because the outbox was made with the columns of
        // the archive. OR IGNORE keeps the first copy when an id arrives twice.
        q.prepare(
            QStringLiteral("INSERT OR IGNORE INTO %1 (id, momento, istante, bambino, "
                           "sessione, schermata, tipo, domanda, risposta_attesa, "
                           "risposta_data, giusta, millisecondi, attende) VALUES "
                           "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(conServer() ? QLatin1String("uscita_risposte") : QLatin1String("risposte")));
        q.addBindValue(SenzaGraffe(r.id));
        q.addBindValue(MomentoIso(r.momento));
        q.addBindValue(r.momento.toMSecsSinceEpoch());
        q.addBindValue(UuidOppureNull(r.bambino));
        q.addBindValue(SenzaGraffe(r.sessione));
        q.addBindValue(r.schermata);
        // A null QString is bound as NULL, which the NOT NULL columns of `risposte` do not accept.
        // With OR IGNORE such a row would be skipped without an error, so it would be neither
        // stored nor counted as lost.
        q.addBindValue(r.tipo.isNull() ? QStringLiteral("") : r.tipo);
        q.addBindValue(r.domanda.isNull() ? QStringLiteral("") : r.domanda);
        q.addBindValue(r.rispostaAttesa.isNull() ? QStringLiteral("") : r.rispostaAttesa);
        q.addBindValue(r.rispostaData.isNull() ? QStringLiteral("") : r.rispostaData);
        q.addBindValue(r.giusta ? 1 : 0);
        q.addBindValue(r.millisecondi);
        q.addBindValue(r.attende ? 1 : 0);
        // The postman is woken after the insert has been committed, so its own connection can see
        // the row. Several wake-ups that come while it is sending merge into one further turn.
        if (!Esegui(q))
            contaPersa();
        else if (postino)
            postino->sveglia();
    }

    // Works as scriviRisposta() does, except that an event that cannot be stored is dropped
    // without being counted.
    void scriviEvento(const Evento &e)
    {
        apri();
        if (!scrivibile)
            return;
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO %1 (id, momento, istante, bambino, "
                                 "sessione, schermata, nome) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      .arg(conServer() ? QLatin1String("uscita_eventi") : QLatin1String("eventi")));
        q.addBindValue(SenzaGraffe(e.id));
        q.addBindValue(MomentoIso(e.momento));
        q.addBindValue(e.momento.toMSecsSinceEpoch());
        q.addBindValue(UuidOppureNull(e.bambino));
        q.addBindValue(SenzaGraffe(e.sessione));
        q.addBindValue(e.schermata);
        q.addBindValue(e.nome);
        if (Esegui(q) && postino)
            postino->sveglia();
    }

    // Writer thread. With a server this is the copy kept by aggiornaClasse(), which can be older
    // than the server's class, and `conRisposte` makes no difference. Without one, passing false
    // puts 0 in place of the count and spares a subquery for each child. A file that cannot be
    // read gives an empty list, just as an empty class does.
    QList<Bambino> bambiniLocali(bool conRisposte = true)
    {
        apri();
        QList<Bambino> elenco;
        if (!scrivibile)
            return elenco;
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (conServer())
            q.prepare(QStringLiteral("SELECT id, nome, figura, risposte FROM bambini_server "
                                     "ORDER BY nome"));
        else
            q.prepare(conRisposte ? QStringLiteral("SELECT b.id, b.nome, b.figura, (SELECT "
                                                   "count(*) FROM risposte r WHERE r.bambino = "
                                                   "b.id) FROM bambini b ORDER BY b.chiave")
                                  : QStringLiteral("SELECT id, nome, figura, 0 FROM bambini "
                                                   "ORDER BY chiave"));
        if (!Esegui(q))
            return elenco;
        while (q.next())
            elenco.append({QUuid::fromString(q.value(0).toString()), q.value(1).toString(),
                           q.value(2).toString(), q.value(3).toLongLong()});
        return elenco;
    }

    // The writer's connection with a write transaction begun: every change of the class
    // starts so. Empty string when it did, else why not.
    QString iniziaCambio(QSqlDatabase *db)
    {
        apri();
        if (!scrivibile)
            return QStringLiteral("il registro non si può scrivere");
        *db = QSqlDatabase::database(nomeLocale, false);
        QString errore;
        if (!Esegui(*db, QStringLiteral("BEGIN IMMEDIATE"), &errore) && errore.isEmpty())
            errore = QStringLiteral("il registro non si può scrivere");
        return errore;
    }

    QString aggiungiLocale(const QString &nome, const QString &figuraChiesta)
    {
        QSqlDatabase db;
        QString errore = iniziaCambio(&db);
        if (!errore.isEmpty())
            return errore;
        // Read after iniziaCambio() has taken the write lock and on the same connection, so
        // another program cannot add the same name or picture between this check and the insert.
        const QList<Bambino> presenti = bambiniLocali();
        QString figura;
        QString esito = scegliFigura(presenti, nome, figuraChiesta, &figura);
        if (esito.isEmpty()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO bambini (id, nome, chiave, figura, creato) "
                                     "VALUES (?, ?, ?, ?, ?)"));
            q.addBindValue(SenzaGraffe(QUuid::createUuid()));
            q.addBindValue(nome);
            q.addBindValue(nome.toCaseFolded());
            q.addBindValue(figura);
            q.addBindValue(Adesso());
            Esegui(q, &esito);
        }
        Esegui(db, esito.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return esito;
    }

    // Empty when `nome` may join the class, with the picture asked for or the first free one.
    static QString scegliFigura(const QList<Bambino> &presenti, const QString &nome,
                                const QString &chiesta, QString *figura)
    {
        // Static, and given the class as a list, so that the writer can use it on the file's
        // children and the postman on the server's. Names are compared case-folded: "anna" is
        // refused when "Anna" is there, and the message shows the name as it was stored.
        QStringList prese;
        for (const Bambino &b : presenti) {
            if (b.nome.toCaseFolded() == nome.toCaseFolded())
                return NomeGiaPreso(b.nome);
            prese << b.figura;
        }
        if (!chiesta.isEmpty()) {
            if (!FigureBambini().contains(chiesta))
                return NonUnaFigura(chiesta);
            if (prese.contains(chiesta))
                return FiguraGiaPresa(chiesta);
            *figura = chiesta;
            return {};
        }
        // With the first two pictures of the list taken and none asked for, the child gets the
        // third. When the whole list is taken, no child can be added.
        for (const QString &libera : FigureBambini()) {
            if (!prese.contains(libera)) {
                *figura = libera;
                return {};
            }
        }
        return QStringLiteral("tutte le figure sono già prese");
    }

    QString rimuoviLocale(const QString &nome)
    {
        QSqlDatabase db;
        QString errore = iniziaCambio(&db);
        if (!errore.isEmpty())
            return errore;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT id FROM bambini WHERE chiave = ?"));
        q.addBindValue(nome.toCaseFolded());
        QString id;
        if (Esegui(q, &errore) && q.next())
            id = q.value(0).toString();
        q.finish();
        if (errore.isEmpty() && id.isEmpty())
            errore = NessunBambino(nome);
        // The tables have no foreign keys, so the child's rows are deleted table by table in the
        // one transaction. The child's own row is found by `id`, the others by `bambino`. The
        // first failure ends the loop and the rollback brings back what was already deleted.
        for (const char *tabella : {"risposte", "eventi", "bambini"}) {
            if (!errore.isEmpty())
                break;
            QSqlQuery cancella(db);
            cancella.prepare(
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                    .arg(QLatin1String(tabella),
                         QLatin1String(qstrcmp(tabella, "bambini") == 0 ? "id" : "bambino")));
            cancella.addBindValue(id);
            Esegui(cancella, &errore);
        }
        Esegui(db, errore.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return errore;
    }

    // A change of one child in one transaction: `lavoro` gets the file and the child's id.
    QString cambiaBambino(const QString &nome,
                          const std::function<QString(QSqlDatabase &, const QString &)> &lavoro)
    {
        // An empty string from `lavoro` keeps the change, and any other text undoes it and goes
        // back to the caller. The id is looked up inside the write transaction, so it still stands
        // for the same child when `lavoro` uses it.
        QSqlDatabase db;
        QString errore = iniziaCambio(&db);
        if (!errore.isEmpty())
            return errore;
        const QString id = IdBambino(db, nome, &errore);
        if (errore.isEmpty())
            errore = lavoro(db, id);
        return Concludi(db, errore);
    }

    QString rinominaLocale(const QString &nome, const QString &nuovoNome)
    {
        return cambiaBambino(nome, [&nuovoNome](QSqlDatabase &db, const QString &id) {
            QSqlQuery q(db);
            QString errore;
            // The child's own name in other letters ("anna" for "Anna") is no other child's.
            if (!Esegui(q, QStringLiteral("SELECT nome FROM bambini WHERE chiave = ? AND id <> ?"),
                        {nuovoNome.toCaseFolded(), id}, &errore))
                return errore;
            if (q.next())
                return NomeGiaPreso(q.value(0).toString());
            // `nome` and `chiave` must change together: the lookups go by `chiave`, which has to
            // remain the case-folded form of the name.
            Esegui(q, QStringLiteral("UPDATE bambini SET nome = ?, chiave = ? WHERE id = ?"),
                   {nuovoNome, nuovoNome.toCaseFolded(), id}, &errore);
            return errore;
        });
    }

    QString cambiaFiguraLocale(const QString &nome, const QString &figura)
    {
        return cambiaBambino(nome, [&figura](QSqlDatabase &db, const QString &id) {
            QSqlQuery q(db);
            QString errore;
            // The unique column would refuse a picture in use anyway, but this query allows a
            // message that names the picture. Excluding the child's own id lets a child be given
            // the picture it already has.
            if (!Esegui(q, QStringLiteral("SELECT 1 FROM bambini WHERE figura = ? AND id <> ?"),
                        {figura, id}, &errore))
                return errore;
            if (q.next())
                return FiguraGiaPresa(figura);
            Esegui(q, QStringLiteral("UPDATE bambini SET figura = ? WHERE id = ?"), {figura, id},
                   &errore);
            return errore;
        });
    }

    QString cancellaRisposteLocale(const QString &nome)
    {
        return cambiaBambino(nome, [](QSqlDatabase &db, const QString &id) {
            QString errore;
            // The row in `bambini` is not touched, so the child keeps its name and picture with no
            // answers.
            for (const char *tabella : {"risposte", "eventi"}) {
                QSqlQuery q(db);
                if (!Esegui(q,
                            QStringLiteral("DELETE FROM %1 WHERE bambino = ?")
                                .arg(QLatin1String(tabella)),
                            {id}, &errore))
                    break;
            }
            return errore;
        });
    }

    // Calls `riga` on the writer's thread, in order of time, while new answers wait in the queue
    // behind it. `riga` must not call back into a Registro function that waits for the writer,
    // because the thread would then wait for itself.
    QString perOgniRispostaLocale(const std::function<void(const QStringList &)> &riga)
    {
        apri();
        if (!scrivibile)
            return QStringLiteral("il registro non si può leggere");
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The LEFT JOIN keeps answers with no matching child, and coalesce gives them an empty
        // name. `rowid` settles the order of answers with the same instant. The ten columns follow
        // the order of the export's header, so a change here has to be made there too.
        q.prepare(QStringLiteral(
            "SELECT r.momento, coalesce(b.nome, ''), r.sessione, r.schermata, r.tipo, r.domanda, "
            "r.risposta_attesa, r.risposta_data, r.giusta, r.millisecondi FROM risposte r "
            "LEFT JOIN bambini b ON b.id = r.bambino ORDER BY r.istante, r.rowid"));
        QString errore;
        if (!Esegui(q, &errore))
            return errore;
        while (q.next()) {
            riga({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                  q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                  q.value(6).toString(), q.value(7).toString(),
                  q.value(8).toInt() ? QStringLiteral("giusta") : QStringLiteral("sbagliata"),
                  q.value(9).toString()});
        }
        return {};
    }

    QString risposteLocali(const FiltroRisposte &filtro, QList<RigaRegistro> *righe)
    {
        righe->clear();
        apri();
        if (!scrivibile)
            return QStringLiteral("il registro non si può leggere");
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QString testo =
            QStringLiteral("SELECT bambino, sessione, momento, istante, schermata, tipo, domanda, "
                           "risposta_attesa, risposta_data, giusta, millisecondi FROM risposte "
                           "WHERE istante >= ?");
        // The condition and its value are added under the same test, so the number of question
        // marks matches the number of values. A null child means the answers of everybody; `dal`
        // is in milliseconds and is itself included.
        if (!filtro.bambino.isNull())
            testo += QStringLiteral(" AND bambino = ?");
        q.prepare(testo + QStringLiteral(" ORDER BY istante, rowid"));
        q.addBindValue(filtro.dal);
        if (!filtro.bambino.isNull())
            q.addBindValue(SenzaGraffe(filtro.bambino));
        QString errore;
        if (!Esegui(q, &errore))
            return errore;
        // Built in place: a year of answers is tens of thousands of rows.
        UuidDiTesto bambino, sessione;
        while (q.next()) {
            RigaRegistro &r = righe->emplace_back();
            r.bambino = bambino(q.value(0).toString());
            r.sessione = sessione(q.value(1).toString());
            r.momento = q.value(2).toString();
            r.istante = q.value(3).toLongLong();
            r.schermata = q.value(4).toString();
            r.tipo = q.value(5).toString();
            r.domanda = q.value(6).toString();
            r.rispostaAttesa = q.value(7).toString();
            r.rispostaData = q.value(8).toString();
            r.giusta = q.value(9).toInt() != 0;
            r.millisecondi = q.value(10).toLongLong();
        }
        return {};
    }

    // Answers and events together that have not yet reached the server. It is 0 when there is no
    // server, and also when the file cannot be read.
    qint64 inUscita()
    {
        apri();
        if (!scrivibile || !conServer())
            return 0;
        QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT (SELECT count(*) FROM uscita_risposte) + "
                                  "(SELECT count(*) FROM uscita_eventi)")) &&
            q.next())
            return q.value(0).toLongLong();
        return 0;
    }

    void chiudiLocale()
    {
        if (QSqlDatabase::contains(nomeLocale)) {
            {
                // The handle lives in a block of its own because removeDatabase() expects no copy
                // of the connection to be in use any more.
                QSqlDatabase db = QSqlDatabase::database(nomeLocale, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(nomeLocale);
        }
    }

    // ---- The postman's thread: the outbox to the server, the class from it. ----

    // Its own connection to the file, opened once the writer has made it ready.
    QSqlDatabase fileDelPostino()
    {
        // Postman thread. The connection is added once and opened when needed. If opening fails, a
        // closed handle is returned, which callers check with isOpen(), and the next call tries
        // again.
        if (!QSqlDatabase::contains(nomeUscita)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nomeUscita);
            db.setDatabaseName(luogo.file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        }
        QSqlDatabase db = QSqlDatabase::database(nomeUscita, false);
        if (!db.isOpen())
            db.open();
        return db;
    }

    ArchivioServer &archivioServer()
    {
        // Built at first use and so on the postman's thread, not on the one that runs the
        // constructor. `parametri` has a value here, since the postman exists only in that case.
        if (!server)
            server = std::make_unique<ArchivioServer>(*parametri, nomeServer);
        return *server;
    }

    // Sends what waits, a batch at a time. False when the server could not take it.
    bool spedisci()
    {
        // Each turn takes up to 500 answers and 500 events, oldest first, and deletes them once
        // the server has accepted them. With 1200 answers and 30 events the turns carry 500 and
        // 30, then 500, then 200, and a fourth finds nothing and returns true. An empty outbox
        // thus gives true without contacting the server, so true does not prove that the server
        // answers.
        QSqlDatabase db = fileDelPostino();
        if (!db.isOpen())
            return false;
        for (;;) {
            QList<Risposta> risposte;
            QList<Evento> eventi;
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral(
                    "SELECT id, momento, istante, bambino, sessione, schermata, tipo, domanda, "
                    "risposta_attesa, risposta_data, giusta, millisecondi, attende "
                    "FROM uscita_risposte ORDER BY istante LIMIT 500")))
                return false;
            while (q.next()) {
                Risposta r;
                r.id = QUuid::fromString(q.value(0).toString());
                r.momento = Momento(q.value(1).toString(), q.value(2).toLongLong());
                // A NULL child reads as an empty text and becomes a null QUuid again, so an answer
                // without a child stays without one.
                r.bambino = QUuid::fromString(q.value(3).toString());
                r.sessione = QUuid::fromString(q.value(4).toString());
                r.schermata = q.value(5).toString();
                r.tipo = q.value(6).toString();
                r.domanda = q.value(7).toString();
                r.rispostaAttesa = q.value(8).toString();
                r.rispostaData = q.value(9).toString();
                r.giusta = q.value(10).toInt() != 0;
                r.millisecondi = q.value(11).toLongLong();
                r.attende = q.value(12).toInt() != 0;
                risposte << r;
            }
            q.finish();
            if (!q.exec(QStringLiteral("SELECT id, momento, istante, bambino, sessione, "
                                       "schermata, nome FROM uscita_eventi ORDER BY istante "
                                       "LIMIT 500")))
                return false;
            while (q.next()) {
                Evento e;
                e.id = QUuid::fromString(q.value(0).toString());
                e.momento = Momento(q.value(1).toString(), q.value(2).toLongLong());
                e.bambino = QUuid::fromString(q.value(3).toString());
                e.sessione = QUuid::fromString(q.value(4).toString());
                e.schermata = q.value(5).toString();
                e.nome = q.value(6).toString();
                eventi << e;
            }
            // Both reads are finished before the network is used, so a slow server does not keep
            // an old view of the file open, nor get in the way of the write below.
            q.finish();
            if (risposte.isEmpty() && eventi.isEmpty())
                return true;
            if (!archivioServer().apri().isEmpty() ||
                !archivioServer().invia(risposte, eventi).isEmpty()) {
                serverRaggiunto = false;
                return false;
            }
            serverRaggiunto = true;
            // Sent: out of the outbox. A program killed here sends them again next time, and
            // the server keeps the first copy.
            Esegui(db, QStringLiteral("BEGIN IMMEDIATE"));
            // Deleted by id and not by emptying the tables, because the writer may have added rows
            // since the batch was read, and those have not been sent yet.
            for (const Risposta &r : std::as_const(risposte))
                cancellaDaUscita(db, "uscita_risposte", r.id);
            for (const Evento &e : std::as_const(eventi))
                cancellaDaUscita(db, "uscita_eventi", e.id);
            Esegui(db, QStringLiteral("COMMIT"));
        }
    }

    // `tabella` is put into the statement as text, since a table name cannot be bound, so it must
    // be one of the program's own constants. The id has to be in the form the writer stored.
    static void cancellaDaUscita(QSqlDatabase &db, const char *tabella, const QUuid &id)
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(QLatin1String(tabella)));
        q.addBindValue(SenzaGraffe(id));
        Esegui(q);
    }

    // The moment as written, with its offset, and the instant it stands for.
    // The text holds whole seconds: the instant keeps the milliseconds, which periods and the
    // server's order need.
    static QDateTime Momento(const QString &testo, qint64 istante)
    {
        // The text supplies the offset and `istante` the exact point in time. A text of
        // 10:15:30+01:00 whose instant has 250 further milliseconds gives 10:15:30.250, still at
        // +01:00. If the text cannot be read, the instant is shown in the computer's own time
        // zone.
        const QDateTime scritto = QDateTime::fromString(testo, Qt::ISODate);
        if (!scritto.isValid())
            return QDateTime::fromMSecsSinceEpoch(istante);
        return QDateTime::fromMSecsSinceEpoch(istante, QTimeZone(scritto.offsetFromUtc()));
    }

    // The server's class, kept in the file for a start without the server.
    QString aggiornaClasse()
    {
        QString errore = archivioServer().apri();
        if (!errore.isEmpty()) {
            serverRaggiunto = false;
            return errore;
        }
        const std::optional<QList<Bambino>> classe = archivioServer().bambini(&errore);
        // No value means the class could not be read, and the copy in the file is left alone. An
        // empty list is a valid answer and empties the copy.
        if (!classe) {
            serverRaggiunto = false;
            return errore;
        }
        serverRaggiunto = true;
        ultimoAggiornamentoClasse = QDateTime::currentMSecsSinceEpoch();
        QSqlDatabase db = fileDelPostino();
        if (!db.isOpen())
            return {};
        // Deleting and refilling in one transaction means the writer's connection sees either the
        // old class or the new one, not a half-filled table.
        Esegui(db, QStringLiteral("BEGIN IMMEDIATE"));
        Esegui(db, QStringLiteral("DELETE FROM bambini_server"));
        for (const Bambino &b : *classe) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO bambini_server (id, nome, figura, risposte) VALUES (?, ?, ?, ?)"));
            q.addBindValue(SenzaGraffe(b.id));
            q.addBindValue(b.nome);
            q.addBindValue(b.figura);
            q.addBindValue(b.risposte);
            Esegui(q);
        }
        Esegui(db, QStringLiteral("COMMIT"));
        return {};
    }

    // The answers and events of a child that still wait here, once the server's are gone: they
    // would otherwise bring back what the teacher cleared.
    QString cancellaDaUscitaDi(const QUuid &bambino)
    {
        // Postman thread, where sending also happens, so no batch holding this child's rows can be
        // on its way during the deletion.
        QSqlDatabase db = fileDelPostino();
        if (!db.isOpen())
            return QStringLiteral("le risposte in attesa in questo computer non si possono "
                                  "cancellare");
        QString errore;
        if (!Esegui(db, QStringLiteral("BEGIN IMMEDIATE"), &errore))
            return errore;
        for (const char *tabella : {"uscita_risposte", "uscita_eventi"}) {
            QSqlQuery q(db);
            if (!Esegui(
                    q,
                    QStringLiteral("DELETE FROM %1 WHERE bambino = ?").arg(QLatin1String(tabella)),
                    {SenzaGraffe(bambino)}, &errore))
                break;
        }
        return Concludi(db, errore);
    }

    // `azione` on the server, then the class copied again for a start without it.
    QString sulServer(const std::function<QString(ArchivioServer &)> &azione)
    {
        QString errore = archivioServer().apri();
        if (!errore.isEmpty()) {
            serverRaggiunto = false;
            return NonRisponde(errore);
        }
        errore = azione(archivioServer());
        // The result of the refresh is not returned: the server has already made the change, and
        // an error here would make it look undone. A refresh that failed is tried again in a later
        // turn of giro().
        if (errore.isEmpty())
            aggiornaClasse();
        return errore;
    }

    // A change of the class: on the file, or on the server when it is the archive.
    QString cambiaClasse(const std::function<QString()> &locale,
                         const std::function<QString(ArchivioServer &)> &remoto)
    {
        // Without `parametri` there are two cases. If no server was asked for, the file is the
        // archive. If one was asked for but its description cannot be used, the change is refused,
        // so that it is not made in an archive the teacher did not choose.
        if (!conServer()) {
            if (!luogo.server.isEmpty())
                return ServerInutilizzabile();
            return scrittore.aspetta(locale);
        }
        // Capturing by reference is sound because aspetta() returns only after the task has run.
        // For the same reason this must not be called from the postman's own thread, which would
        // wait for itself.
        return postino->aspetta([this, &remoto] { return sulServer(remoto); });
    }

    // Each turn of the postman: what waits goes; the class is refreshed now and then.
    void giro()
    {
        const bool spedito = spedisci();
        // The class is fetched when the outbox is empty and over 30 seconds have passed since the
        // last success. As spedisci() does not contact the server when nothing waits, this fetch
        // is also what finds out whether the server is there.
        const qint64 adesso = QDateTime::currentMSecsSinceEpoch();
        if (spedito && adesso - ultimoAggiornamentoClasse > 30000)
            aggiornaClasse();
        // A server that is away is asked again every two seconds; one that answers, seldom.
        postino->intervallo(serverRaggiunto ? 30000 : 2000);
    }

    void chiudiPostino()
    {
        // Must run on the postman's thread, where both the server object and this connection were
        // made.
        server.reset();
        if (QSqlDatabase::contains(nomeUscita)) {
            {
                QSqlDatabase db = QSqlDatabase::database(nomeUscita, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(nomeUscita);
        }
    }
};

Registro::Registro(Luogo luogo) : d_(std::make_unique<Dentro>(std::move(luogo)))
{
    // With a description that cannot be read, `parametri` stays empty and no postman is made, so
    // answers go into the archive tables of the local file. The notice is put in the file when the
    // writer opens it.
    if (!d_->luogo.server.isEmpty()) {
        QString errore;
        d_->parametri = LeggiUriServer(d_->luogo.server, &errore);
        if (!d_->parametri)
            d_->avvisa(QStringLiteral("l'archivio del server non si può usare (%1): le risposte "
                                      "restano nel registro di questo computer")
                           .arg(errore));
    }
    // The tasks hold this bare pointer, so Dentro has to outlive both threads. The destructor ends
    // them first or, if the postman takes too long, gives up ownership instead of freeing the
    // object.
    Dentro *d = d_.get();
    // The file is opened by the first call that needs it, or by prepara().
    d->scrittore.avvia({});
    if (d_->parametri) {
        d_->postino = std::make_unique<Filo>();
        // The postman starts once the writer has the file ready.
        d_->postino->avvia(
            [d] {
                // The postman may wait for the writer, but the writer only wakes the postman and
                // does not wait for it. Keep it that way, or the two threads could block each
                // other.
                d->scrittore.aspetta([d] { d->apri(); });
                d->giro();
            },
            [d] { d->giro(); }, 2000);
    }
}

Registro::~Registro()
{
    // The writer is stopped first and waited for without limit, so that answers already queued are
    // handled before the end. With a server they are then in the outbox when the postman makes its
    // last delivery.
    Dentro *d = d_.get();
    d->scrittore.ferma(
        [d] {
            // For the teacher, in the file, when it can be written again.
            if (d->perse > 0)
                d->avvisoNelFile(
                    QStringLiteral("%1 risposte non sono state registrate").arg(d->perse.load()));
            // Closed inside the last task because the connection belongs to the writer's thread.
            d->chiudiLocale();
        },
        -1);
    if (d->postino) {
        // What is left goes now if the server answers soon; the rest at the next start.
        // A server that was away at the last try (at most two seconds ago) is not waited for.
        if (!d->postino->ferma(
                [d] {
                    // Skipping the send does not lose anything: the rows stay in the outbox tables
                    // and are read again when the file is next opened with a server.
                    if (d->serverRaggiunto)
                        d->spedisci();
                    d->chiudiPostino();
                },
                d->luogo.attesaFinaleMs)) {
            std::fprintf(stderr, "trilvano: il server non ha risposto in tempo; le risposte "
                                 "rimaste partiranno al prossimo avvio\n");
            // Its thread still uses them: left to end with the process.
            (void)d->postino.release();
            (void)d_.release();
        }
    }
}

// Returns at once. It lets the file be opened and checked before the first answer, and calls
// queued later run after it.
void Registro::prepara()
{
    Dentro *d = d_.get();
    d->scrittore.manda([d] { d->apri(); });
}

// The answer is copied into the task because the caller does not wait. For the same reason a
// failure cannot be returned; it shows up in condizione() as a higher `perse`.
void Registro::tieni(const Risposta &risposta)
{
    Dentro *d = d_.get();
    d->scrittore.manda([d, risposta] { d->scriviRisposta(risposta); });
}

void Registro::tieni(const Evento &evento)
{
    Dentro *d = d_.get();
    d->scrittore.manda([d, evento] { d->scriviEvento(evento); });
}

// With `dalServer` the copy is refreshed first, and the caller waits for the network. An error is
// not reported: the list then comes from the last copy that was stored.
QList<Bambino> Registro::bambini(bool dalServer)
{
    Dentro *d = d_.get();
    if (dalServer && d->postino && d->parametri)
        d->postino->aspetta([d] { d->aggiornaClasse(); });
    return d->scrittore.aspetta([d] { return d->bambiniLocali(); });
}

// Does not contact the server. With the local archive the number of answers is 0 for everyone,
// because they are not counted.
QList<Bambino> Registro::classe()
{
    Dentro *d = d_.get();
    return d->scrittore.aspetta([d] { return d->bambiniLocali(false); });
}

// Adds a child under the cleaned name, with the picture asked for or the first free one when
// `figura` is empty. Returns an empty string when done, otherwise the reason.
QString Registro::aggiungiBambino(const QString &nome, const QString &figura)
{
    QString motivo;
    const std::optional<QString> pulito = NomeBambino(nome, &motivo);
    if (!pulito)
        return motivo;
    Dentro *d = d_.get();
    if (!d->conServer()) {
        if (!d->luogo.server.isEmpty())
            return ServerInutilizzabile();
        return d->scrittore.aspetta(
            [d, &pulito, &figura] { return d->aggiungiLocale(*pulito, figura); });
    }
    return d->postino->aspetta([d, &pulito, &figura]() -> QString {
        // The class as the server has it now, read on this thread's own connection.
        QString errore = d->archivioServer().apri();
        std::optional<QList<Bambino>> classe;
        if (errore.isEmpty())
            classe = d->archivioServer().bambini(&errore);
        if (!classe) {
            d->serverRaggiunto = false;
            return QStringLiteral("il server non risponde (%1)").arg(errore);
        }
        // The choice is made on the list just read from the server, not on the copy in the file,
        // which may lack children added from another computer.
        QString scelta;
        errore = Dentro::scegliFigura(*classe, *pulito, figura, &scelta);
        if (!errore.isEmpty())
            return errore;
        errore = d->archivioServer().aggiungiBambino({QUuid::createUuid(), *pulito, scelta, 0});
        if (errore.isEmpty())
            d->aggiornaClasse();
        return errore;
    });
}

// The name is cleaned in the same way as when the child was added, so that differences in spacing
// or letter case still find it.
QString Registro::rimuoviBambino(const QString &nome)
{
    QString motivo;
    const std::optional<QString> pulito = NomeBambino(nome, &motivo);
    if (!pulito)
        return motivo;
    Dentro *d = d_.get();
    if (!d->conServer()) {
        if (!d->luogo.server.isEmpty())
            return ServerInutilizzabile();
        return d->scrittore.aspetta([d, &pulito] { return d->rimuoviLocale(*pulito); });
    }
    return d->postino->aspetta([d, &pulito]() -> QString {
        QString errore = d->archivioServer().apri();
        if (errore.isEmpty())
            errore = d->archivioServer().rimuoviBambino(*pulito);
        if (errore.isEmpty())
            d->aggiornaClasse();
        return errore;
    });
}

// Both names are checked before anything is changed, and `motivo` explains whichever was refused
// first.
QString Registro::rinominaBambino(const QString &nome, const QString &nuovoNome)
{
    QString motivo;
    const std::optional<QString> vecchio = NomeBambino(nome, &motivo);
    if (!vecchio)
        return motivo;
    const std::optional<QString> nuovo = NomeBambino(nuovoNome, &motivo);
    if (!nuovo)
        return motivo;
    Dentro *d = d_.get();
    return d->cambiaClasse([&] { return d->rinominaLocale(*vecchio, *nuovo); },
                           [&](ArchivioServer &a) { return a.rinominaBambino(*vecchio, *nuovo); });
}

QString Registro::cambiaFigura(const QString &nome, const QString &figura)
{
    QString motivo;
    const std::optional<QString> pulito = NomeBambino(nome, &motivo);
    if (!pulito)
        return motivo;
    // Checked here for both archives, as the function that updates the file only looks at whether
    // another child has the picture.
    if (!FigureBambini().contains(figura))
        return NonUnaFigura(figura);
    Dentro *d = d_.get();
    return d->cambiaClasse([&] { return d->cambiaFiguraLocale(*pulito, figura); },
                           [&](ArchivioServer &a) { return a.cambiaFigura(*pulito, figura); });
}

QString Registro::cancellaRisposte(const QString &nome)
{
    QString motivo;
    const std::optional<QString> pulito = NomeBambino(nome, &motivo);
    if (!pulito)
        return motivo;
    Dentro *d = d_.get();
    // The child's answers still queued for the outbox reach it first, and go with the rest.
    svuota();
    return d->cambiaClasse([&] { return d->cancellaRisposteLocale(*pulito); },
                           [&](ArchivioServer &a) {
                               // The outbox rows know the child by id, not by name, so the id is
                               // taken from the server's call. If the server refuses, the outbox
                               // is left as it is, and the same request can be repeated.
                               QUuid bambino;
                               QString errore = a.cancellaRisposte(*pulito, &bambino);
                               if (errore.isEmpty())
                                   errore = d->cancellaDaUscitaDi(bambino);
                               return errore;
                           });
}

// `riga` runs on one of the registro's threads while the caller waits, so it may use the caller's
// local variables but must not call back into the registro.
QString Registro::perOgniRisposta(const std::function<void(const QStringList &)> &riga)
{
    Dentro *d = d_.get();
    if (!d->conServer()) {
        if (!d->luogo.server.isEmpty())
            return ServerInutilizzabile();
        return d->scrittore.aspetta([d, &riga] { return d->perOgniRispostaLocale(riga); });
    }
    // Answers still in the writer's queue are not yet in the outbox, so this must come before
    // spedisci() or they would be missing.
    svuota();
    return d->postino->aspetta([d, &riga]() -> QString {
        // What still waits goes first, so that the export has every answer.
        if (!d->spedisci())
            return QStringLiteral("il server non risponde");
        return d->archivioServer().perOgniRisposta(riga);
    });
}

QString Registro::risposte(const FiltroRisposte &filtro, QList<RigaRegistro> *righe)
{
    Dentro *d = d_.get();
    // Cleared at once, so that the refusals below leave an empty list and not the rows of an
    // earlier call.
    righe->clear();
    if (!d->conServer()) {
        if (!d->luogo.server.isEmpty())
            return ServerInutilizzabile();
        return d->scrittore.aspetta(
            [d, &filtro, righe] { return d->risposteLocali(filtro, righe); });
    }
    svuota();
    return d->postino->aspetta([d, &filtro, righe]() -> QString {
        // Opening comes first because spedisci() returns true without contacting the server when
        // nothing waits. A failure here gives the server's own reason.
        QString errore = d->archivioServer().apri();
        if (!errore.isEmpty()) {
            d->serverRaggiunto = false;
            return NonRisponde(errore);
        }
        // What still waits goes first, so that this computer's last answers are among them.
        if (!d->spedisci())
            return QStringLiteral("il server non risponde: le risposte in attesa in questo "
                                  "computer non sono partite");
        errore = d->archivioServer().risposte(filtro, righe);
        if (!errore.isEmpty()) {
            // A read that fails partway may already have added rows, and a partial list must not
            // pass for the whole.
            righe->clear();
            return QStringLiteral("le risposte del server non si possono leggere (%1)").arg(errore);
        }
        return {};
    });
}

// Tasks run in order, so when this empty one has finished, whatever was queued before it has
// finished too. It does not wait for the postman.
void Registro::svuota()
{
    d_->scrittore.aspetta([] {});
}

Registro::Condizione Registro::condizione()
{
    Dentro *d = d_.get();
    Condizione c;
    // Asked through the writer's queue, so the count includes answers handed over just before this
    // call; the price is that the caller waits for them to be written. The other values are read
    // afterwards, so they reflect those writes as well.
    c.inAttesa = d->scrittore.aspetta([d] { return d->inUscita(); });
    c.perse = d->perse;
    c.serverRaggiunto = d->serverRaggiunto;
    const std::lock_guard blocco(d->avvisiMutex);
    c.avvisi = d->avvisi;
    return c;
}
