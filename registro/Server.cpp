#include "Server.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <cstdlib>
#include <initializer_list>

namespace {

// The schema this program writes, step by step: a step is never changed once released, a new
// one is added with the next version.
struct Passo {
    int versione;
    const char *sql;
};
const Passo Passi[] = {
    // The class and what it answered. Answers and events go with their child (a removed child
    // takes them along); `chiave` is the name folded, so that "Anna" and "anna" are one child
    // whatever the server's locale; `scarto` keeps the offset from UTC of the computer that
    // answered, so that the export shows the time the child saw.
    {1, R"(CREATE TABLE bambini (
             id uuid PRIMARY KEY,
             nome text NOT NULL,
             chiave text NOT NULL UNIQUE,
             figura text UNIQUE,
             creato timestamptz NOT NULL DEFAULT now()))"},
    {1, R"(CREATE TABLE risposte (
             id uuid PRIMARY KEY,
             momento timestamptz,
             scarto integer NOT NULL DEFAULT 0,
             bambino uuid REFERENCES bambini (id) ON DELETE CASCADE,
             sessione uuid,
             schermata text NOT NULL,
             tipo text NOT NULL,
             domanda text NOT NULL,
             risposta_attesa text NOT NULL,
             risposta_data text NOT NULL,
             giusta boolean NOT NULL,
             millisecondi bigint NOT NULL,
             attende boolean NOT NULL))"},
    {1, "CREATE INDEX risposte_momento ON risposte (momento, id)"},
    {1, "CREATE INDEX risposte_bambino ON risposte (bambino)"},
    {1, R"(CREATE TABLE eventi (
             id uuid PRIMARY KEY,
             momento timestamptz,
             scarto integer NOT NULL DEFAULT 0,
             bambino uuid REFERENCES bambini (id) ON DELETE CASCADE,
             sessione uuid,
             schermata text NOT NULL,
             nome text NOT NULL))"},
    {1, "CREATE INDEX eventi_bambino ON eventi (bambino)"},
};
constexpr int UltimaVersione = 1;

// Any number will do, as long as it stays the same: it keeps two computers from migrating at
// once.
constexpr qint64 ChiaveMigrazione = 0x7472696c76616e6f; // "trilvano"

void Errore(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
}

// The libpq URI's percent-encoding. nullopt for a stray '%', a NUL byte or text that is not
// UTF-8.
std::optional<QString> Decodifica(QStringView testo)
{
    const auto esadecimale = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const QByteArray utf8 = testo.toUtf8();
    QByteArray byte;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            byte += utf8[i];
            continue;
        }
        if (i + 2 >= utf8.size() || !esadecimale(utf8[i + 1]) || !esadecimale(utf8[i + 2]))
            return std::nullopt;
        const char valore = char(utf8.mid(i + 1, 2).toInt(nullptr, 16));
        if (valore == 0)
            return std::nullopt;
        byte += valore;
        i += 2;
    }
    const QString risultato = QString::fromUtf8(byte);
    if (risultato.toUtf8() != byte)
        return std::nullopt;
    return risultato;
}

bool HaControlli(const QString &testo)
{
    for (const QChar c : testo) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// A value that QPSQL puts as it is into a libpq conninfo string, where options are separated
// by spaces (and QPSQL turns every ';' into one): nothing that could end it or start another
// keyword.
bool ValoreSicuro(const QString &valore)
{
    if (valore.isEmpty())
        return false;
    for (const QChar c : valore) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u'\'' || c == u'"' ||
            c == u'\\' || c == u';' || c == u'=')
            return false;
    }
    return true;
}

bool Intero(const QString &valore, qint64 minimo, qint64 massimo)
{
    if (valore.isEmpty() || valore.size() > 9)
        return false;
    for (const QChar c : valore) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const qint64 n = valore.toLongLong();
    return n >= minimo && n <= massimo;
}

bool Tra(const QString &valore, std::initializer_list<const char *> ammessi)
{
    for (const char *a : ammessi) {
        if (valore == QLatin1String(a))
            return true;
    }
    return false;
}

bool NomeApplicazione(const QString &valore)
{
    if (valore.isEmpty() || valore.size() > 63)
        return false;
    for (const QChar c : valore) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.')
            return false;
    }
    return true;
}

// The reason a query parameter is refused, or an empty string when its value is one that
// libpq understands and that cannot reach beyond its own keyword.
QString ControllaParametro(const QString &chiave, const QString &valore)
{
    const auto quale = [&](const char *ammessi) {
        return QStringLiteral("«%1» deve essere uno fra: %2").arg(chiave, QLatin1String(ammessi));
    };
    if (chiave == u"sslmode")
        return Tra(valore, {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"})
                   ? QString()
                   : quale("disable, allow, prefer, require, verify-ca, verify-full");
    if (chiave == u"gssencmode")
        return Tra(valore, {"disable", "prefer", "require"}) ? QString()
                                                             : quale("disable, prefer, require");
    if (chiave == u"channel_binding")
        return Tra(valore, {"disable", "prefer", "require"}) ? QString()
                                                             : quale("disable, prefer, require");
    if (chiave == u"target_session_attrs")
        return Tra(valore,
                   {"any", "read-write", "read-only", "primary", "standby", "prefer-standby"})
                   ? QString()
                   : quale("any, read-write, read-only, primary, standby, prefer-standby");
    if (chiave == u"ssl_min_protocol_version" || chiave == u"ssl_max_protocol_version")
        return Tra(valore, {"TLSv1", "TLSv1.1", "TLSv1.2", "TLSv1.3"})
                   ? QString()
                   : quale("TLSv1, TLSv1.1, TLSv1.2, TLSv1.3");
    if (chiave == u"sslrootcert" || chiave == u"sslcert" || chiave == u"sslkey" ||
        chiave == u"sslcrl" || chiave == u"sslcrldir" || chiave == u"passfile")
        return ValoreSicuro(valore)
                   ? QString()
                   : QStringLiteral("il percorso di «%1» non può essere vuoto né contenere spazi, "
                                    "virgolette, barre inverse, «;» o «=»")
                         .arg(chiave);
    if (chiave == u"connect_timeout")
        return Intero(valore, 1, 600)
                   ? QString()
                   : QStringLiteral("«connect_timeout» deve essere fra 1 e 600 secondi");
    if (chiave == u"keepalives" || chiave == u"sslsni")
        return Tra(valore, {"0", "1"}) ? QString() : quale("0, 1");
    if (chiave == u"keepalives_idle" || chiave == u"keepalives_interval" ||
        chiave == u"keepalives_count")
        return Intero(valore, 1, 3600)
                   ? QString()
                   : QStringLiteral("«%1» deve essere un numero fra 1 e 3600").arg(chiave);
    if (chiave == u"tcp_user_timeout")
        return Intero(valore, 0, 3600000)
                   ? QString()
                   : QStringLiteral("«tcp_user_timeout» deve essere fra 0 e 3600000 millisecondi");
    if (chiave == u"application_name")
        return NomeApplicazione(valore) ? QString()
                                        : QStringLiteral("«application_name» può avere solo "
                                                         "lettere, cifre, «-», «_» e «.»");
    if (chiave == u"host" || chiave == u"hostaddr" || chiave == u"port" || chiave == u"dbname" ||
        chiave == u"user")
        return QStringLiteral("«%1» va scritto nell'indirizzo, non fra i parametri").arg(chiave);
    if (chiave == u"password")
        return QStringLiteral("la password non va fra i parametri: scrivila in ~/.pgpass");
    return QStringLiteral("il parametro «%1» non è ammesso").arg(chiave);
}

// The options libpq gets even when the URI does not name them: a server that does not answer
// is given up after a few seconds, and a connection whose network died is noticed in about
// ten, also in the middle of a query.
const std::pair<const char *, const char *> OpzioniPredefinite[] = {
    {"connect_timeout", "3"},         {"keepalives", "1"},       {"keepalives_idle", "5"},
    {"keepalives_interval", "2"},     {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"},
    {"application_name", "trilvano"},
};

bool NomeHost(const QString &host)
{
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'.' && c != u'_')
            return false;
    }
    return true;
}

} // namespace

namespace {

// The wall-clock time the answering computer showed, with its offset: "2026-03-05T09:12:44+01:00".
QString Momento(qint64 millisecondi, int scarto)
{
    const QDateTime orologio =
        QDateTime::fromMSecsSinceEpoch(millisecondi, Qt::UTC).addSecs(scarto);
    const int minuti = std::abs(scarto) / 60;
    return orologio.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (scarto < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minuti / 60, 2, 10, QLatin1Char('0'))
               .arg(minuti % 60, 2, 10, QLatin1Char('0'));
}

QVariant Uuid(const QUuid &id)
{
    if (id.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    return id.toString(QUuid::WithoutBraces);
}

QVariant Tempo(const QDateTime &momento)
{
    if (!momento.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return momento.toUTC().toString(Qt::ISODateWithMs);
}

// PostgreSQL's text holds no NUL character; one would make the same batch fail at every try.
// A null QString would be bound as NULL.
QString Testo(QString testo)
{
    if (testo.isNull())
        return QStringLiteral("");
    return testo.replace(QChar(0), QChar(0xfffd));
}

QString Chiave(const QString &nome)
{
    return nome.trimmed().normalized(QString::NormalizationForm_C).toCaseFolded();
}

// What went wrong, for the teacher. The server's own text only for failures of the connection
// (a lost network, a refused password, a missing database): those hold the address at most,
// while a refused statement may quote a child's name back.
QString Motivo(const QSqlError &errore)
{
    const QString codice = errore.nativeErrorCode();
    QString testo = errore.databaseText().trimmed();
    testo = testo.left(testo.indexOf(u'\n')).trimmed();
    if (testo.isEmpty())
        testo = errore.driverText();
    const bool connessione =
        errore.type() == QSqlError::ConnectionError || codice.isEmpty() ||
        codice.startsWith(QLatin1String("08")) || codice.startsWith(QLatin1String("57P")) ||
        codice.startsWith(QLatin1String("53")) || codice.startsWith(QLatin1String("28")) ||
        codice == u"3D000" || codice == u"42501";
    if (connessione)
        return QStringLiteral("Il server dell'archivio non è raggiungibile o ha rifiutato "
                              "l'accesso: %1")
            .arg(testo);
    return QStringLiteral("Il server dell'archivio ha rifiutato l'operazione (codice %1).")
        .arg(codice);
}

// A prepared statement run with its values, or the reason it failed.
QString Esegui(QSqlQuery &query, const QVariantList &valori = {})
{
    for (int i = 0; i < valori.size(); ++i)
        query.bindValue(i, valori[i]);
    if (!query.exec())
        return Motivo(query.lastError());
    return {};
}

bool IndirizzoIPv6(const QString &indirizzo)
{
    if (!indirizzo.contains(u':'))
        return false;
    for (const QChar c : indirizzo) {
        if (!(c.isDigit() && c.unicode() < 128) && !(c >= u'a' && c <= u'f') &&
            !(c >= u'A' && c <= u'F') && c != u':' && c != u'.')
            return false;
    }
    // QUrl checks the address itself, with Qt Core alone.
    QUrl url;
    url.setHost(indirizzo, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

} // namespace

std::optional<ParametriServer> LeggiUriServer(const QString &uri, QString *errore)
{
    const auto rifiuta = [&](const QString &motivo) -> std::optional<ParametriServer> {
        Errore(errore, QStringLiteral("Indirizzo del server non valido: %1.").arg(motivo));
        return std::nullopt;
    };
    const QString testo = uri.trimmed();
    QStringView resto;
    for (const QLatin1String schema :
         {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (testo.startsWith(schema, Qt::CaseInsensitive)) {
            resto = QStringView(testo).mid(schema.size());
            break;
        }
    }
    if (resto.isNull())
        return rifiuta(QStringLiteral("deve cominciare con «postgresql://» o «postgres://»"));
    for (const QChar c : resto) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return rifiuta(QStringLiteral("contiene spazi o caratteri di controllo"));
    }
    if (resto.contains(u'#'))
        return rifiuta(QStringLiteral("«#» non è ammesso"));

    ParametriServer p;
    qsizetype fineAutorita = resto.size();
    for (qsizetype i = 0; i < resto.size(); ++i) {
        if (resto[i] == u'/' || resto[i] == u'?') {
            fineAutorita = i;
            break;
        }
    }
    QStringView autorita = resto.left(fineAutorita);
    QStringView dopo = resto.mid(fineAutorita);

    // user[:password]@
    const qsizetype chiocciola = autorita.lastIndexOf(u'@');
    if (chiocciola >= 0) {
        const QStringView credenziali = autorita.left(chiocciola);
        autorita = autorita.mid(chiocciola + 1);
        const qsizetype duepunti = credenziali.indexOf(u':');
        const auto utente = Decodifica(duepunti >= 0 ? credenziali.left(duepunti) : credenziali);
        if (!utente || HaControlli(*utente))
            return rifiuta(QStringLiteral("il nome utente non è scritto bene"));
        p.utente = *utente;
        if (duepunti >= 0) {
            const auto password = Decodifica(credenziali.mid(duepunti + 1));
            if (!password || HaControlli(*password))
                return rifiuta(QStringLiteral("la password non è scritta bene"));
            p.password = *password;
        }
    }

    // host[:port], the host in brackets when it is an IPv6 address.
    if (autorita.contains(u','))
        return rifiuta(QStringLiteral("si può indicare un solo server"));
    QStringView porta;
    if (autorita.startsWith(u'[')) {
        const qsizetype chiusa = autorita.indexOf(u']');
        if (chiusa < 0)
            return rifiuta(QStringLiteral("manca «]» dopo l'indirizzo IPv6"));
        const QString indirizzo = autorita.mid(1, chiusa - 1).toString();
        if (!IndirizzoIPv6(indirizzo))
            return rifiuta(QStringLiteral("«%1» non è un indirizzo IPv6").arg(indirizzo));
        p.host = indirizzo;
        const QStringView dopoHost = autorita.mid(chiusa + 1);
        if (!dopoHost.isEmpty()) {
            if (!dopoHost.startsWith(u':'))
                return rifiuta(QStringLiteral("dopo «]» può venire solo «:» e la porta"));
            porta = dopoHost.mid(1);
        }
    } else {
        const qsizetype duepunti = autorita.indexOf(u':');
        const auto host = Decodifica(duepunti >= 0 ? autorita.left(duepunti) : autorita);
        if (!host)
            return rifiuta(QStringLiteral("il nome del server non è scritto bene"));
        p.host = *host;
        if (duepunti >= 0)
            porta = autorita.mid(duepunti + 1);
        // A folder is the server's socket on this computer; else a name or an IPv4 address.
        if (p.host.startsWith(u'/') ? HaControlli(p.host) : !NomeHost(p.host))
            return rifiuta(QStringLiteral("il nome del server può avere solo lettere, cifre, "
                                          "«-» e «.» (un indirizzo IPv6 va fra [ ])"));
    }
    if (p.host.isEmpty())
        return rifiuta(QStringLiteral("manca il nome del server"));
    if (!porta.isEmpty()) {
        if (!Intero(porta.toString(), 1, 65535))
            return rifiuta(QStringLiteral("la porta deve essere un numero fra 1 e 65535"));
        p.porta = porta.toInt();
    }

    // /database
    QStringView query;
    const qsizetype domanda = dopo.indexOf(u'?');
    if (domanda >= 0) {
        query = dopo.mid(domanda + 1);
        dopo = dopo.left(domanda);
    }
    const auto database = Decodifica(dopo.mid(1));
    if (!database || HaControlli(*database))
        return rifiuta(QStringLiteral("il nome del database non è scritto bene"));
    if (database->isEmpty())
        return rifiuta(QStringLiteral("manca il nome del database (…/trilvano)"));
    p.database = *database;

    // ?key=value&...: only the keys this program knows to be harmless, with values that stay
    // within their keyword.
    QStringList opzioni;
    QStringList date;
    if (!query.isEmpty()) {
        for (const QStringView coppia : query.split(u'&')) {
            const qsizetype uguale = coppia.indexOf(u'=');
            if (uguale <= 0)
                return rifiuta(QStringLiteral("ogni parametro va scritto chiave=valore"));
            const auto chiave = Decodifica(coppia.left(uguale));
            const auto valore = Decodifica(coppia.mid(uguale + 1));
            if (!chiave || !valore)
                return rifiuta(QStringLiteral("un parametro non è scritto bene"));
            const QString motivo = ControllaParametro(*chiave, *valore);
            if (!motivo.isEmpty())
                return rifiuta(motivo);
            if (date.contains(*chiave))
                return rifiuta(QStringLiteral("«%1» è scritto due volte").arg(*chiave));
            date.append(*chiave);
            opzioni.append(*chiave + u'=' + *valore);
        }
    }
    for (const auto &[chiave, valore] : OpzioniPredefinite) {
        if (!date.contains(QLatin1String(chiave)))
            opzioni.append(QLatin1String(chiave) + u'=' + QLatin1String(valore));
    }
    p.opzioni = opzioni.join(u';');
    return p;
}

ArchivioServer::ArchivioServer(ParametriServer parametri, QString nomeConnessione)
    : parametri_(std::move(parametri)), nome_(std::move(nomeConnessione))
{
}

ArchivioServer::~ArchivioServer()
{
    if (!QSqlDatabase::contains(nome_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nome_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome_);
}

namespace {

// The connection is made on first use, so that it belongs to the thread that uses it.
QSqlDatabase Connessione(const QString &nome, const ParametriServer &p)
{
    if (QSqlDatabase::contains(nome))
        return QSqlDatabase::database(nome, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
    db.setHostName(p.host);
    db.setPort(p.porta);
    db.setDatabaseName(p.database);
    db.setUserName(p.utente);
    db.setPassword(p.password);
    db.setConnectOptions(p.opzioni);
    return db;
}

// A transaction that is rolled back unless committed. Declared after the queries it holds,
// so that it ends first: QPSQL frees a prepared statement with DEALLOCATE, which an aborted
// transaction would refuse.
class Transazione {
public:
    explicit Transazione(QSqlDatabase &db) : db_(db), aperta_(db.transaction()) {}
    ~Transazione()
    {
        if (aperta_)
            db_.rollback();
    }
    Transazione(const Transazione &) = delete;
    Transazione &operator=(const Transazione &) = delete;

    // The reason it could not begin, or empty.
    QString errore() const { return aperta_ ? QString() : Motivo(db_.lastError()); }
    QString conferma()
    {
        aperta_ = false;
        return db_.commit() ? QString() : Motivo(db_.lastError());
    }

private:
    QSqlDatabase &db_;
    bool aperta_;
};

QString Esegui(QSqlQuery &query, const QString &sql, const QVariantList &valori = {})
{
    // QPSQL prepares with PREPARE, which takes no DDL: a statement without values runs as it is.
    if (valori.isEmpty())
        return query.exec(sql) ? QString() : Motivo(query.lastError());
    if (!query.prepare(sql))
        return Motivo(query.lastError());
    return Esegui(query, valori);
}

// Brings the schema up to `UltimaVersione`, in one transaction that holds a lock for the
// whole server, so that two computers starting together do not migrate twice. When the schema
// is already current, nothing but reading is done: a role that may not create tables can work.
QString Migra(QSqlDatabase &db)
{
    QSqlQuery query(db);
    Transazione transazione(db);
    QString errore = transazione.errore();
    if (errore.isEmpty())
        errore =
            Esegui(query, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {ChiaveMigrazione});
    if (errore.isEmpty())
        errore = Esegui(query, QStringLiteral("SELECT to_regclass('versione_schema') IS NOT NULL"));
    if (!errore.isEmpty() || !query.next())
        return errore.isEmpty() ? Motivo(query.lastError()) : errore;
    if (!query.value(0).toBool()) {
        for (const char *sql : {"CREATE TABLE versione_schema (versione integer NOT NULL)",
                                "INSERT INTO versione_schema VALUES (0)"}) {
            errore = Esegui(query, QLatin1String(sql));
            if (!errore.isEmpty())
                return errore;
        }
    }
    errore = Esegui(query, QStringLiteral("SELECT max(versione) FROM versione_schema"));
    if (!errore.isEmpty() || !query.next())
        return errore.isEmpty() ? Motivo(query.lastError()) : errore;
    const int versione = query.value(0).toInt();
    if (versione > UltimaVersione)
        return QStringLiteral("L'archivio sul server è della versione %1, più nuova di questo "
                              "programma (che conosce fino alla %2): aggiorna Trilvano. Sul "
                              "server non è stato toccato nulla.")
            .arg(versione)
            .arg(UltimaVersione);
    if (versione == UltimaVersione)
        return transazione.conferma();
    for (const Passo &passo : Passi) {
        if (passo.versione <= versione)
            continue;
        errore = Esegui(query, QLatin1String(passo.sql));
        if (!errore.isEmpty())
            return errore;
    }
    errore =
        Esegui(query, QStringLiteral("UPDATE versione_schema SET versione = ?"), {UltimaVersione});
    if (!errore.isEmpty())
        return errore;
    return transazione.conferma();
}

// Runs `lavoro` on an open connection with the schema ready. A connection left open by an
// earlier call may have died with the server in between: when the work fails and the
// connection no longer answers, it is made again and the work tried once more (unless rows
// were already handed to the caller). Every failure leaves the connection closed, so that the
// next call starts afresh.
QString ConServer(const QString &nome, const ParametriServer &p,
                  const std::function<QString(QSqlDatabase &)> &lavoro,
                  const bool *consegnato = nullptr)
{
    QSqlDatabase db = Connessione(nome, p);
    if (!db.isValid())
        return QStringLiteral("Manca il driver di Qt per PostgreSQL (pacchetto libqt6sql6-psql).");
    for (int tentativo = 0; tentativo < 2; ++tentativo) {
        const bool giaAperta = db.isOpen();
        if (!giaAperta) {
            if (!db.open()) {
                const QString errore = Motivo(db.lastError());
                db.close();
                return errore;
            }
            const QString errore = Migra(db);
            if (!errore.isEmpty()) {
                db.close();
                return errore;
            }
        }
        if (!lavoro)
            return {};
        const QString errore = lavoro(db);
        if (errore.isEmpty())
            return {};
        // QPSQL itself marks a connection it saw break as closed.
        bool viva = false;
        if (giaAperta && db.isOpen()) {
            QSqlQuery prova(db);
            viva = prova.exec(QStringLiteral("SELECT 1"));
        }
        db.close();
        if (viva || !giaAperta || (consegnato && *consegnato))
            return errore;
    }
    return {};
}

QVariant Nullo()
{
    return QVariant(QMetaType(QMetaType::QString));
}

} // namespace

QString ArchivioServer::apri()
{
    return ConServer(nome_, parametri_, {});
}

QString ArchivioServer::invia(const QList<Risposta> &risposte, const QList<Evento> &eventi)
{
    return ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        QSqlQuery risposta(db);
        QSqlQuery evento(db);
        Transazione transazione(db);
        if (!transazione.errore().isEmpty())
            return transazione.errore();
        // An answer or event of a child no longer on the server (removed by a teacher while it
        // waited here) is left out: the child went with everything of theirs, and the rest of
        // the batch must still go. A removal at this very moment makes the foreign key fail
        // this batch once; the next try leaves the answer out.
        if (!risposta.prepare(QStringLiteral(
                R"(INSERT INTO risposte (id, momento, scarto, bambino, sessione, schermata, tipo,
                     domanda, risposta_attesa, risposta_data, giusta, millisecondi, attende)
                   SELECT CAST(? AS uuid), CAST(? AS timestamptz), CAST(? AS integer), x.b,
                     CAST(? AS uuid), CAST(? AS text), CAST(? AS text), CAST(? AS text),
                     CAST(? AS text), CAST(? AS text), CAST(? AS boolean), CAST(? AS bigint),
                     CAST(? AS boolean)
                   FROM (SELECT CAST(? AS uuid) AS b) AS x
                   WHERE x.b IS NULL OR EXISTS (SELECT 1 FROM bambini WHERE id = x.b)
                   ON CONFLICT (id) DO NOTHING)")))
            return Motivo(risposta.lastError());
        for (const Risposta &r : risposte) {
            const QString errore =
                Esegui(risposta, {Uuid(r.id), Tempo(r.momento),
                                  r.momento.isValid() ? r.momento.offsetFromUtc() : 0,
                                  Uuid(r.sessione), Testo(r.schermata), Testo(r.tipo),
                                  Testo(r.domanda), Testo(r.rispostaAttesa), Testo(r.rispostaData),
                                  r.giusta, r.millisecondi, r.attende, Uuid(r.bambino)});
            if (!errore.isEmpty())
                return errore;
        }
        if (!evento.prepare(QStringLiteral(
                R"(INSERT INTO eventi (id, momento, scarto, bambino, sessione, schermata, nome)
                   SELECT CAST(? AS uuid), CAST(? AS timestamptz), CAST(? AS integer), x.b,
                     CAST(? AS uuid), CAST(? AS text), CAST(? AS text)
                   FROM (SELECT CAST(? AS uuid) AS b) AS x
                   WHERE x.b IS NULL OR EXISTS (SELECT 1 FROM bambini WHERE id = x.b)
                   ON CONFLICT (id) DO NOTHING)")))
            return Motivo(evento.lastError());
        for (const Evento &e : eventi) {
            const QString errore = Esegui(
                evento,
                {Uuid(e.id), Tempo(e.momento), e.momento.isValid() ? e.momento.offsetFromUtc() : 0,
                 Uuid(e.sessione), Testo(e.schermata), Testo(e.nome), Uuid(e.bambino)});
            if (!errore.isEmpty())
                return errore;
        }
        return transazione.conferma();
    });
}

std::optional<QList<Bambino>> ArchivioServer::bambini(QString *errore)
{
    QList<Bambino> elenco;
    const QString esito = ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        elenco.clear();
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral(
                R"(SELECT CAST(b.id AS text), b.nome, coalesce(b.figura, ''),
                     (SELECT count(*) FROM risposte r WHERE r.bambino = b.id)
                   FROM bambini b ORDER BY b.chiave, b.id)")))
            return Motivo(query.lastError());
        while (query.next()) {
            Bambino b;
            b.id = QUuid::fromString(query.value(0).toString());
            b.nome = query.value(1).toString();
            b.figura = query.value(2).toString();
            b.risposte = query.value(3).toLongLong();
            elenco.append(b);
        }
        if (query.lastError().isValid())
            return Motivo(query.lastError());
        return {};
    });
    if (!esito.isEmpty()) {
        Errore(errore, esito);
        return std::nullopt;
    }
    return elenco;
}

QString ArchivioServer::aggiungiBambino(const Bambino &bambino)
{
    const QString nome = Testo(bambino.nome.trimmed());
    if (nome.isEmpty())
        return QStringLiteral("Il nome del bambino è vuoto.");
    const QString figura = Testo(bambino.figura);
    const QUuid id = bambino.id.isNull() ? QUuid::createUuid() : bambino.id;
    return ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        QSqlQuery query(db);
        Transazione transazione(db);
        if (!transazione.errore().isEmpty())
            return transazione.errore();
        QString errore =
            Esegui(query,
                   QStringLiteral("SELECT CAST(id AS text), coalesce(figura, '') FROM bambini "
                                  "WHERE chiave = ? OR id = CAST(? AS uuid)"),
                   {Chiave(nome), Uuid(id)});
        if (!errore.isEmpty())
            return errore;
        if (query.next()) {
            // The same child sent again (the reply lost on the way back) is already done.
            if (QUuid::fromString(query.value(0).toString()) == id &&
                query.value(1).toString() == figura && !query.next())
                return transazione.conferma();
            return QStringLiteral("C'è già un bambino con questo nome.");
        }
        if (!figura.isEmpty()) {
            errore =
                Esegui(query, QStringLiteral("SELECT 1 FROM bambini WHERE figura = ?"), {figura});
            if (!errore.isEmpty())
                return errore;
            if (query.next())
                return QStringLiteral("Questa figura è già di un altro bambino.");
        }
        errore = Esegui(query,
                        QStringLiteral("INSERT INTO bambini (id, nome, chiave, figura) "
                                       "VALUES (CAST(? AS uuid), ?, ?, ?)"),
                        {Uuid(id), nome, Chiave(nome), figura.isEmpty() ? Nullo() : figura});
        // Another computer added the same name or picture a moment ago.
        if (!errore.isEmpty() && query.lastError().nativeErrorCode() == u"23505")
            return QStringLiteral("C'è già un bambino con questo nome o questa figura.");
        if (!errore.isEmpty())
            return errore;
        return transazione.conferma();
    });
}

QString ArchivioServer::rimuoviBambino(const QString &nome)
{
    bool trovato = false;
    const QString esito = ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        // Answers and events go with the child, through the foreign keys.
        QSqlQuery query(db);
        const QString errore = Esegui(query, QStringLiteral("DELETE FROM bambini WHERE chiave = ?"),
                                      {Chiave(Testo(nome))});
        if (!errore.isEmpty())
            return errore;
        trovato = query.numRowsAffected() > 0;
        return {};
    });
    if (!esito.isEmpty())
        return esito;
    if (!trovato)
        return QStringLiteral("Non c'è nessun bambino con questo nome.");
    return {};
}

QString ArchivioServer::perOgniRisposta(const std::function<void(const QStringList &)> &riga)
{
    bool consegnato = false;
    return ConServer(
        nome_, parametri_,
        [&](QSqlDatabase &db) -> QString {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral(
                    R"(SELECT CAST(floor(extract(epoch FROM r.momento) * 1000) AS bigint),
                         r.scarto, coalesce(b.nome, ''), coalesce(CAST(r.sessione AS text), ''),
                         r.schermata, r.tipo, r.domanda, r.risposta_attesa, r.risposta_data,
                         r.giusta, r.millisecondi
                       FROM risposte r LEFT JOIN bambini b ON b.id = r.bambino
                       ORDER BY r.momento NULLS FIRST, r.id)")))
                return Motivo(query.lastError());
            while (query.next()) {
                consegnato = true;
                riga({query.value(0).isNull()
                          ? QString()
                          : Momento(query.value(0).toLongLong(), query.value(1).toInt()),
                      query.value(2).toString(), query.value(3).toString(),
                      query.value(4).toString(), query.value(5).toString(),
                      query.value(6).toString(), query.value(7).toString(),
                      query.value(8).toString(),
                      query.value(9).toBool() ? QStringLiteral("giusta")
                                              : QStringLiteral("sbagliata"),
                      QString::number(query.value(10).toLongLong())});
            }
            if (query.lastError().isValid())
                return Motivo(query.lastError());
            return {};
        },
        &consegnato);
}

QString NessunBambino(const QString &nome)
{
    return QStringLiteral("nessun bambino di nome «%1»").arg(nome);
}

QString NomeGiaPreso(const QString &nome)
{
    return QStringLiteral("c'è già un bambino di nome «%1»").arg(nome);
}

QString FiguraGiaPresa(const QString &figura)
{
    return QStringLiteral("la figura %1 è già di un altro bambino").arg(figura);
}

namespace {

// In a transaction: the id of the child whose name folds as `nome`'s, locked until the end,
// or empty with NessunBambino in `errore`.
QString BambinoBloccato(QSqlQuery &query, const QString &nome, QString *errore)
{
    *errore = Esegui(query,
                     QStringLiteral("SELECT CAST(id AS text) FROM bambini WHERE chiave = ? "
                                    "FOR UPDATE"),
                     {Chiave(Testo(nome))});
    if (!errore->isEmpty())
        return {};
    if (!query.next()) {
        *errore = NessunBambino(nome);
        return {};
    }
    return query.value(0).toString();
}

} // namespace

QString ArchivioServer::rinominaBambino(const QString &nome, const QString &nuovoNome)
{
    const QString nuovo = Testo(nuovoNome);
    return ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        QSqlQuery query(db);
        Transazione transazione(db);
        QString errore = transazione.errore();
        if (!errore.isEmpty())
            return errore;
        const QString id = BambinoBloccato(query, nome, &errore);
        if (!errore.isEmpty())
            return errore;
        // The child's own name in other letters ("anna" for "Anna") is no other child's.
        errore = Esegui(query,
                        QStringLiteral("SELECT nome FROM bambini WHERE chiave = ? AND "
                                       "id <> CAST(? AS uuid)"),
                        {Chiave(nuovo), id});
        if (!errore.isEmpty())
            return errore;
        if (query.next())
            return NomeGiaPreso(query.value(0).toString());
        errore = Esegui(query,
                        QStringLiteral("UPDATE bambini SET nome = ?, chiave = ? "
                                       "WHERE id = CAST(? AS uuid)"),
                        {nuovo, Chiave(nuovo), id});
        // Another computer gave the name to a child a moment ago.
        if (!errore.isEmpty() && query.lastError().nativeErrorCode() == u"23505")
            return NomeGiaPreso(nuovo);
        if (!errore.isEmpty())
            return errore;
        return transazione.conferma();
    });
}

QString ArchivioServer::cambiaFigura(const QString &nome, const QString &figura)
{
    const QString scelta = Testo(figura);
    return ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        QSqlQuery query(db);
        Transazione transazione(db);
        QString errore = transazione.errore();
        if (!errore.isEmpty())
            return errore;
        const QString id = BambinoBloccato(query, nome, &errore);
        if (!errore.isEmpty())
            return errore;
        errore = Esegui(query,
                        QStringLiteral("SELECT 1 FROM bambini WHERE figura = ? AND "
                                       "id <> CAST(? AS uuid)"),
                        {scelta, id});
        if (!errore.isEmpty())
            return errore;
        if (query.next())
            return FiguraGiaPresa(scelta);
        errore = Esegui(query,
                        QStringLiteral("UPDATE bambini SET figura = ? WHERE id = CAST(? AS uuid)"),
                        {scelta, id});
        if (!errore.isEmpty() && query.lastError().nativeErrorCode() == u"23505")
            return FiguraGiaPresa(scelta);
        if (!errore.isEmpty())
            return errore;
        return transazione.conferma();
    });
}

QString ArchivioServer::cancellaRisposte(const QString &nome, QUuid *bambino)
{
    return ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        QSqlQuery query(db);
        Transazione transazione(db);
        QString errore = transazione.errore();
        if (!errore.isEmpty())
            return errore;
        // Locked, so that a removal at this moment on another computer waits for the end.
        const QString id = BambinoBloccato(query, nome, &errore);
        if (!errore.isEmpty())
            return errore;
        for (const char *tabella : {"risposte", "eventi"}) {
            errore = Esegui(query,
                            QStringLiteral("DELETE FROM %1 WHERE bambino = CAST(? AS uuid)")
                                .arg(QLatin1String(tabella)),
                            {id});
            if (!errore.isEmpty())
                return errore;
        }
        errore = transazione.conferma();
        if (errore.isEmpty() && bambino)
            *bambino = QUuid::fromString(id);
        return errore;
    });
}

namespace {

qint64 DivisioneInGiu(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The moments of many rows as Momento() writes them, each day's date and each offset from UTC
// made once: a year of answers holds a few hundred days and one or two offsets.
class Momenti {
public:
    QString operator()(qint64 millisecondi, int scarto)
    {
        const qint64 secondi = DivisioneInGiu(millisecondi, 1000) + scarto;
        const qint64 giorno = DivisioneInGiu(secondi, 86400);
        const int nelGiorno = int(secondi - giorno * 86400);
        if (giorno != giorno_ || giorni_.isEmpty()) {
            giorno_ = giorno;
            giorni_ = QDate(1970, 1, 1).addDays(giorno).toString(QStringLiteral("yyyy-MM-dd"));
        }
        if (scarto != scarto_ || dopo_.isEmpty()) {
            scarto_ = scarto;
            const QString intero = Momento(0, scarto);
            dopo_ = intero.mid(intero.size() - 6);
        }
        const char16_t ora[] = {
            u'T', char16_t(u'0' + nelGiorno / 36000),      char16_t(u'0' + nelGiorno / 3600 % 10),
            u':', char16_t(u'0' + nelGiorno % 3600 / 600), char16_t(u'0' + nelGiorno % 600 / 60),
            u':', char16_t(u'0' + nelGiorno % 60 / 10),    char16_t(u'0' + nelGiorno % 10)};
        QString testo;
        testo.reserve(giorni_.size() + 9 + dopo_.size());
        testo.append(giorni_).append(QStringView(ora, 9)).append(dopo_);
        return testo;
    }

private:
    qint64 giorno_ = 0;
    QString giorni_;
    int scarto_ = 0;
    QString dopo_;
};

} // namespace

QString ArchivioServer::risposte(const FiltroRisposte &filtro, QList<RigaRegistro> *righe)
{
    QStringList condizioni;
    QVariantList valori;
    if (filtro.dal != 0) {
        condizioni << QStringLiteral("momento >= CAST(? AS timestamptz)");
        valori << QDateTime::fromMSecsSinceEpoch(filtro.dal, Qt::UTC).toString(Qt::ISODateWithMs);
    }
    if (!filtro.bambino.isNull()) {
        condizioni << QStringLiteral("bambino = CAST(? AS uuid)");
        valori << Uuid(filtro.bambino);
    }
    // The rows are sorted as they are kept, and only then is the instant worked out: a year of
    // answers sorted with more columns would spill to the server's disk.
    const QString sql =
        QStringLiteral(
            R"(SELECT CAST(r.bambino AS text), CAST(r.sessione AS text),
                 CAST(floor(extract(epoch FROM r.momento) * 1000) AS bigint), r.scarto,
                 r.schermata, r.tipo, r.domanda, r.risposta_attesa, r.risposta_data, r.giusta,
                 r.millisecondi
               FROM (SELECT bambino, sessione, momento, scarto, schermata, tipo, domanda,
                       risposta_attesa, risposta_data, giusta, millisecondi
                     FROM risposte %1
                     ORDER BY momento NULLS FIRST, id OFFSET 0) AS r)")
            .arg(condizioni.isEmpty()
                     ? QString()
                     : QStringLiteral("WHERE ") + condizioni.join(QStringLiteral(" AND ")));
    return ConServer(nome_, parametri_, [&](QSqlDatabase &db) -> QString {
        // A second try after a lost connection starts again from the first row.
        righe->clear();
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const QString errore = Esegui(query, sql, valori);
        if (!errore.isEmpty())
            return errore;
        // Runs of answers share their child and session: each text is read as a uuid once.
        QString ultimoBambino, ultimaSessione;
        QUuid bambino, sessione;
        Momenti momenti;
        while (query.next()) {
            RigaRegistro &r = righe->emplace_back();
            const QString b = query.value(0).toString();
            if (b != ultimoBambino) {
                ultimoBambino = b;
                bambino = b.isEmpty() ? QUuid() : QUuid::fromString(b);
            }
            r.bambino = bambino;
            const QString s = query.value(1).toString();
            if (s != ultimaSessione) {
                ultimaSessione = s;
                sessione = s.isEmpty() ? QUuid() : QUuid::fromString(s);
            }
            r.sessione = sessione;
            // A moment the server never had (none was sent) stays empty, as in the export.
            if (!query.value(2).isNull()) {
                r.istante = query.value(2).toLongLong();
                r.momento = momenti(r.istante, query.value(3).toInt());
            }
            r.schermata = query.value(4).toString();
            r.tipo = query.value(5).toString();
            r.domanda = query.value(6).toString();
            r.rispostaAttesa = query.value(7).toString();
            r.rispostaData = query.value(8).toString();
            r.giusta = query.value(9).toBool();
            r.millisecondi = query.value(10).toLongLong();
        }
        if (query.lastError().isValid()) {
            righe->clear();
            return Motivo(query.lastError());
        }
        return {};
    });
}
