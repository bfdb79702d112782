// The school's server: the URI rules, the choice of archive from the settings files, and the
// archive on a real PostgreSQL server that tests/pg/server.sh starts for this test (the CTest
// fixture `postgresql`; TRILVANO_PG names its folder, TRILVANO_PG_SERVER the script).

#include "Filo.h"
#include "Impostazioni.h"
#include "Registro.h"
#include "Server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <chrono>
#include <future>

namespace {

QString Leggi(const QString &percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool Scrivi(const QString &percorso, const QByteArray &testo, QFile::Permissions permessi)
{
    QDir().mkpath(QFileInfo(percorso).path());
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(testo);
    file.close();
    return file.setPermissions(permessi);
}

const QFile::Permissions SoloIo = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions TuttiLeggono = SoloIo | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions GruppoLegge = SoloIo | QFile::ReadGroup;

Risposta UnaRisposta(const QUuid &bambino, const QUuid &sessione, int n)
{
    Risposta r;
    r.momento = QDateTime(QDate(2026, 3, 5), QTime(9, 0).addSecs(n), QTimeZone(3600));
    r.bambino = bambino;
    r.sessione = sessione;
    r.schermata = QStringLiteral("Form4");
    r.domanda = QStringLiteral("%1 + ___ = %2").arg(n).arg(n + 3);
    r.rispostaAttesa = QStringLiteral("3");
    r.rispostaData = n % 2 ? QStringLiteral("3") : QStringLiteral("4");
    r.giusta = n % 2;
    r.millisecondi = 1000 + n;
    return r;
}

Evento UnEvento(const QUuid &bambino, const QUuid &sessione)
{
    Evento e;
    e.momento = QDateTime::currentDateTime();
    e.bambino = bambino;
    e.sessione = sessione;
    e.schermata = QStringLiteral("Form4");
    e.nome = QStringLiteral("azzera");
    return e;
}

// Runs calls on an ArchivioServer from a thread of its own, as the registro does, so that a
// call that never returned would fail the test instead of hanging it.
class ArchivioInFilo {
public:
    ArchivioInFilo(const ParametriServer &parametri, const QString &nome)
    {
        filo_.avvia([this, parametri, nome] {
            archivio_ = std::make_unique<ArchivioServer>(parametri, nome);
        });
    }
    ~ArchivioInFilo()
    {
        filo_.aspetta([this] { archivio_.reset(); });
    }

    std::future<QString> chiedi(std::function<QString(ArchivioServer &)> compito)
    {
        auto promessa = std::make_shared<std::promise<QString>>();
        std::future<QString> futuro = promessa->get_future();
        filo_.manda([this, promessa, compito = std::move(compito)] {
            promessa->set_value(compito(*archivio_));
        });
        return futuro;
    }

private:
    std::unique_ptr<ArchivioServer> archivio_;
    Filo filo_;
};

bool Pronto(const std::future<QString> &futuro)
{
    return futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The class as "name picture answers", in the order of the names folded.
QStringList Descrizione(Registro &registro)
{
    QStringList righe;
    for (const Bambino &b : registro.bambini())
        righe << QStringLiteral("%1 %2 %3").arg(b.nome, b.figura).arg(b.risposte);
    std::sort(righe.begin(), righe.end(), [](const QString &a, const QString &b) {
        return a.toCaseFolded() < b.toCaseFolded();
    });
    return righe;
}

// Anna (the first picture, two answers and an event) and Luca (the second, one answer), and
// an answer of nobody. The children's ids by name.
QMap<QString, QUuid> DueBambini(Registro &registro)
{
    QMap<QString, QUuid> id;
    if (!registro.aggiungiBambino(QStringLiteral("Anna"), FigureBambini().at(0)).isEmpty() ||
        !registro.aggiungiBambino(QStringLiteral("Luca"), FigureBambini().at(1)).isEmpty())
        return id;
    for (const Bambino &b : registro.bambini())
        id.insert(b.nome, b.id);
    const QUuid sessione = QUuid::createUuid();
    for (const auto &[nome, n] : {std::pair{"Anna", 1}, {"Anna", 2}, {"Luca", 3}, {"", 4}}) {
        Risposta r = UnaRisposta(id.value(QString::fromUtf8(nome)), sessione, n);
        registro.tieni(r);
    }
    registro.tieni(UnEvento(id.value(QStringLiteral("Anna")), sessione));
    registro.svuota();
    return id;
}

// Answers and events put straight into a registro's outbox, as if they had been given while
// the server was away: the registro's postman, which last found the server there, does not
// look at the outbox again for half a minute unless asked.
bool MettiInUscita(const QString &file, const QList<Risposta> &risposte,
                   const QList<Evento> &eventi = {})
{
    const QString nome = QUuid::createUuid().toString();
    bool fatto = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        fatto = db.open();
        const auto uuid = [](const QUuid &id) {
            return id.isNull() ? QVariant(QMetaType(QMetaType::QString))
                               : QVariant(id.toString(QUuid::WithoutBraces));
        };
        for (const Risposta &r : risposte) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "INSERT INTO uscita_risposte (id, momento, istante, bambino, sessione, schermata, "
                "tipo, domanda, risposta_attesa, risposta_data, giusta, millisecondi, attende) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariant &v :
                 {uuid(r.id), QVariant(MomentoIso(r.momento)),
                  QVariant(r.momento.toMSecsSinceEpoch()), uuid(r.bambino), uuid(r.sessione),
                  QVariant(r.schermata), QVariant(QStringLiteral("")), QVariant(r.domanda),
                  QVariant(r.rispostaAttesa), QVariant(r.rispostaData), QVariant(int(r.giusta)),
                  QVariant(r.millisecondi), QVariant(1)})
                q.addBindValue(v);
            fatto = fatto && q.exec();
        }
        for (const Evento &e : eventi) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO uscita_eventi (id, momento, istante, bambino, "
                                     "sessione, schermata, nome) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariant &v : {uuid(e.id), QVariant(MomentoIso(e.momento)),
                                      QVariant(e.momento.toMSecsSinceEpoch()), uuid(e.bambino),
                                      uuid(e.sessione), QVariant(e.schermata), QVariant(e.nome)})
                q.addBindValue(v);
            fatto = fatto && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return fatto;
}

// How many rows of a table of a registro's file belong to a child.
qint64 InUscita(const QString &file, const char *tabella, const QUuid &bambino)
{
    const QString nome = QUuid::createUuid().toString();
    qint64 quante = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() &&
            q.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE bambino = '%2'")
                       .arg(QLatin1String(tabella), bambino.toString(QUuid::WithoutBraces))) &&
            q.next())
            quante = q.value(0).toLongLong();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return quante;
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void leggiUri_data();
    void leggiUri();
    void fileImpostazioni_data();
    void fileImpostazioni();
    void sceltaArchivio_data();
    void sceltaArchivio();

    void schemaCreatoUnaVolta();
    void schemaPiuNuovoNonToccato();
    void schemaDaQuattroComputerInsieme();
    void inviaDueVolteUnaSolaCopia();
    void testiIntatti_data();
    void testiIntatti();
    void nomiEFigureUniche();
    void rimuoviBambino();
    void rispostaDiBambinoRimosso();
    void esportazione();
    void ruoloSenzaDirittoDiCreare();
    void passwordNellUri();
    void serverFermatoERipartito();
    void serverCheNonRisponde();
    void registroConServer();
    void azioniSullaClasse_data();
    void azioniSullaClasse();
    void cancellaAncheInAttesa();
    void risposteDiUnAltroComputer_data();
    void risposteDiUnAltroComputer();
    void rispostePrimaLeInAttesa();
    void serverIrraggiungibile();

private:
    bool conServer();
    QString uri(const QString &utente = QStringLiteral("trilvano")) const;
    ParametriServer parametri(const QString &utente = QStringLiteral("trilvano")) const;
    QString nuovoNome() { return QStringLiteral("prova-%1").arg(++connessioni_); }
    qint64 conta(const QString &sql);
    bool esegui(const QString &sql);
    bool server(const char *comando);

    QString cartella_;
    QString script_;
    QString porta_;
    QString controllo_;
    int connessioni_ = 0;
};

void TestServer::initTestCase()
{
    cartella_ = qEnvironmentVariable("TRILVANO_PG");
    script_ = qEnvironmentVariable("TRILVANO_PG_SERVER");
    if (cartella_.isEmpty())
        return;
    porta_ = Leggi(cartella_ + QStringLiteral("/porta"));
    QVERIFY2(!porta_.isEmpty(), "the fixture wrote no port");
    // The tests' password file, where libpq looks for it.
    qputenv("PGPASSFILE", QFile::encodeName(cartella_ + QStringLiteral("/pgpass")));
    controllo_ = QStringLiteral("controllo");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), controllo_);
    db.setHostName(QStringLiteral("127.0.0.1"));
    db.setPort(porta_.toInt());
    db.setDatabaseName(QStringLiteral("trilvano"));
    db.setUserName(QStringLiteral("trilvano"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));
    QVERIFY(esegui(QStringLiteral("SET client_min_messages = warning")));
}

// Every server case starts from an empty database.
void TestServer::init()
{
    if (controllo_.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(controllo_, false);
    if (!db.isOpen()) {
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QVERIFY(esegui(QStringLiteral("SET client_min_messages = warning")));
    }
    QVERIFY(esegui(
        QStringLiteral("DROP TABLE IF EXISTS eventi, risposte, bambini, versione_schema CASCADE")));
}

bool TestServer::conServer()
{
    return !controllo_.isEmpty();
}

#define SERVER_NECESSARIO()                                                                        \
    do {                                                                                           \
        if (!conServer())                                                                          \
            QSKIP("needs the PostgreSQL fixture (run through ctest)");                             \
    } while (false)

QString TestServer::uri(const QString &utente) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/trilvano").arg(utente, porta_);
}

ParametriServer TestServer::parametri(const QString &utente) const
{
    QString errore;
    const auto p = LeggiUriServer(uri(utente), &errore);
    return p.value_or(ParametriServer{});
}

qint64 TestServer::conta(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(controllo_, false));
    if (!query.exec(sql) || !query.next()) {
        qWarning() << query.lastError().text();
        return -1;
    }
    return query.value(0).toLongLong();
}

bool TestServer::esegui(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(controllo_, false));
    if (!query.exec(sql)) {
        qWarning() << query.lastError().text();
        return false;
    }
    return true;
}

// Stops or starts the test's server the way the fixture does.
bool TestServer::server(const char *comando)
{
    QProcess processo;
    processo.setProcessChannelMode(QProcess::ForwardedChannels);
    processo.start(QStringLiteral("bash"), {script_, QString::fromLatin1(comando), cartella_});
    return processo.waitForFinished(120000) && processo.exitStatus() == QProcess::NormalExit &&
           processo.exitCode() == 0;
}

void TestServer::leggiUri_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("utente");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("password");
    // Options that must be there, and options that must not.
    QTest::addColumn<QStringList>("con");
    QTest::addColumn<QStringList>("senza");

    const QStringList predefinite = {"connect_timeout=3",        "keepalives=1",
                                     "keepalives_idle=5",        "keepalives_interval=2",
                                     "keepalives_count=3",       "tcp_user_timeout=10000",
                                     "application_name=trilvano"};
    const auto buono = [](const char *nome, const char *uri, const char *host, int porta,
                          const char *utente, const char *database, const char *password,
                          const QStringList &con, const QStringList &senza = {}) {
        QTest::newRow(nome) << QString::fromUtf8(uri) << true << QString::fromUtf8(host) << porta
                            << QString::fromUtf8(utente) << QString::fromUtf8(database)
                            << QString::fromUtf8(password) << con << senza;
    };
    const auto cattivo = [](const char *nome, const char *uri) {
        QTest::newRow(nome) << QString::fromUtf8(uri) << false << QString() << 0 << QString()
                            << QString() << QString() << QStringList() << QStringList();
    };

    buono("scuola", "postgresql://maestra@scuola.example.org:5432/trilvano?sslmode=require",
          "scuola.example.org", 5432, "maestra", "trilvano", "",
          predefinite + QStringList{"sslmode=require"});
    buono("schema corto, porta predefinita", "postgres://maestra@server/trilvano", "server", 5432,
          "maestra", "trilvano", "", predefinite);
    buono("schema in maiuscolo", "POSTGRESQL://maestra@server/trilvano", "server", 5432, "maestra",
          "trilvano", "", predefinite);
    buono("ipv4 e porta", "postgresql://maestra@10.1.2.3:6543/trilvano", "10.1.2.3", 6543,
          "maestra", "trilvano", "", predefinite);
    buono("ipv6 con porta", "postgresql://maestra@[::1]:5433/trilvano", "::1", 5433, "maestra",
          "trilvano", "", predefinite);
    buono("ipv6 senza porta", "postgresql://maestra@[2001:db8::5]/trilvano", "2001:db8::5", 5432,
          "maestra", "trilvano", "", predefinite);
    buono("senza utente", "postgresql://server/trilvano", "server", 5432, "", "trilvano", "",
          predefinite);
    buono("codifica percentuale", "postgresql://maestra%20anna@server/classe%20%C3%A8", "server",
          5432, "maestra anna", "classe è", "", predefinite);
    buono("socket locale", "postgresql://%2Fvar%2Frun%2Fpostgresql/trilvano", "/var/run/postgresql",
          5432, "", "trilvano", "", predefinite);
    buono("password codificata", "postgresql://maestra:s%40gr%3At%26o@server/trilvano", "server",
          5432, "maestra", "trilvano", "s@gr:t&o", predefinite);
    buono("tempo dato al posto del predefinito",
          "postgresql://maestra@server/trilvano?connect_timeout=10&keepalives_idle=30", "server",
          5432, "maestra", "trilvano", "",
          {"connect_timeout=10", "keepalives_idle=30", "keepalives=1"},
          {"connect_timeout=3", "keepalives_idle=5"});
    buono("certificati",
          "postgresql://maestra@server/trilvano?sslmode=verify-full&sslrootcert=%2Fetc%2Fssl%2F"
          "scuola.crt&sslcert=/home/m/c.crt&sslkey=/home/m/c.key",
          "server", 5432, "maestra", "trilvano", "",
          {"sslmode=verify-full", "sslrootcert=/etc/ssl/scuola.crt", "sslcert=/home/m/c.crt",
           "sslkey=/home/m/c.key"});
    buono("nome del programma e sessione",
          "postgresql://m@server/trilvano?application_name=aula-3&target_session_attrs=read-write",
          "server", 5432, "m", "trilvano", "",
          {"application_name=aula-3", "target_session_attrs=read-write"},
          {"application_name=trilvano"});

    cattivo("schema http", "http://server/trilvano");
    cattivo("senza schema", "server/trilvano");
    cattivo("formato chiave=valore", "host=server dbname=trilvano");
    cattivo("senza host", "postgresql:///trilvano");
    cattivo("senza host con utente", "postgresql://maestra@/trilvano");
    cattivo("senza database", "postgresql://maestra@server");
    cattivo("database vuoto", "postgresql://maestra@server/?sslmode=require");
    cattivo("due server", "postgresql://maestra@uno,due/trilvano");
    cattivo("porta non numero", "postgresql://maestra@server:abc/trilvano");
    cattivo("porta troppo grande", "postgresql://maestra@server:70000/trilvano");
    cattivo("porta zero", "postgresql://maestra@server:0/trilvano");
    cattivo("ipv6 senza parentesi chiusa", "postgresql://maestra@[::1/trilvano");
    cattivo("ipv6 finto", "postgresql://maestra@[zz::1]/trilvano");
    cattivo("ipv6 senza parentesi", "postgresql://maestra@::1/trilvano");
    cattivo("host con virgoletta", "postgresql://maestra@ser'ver/trilvano");
    cattivo("spazio", "postgresql://maestra@server/tril vano");
    cattivo("frammento", "postgresql://maestra@server/trilvano#x");
    cattivo("percentuale rotta", "postgresql://maestra@server/tril%2vano");
    cattivo("percentuale NUL", "postgresql://maestra@server/tril%00vano");
    cattivo("utf8 rotto", "postgresql://maestra@server/%C3%28");
    cattivo("iniezione con spazio", "postgresql://m@server/trilvano?sslmode=require%20host=evil");
    cattivo("iniezione in un percorso",
            "postgresql://m@server/trilvano?sslrootcert=%2Ftmp%2Fa%20host%3Devil");
    cattivo("iniezione con punto e virgola",
            "postgresql://m@server/trilvano?sslrootcert=/tmp/a;host=evil");
    cattivo("iniezione con uguale", "postgresql://m@server/trilvano?sslkey=/tmp/a%3Dhost");
    cattivo("virgoletta", "postgresql://m@server/trilvano?application_name=a'b");
    cattivo("virgolette", "postgresql://m@server/trilvano?sslcert=%22%2Ftmp%2Fa%22");
    cattivo("barra inversa", "postgresql://m@server/trilvano?sslkey=%5Ctmp%5Ca");
    cattivo("percorso vuoto", "postgresql://m@server/trilvano?sslrootcert=");
    cattivo("chiave sconosciuta", "postgresql://m@server/trilvano?colore=blu");
    cattivo("host fra i parametri", "postgresql://m@server/trilvano?host=evil");
    cattivo("hostaddr fra i parametri", "postgresql://m@server/trilvano?hostaddr=10.0.0.9");
    cattivo("password fra i parametri", "postgresql://m@server/trilvano?password=segreto");
    cattivo("options", "postgresql://m@server/trilvano?options=-cstatement_timeout%3D0");
    cattivo("service", "postgresql://m@server/trilvano?service=altro");
    cattivo("sslmode sconosciuto", "postgresql://m@server/trilvano?sslmode=forse");
    cattivo("attesa infinita", "postgresql://m@server/trilvano?connect_timeout=0");
    cattivo("attesa non numero", "postgresql://m@server/trilvano?connect_timeout=3s");
    cattivo("attesa negativa", "postgresql://m@server/trilvano?connect_timeout=-1");
    cattivo("parametro ripetuto", "postgresql://m@server/trilvano?sslmode=require&sslmode=disable");
    cattivo("parametro senza valore", "postgresql://m@server/trilvano?sslmode");
    cattivo("nome del programma con spazio",
            "postgresql://m@server/trilvano?application_name=aula%203");
}

void TestServer::leggiUri()
{
    QFETCH(QString, uri);
    QFETCH(bool, valido);
    QString errore;
    const std::optional<ParametriServer> p = LeggiUriServer(uri, &errore);
    QCOMPARE(p.has_value(), valido);
    if (!valido) {
        QVERIFY(errore.startsWith(QStringLiteral("Indirizzo del server non valido: ")));
        return;
    }
    QFETCH(QString, host);
    QFETCH(int, porta);
    QFETCH(QString, utente);
    QFETCH(QString, database);
    QFETCH(QString, password);
    QFETCH(QStringList, con);
    QFETCH(QStringList, senza);
    QCOMPARE(p->host, host);
    QCOMPARE(p->porta, porta);
    QCOMPARE(p->utente, utente);
    QCOMPARE(p->database, database);
    QCOMPARE(p->password, password);
    const QStringList opzioni = p->opzioni.split(u';');
    for (const QString &opzione : con)
        QVERIFY2(opzioni.contains(opzione), qPrintable(p->opzioni));
    for (const QString &opzione : senza)
        QVERIFY2(!opzioni.contains(opzione), qPrintable(p->opzioni));
    // Each keyword once, and nothing QPSQL could read as a second one.
    QStringList chiavi;
    for (const QString &opzione : opzioni) {
        QCOMPARE(opzione.count(u'='), 1);
        QVERIFY(!opzione.contains(u' ') && !opzione.contains(u'\''));
        const QString chiave = opzione.section(u'=', 0, 0);
        QVERIFY2(!chiavi.contains(chiave), qPrintable(p->opzioni));
        chiavi << chiave;
    }
}

void TestServer::fileImpostazioni_data()
{
    QTest::addColumn<QByteArray>("casa");
    QTest::addColumn<QByteArray>("sistema");
    QTest::addColumn<QStringList>("attesi");

    const QString home = QDir::homePath();
    QTest::newRow("predefiniti") << QByteArray() << QByteArray()
                                 << QStringList{home + "/.config/trilvano/trilvano.conf",
                                                "/etc/xdg/trilvano/trilvano.conf"};
    QTest::newRow("dati") << QByteArray("/c/u") << QByteArray("/s/uno:/s/due")
                          << QStringList{"/c/u/trilvano/trilvano.conf",
                                         "/s/uno/trilvano/trilvano.conf",
                                         "/s/due/trilvano/trilvano.conf"};
    // The XDG rule: relative folders are ignored.
    QTest::newRow("relativi ignorati")
        << QByteArray("relativa") << QByteArray("rel:/s/uno:")
        << QStringList{home + "/.config/trilvano/trilvano.conf", "/s/uno/trilvano/trilvano.conf"};
}

void TestServer::fileImpostazioni()
{
    QFETCH(QByteArray, casa);
    QFETCH(QByteArray, sistema);
    QFETCH(QStringList, attesi);
    const QByteArray vecchiaCasa = qgetenv("XDG_CONFIG_HOME");
    const QByteArray vecchioSistema = qgetenv("XDG_CONFIG_DIRS");
    casa.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", casa);
    sistema.isNull() ? qunsetenv("XDG_CONFIG_DIRS") : qputenv("XDG_CONFIG_DIRS", sistema);
    const QStringList file = FileImpostazioni();
    qputenv("XDG_CONFIG_HOME", vecchiaCasa);
    qputenv("XDG_CONFIG_DIRS", vecchioSistema);
    QCOMPARE(file, attesi);
}

void TestServer::sceltaArchivio_data()
{
    // Files: empty text for no file; the permissions of the user's and the system's files.
    QTest::addColumn<QString>("riga");
    QTest::addColumn<QByteArray>("utente");
    QTest::addColumn<int>("permessiUtente");
    QTest::addColumn<QByteArray>("sistema1");
    QTest::addColumn<QByteArray>("sistema2");
    QTest::addColumn<QString>("server");
    // "riga", "utente", "sistema1", "sistema2", or empty.
    QTest::addColumn<QString>("origine");
    QTest::addColumn<bool>("errore");

    const QByteArray a = "[registro]\narchivio=postgresql://a@server-a/trilvano\n";
    const QByteArray b = "[registro]\narchivio=postgresql://b@server-b/trilvano\n";
    const QByteArray c = "[registro]\narchivio=postgresql://c@server-c/trilvano\n";
    const QByteArray conPassword =
        "[registro]\narchivio=\"postgresql://a:segreta@server-a/trilvano?sslmode=require\"\n";
    const QByteArray senzaChiave = "[altro]\narchivio=x\n[registro]\nvoce=1\n";
    const QByteArray vuota = "[registro]\narchivio=\n";
    const int io = int(SoloIo), tutti = int(TuttiLeggono), gruppo = int(GruppoLegge);
    const QString uriA = "postgresql://a@server-a/trilvano";
    const QString uriB = "postgresql://b@server-b/trilvano";
    const QString uriC = "postgresql://c@server-c/trilvano";

    QTest::newRow("niente") << "" << QByteArray() << io << QByteArray() << QByteArray() << ""
                            << "" << false;
    QTest::newRow("la riga vince") << "postgresql://r@server-r/trilvano" << a << io << b << c
                                   << "postgresql://r@server-r/trilvano"
                                   << "riga" << false;
    QTest::newRow("l'utente vince sul sistema")
        << "" << a << tutti << b << c << uriA << "utente" << false;
    QTest::newRow("il primo del sistema")
        << "" << QByteArray() << io << b << c << uriB << "sistema1" << false;
    QTest::newRow("il secondo del sistema")
        << "" << QByteArray() << io << QByteArray() << c << uriC << "sistema2" << false;
    QTest::newRow("l'utente senza la chiave")
        << "" << senzaChiave << io << QByteArray() << c << uriC << "sistema2" << false;
    QTest::newRow("l'utente sceglie il file") << "" << vuota << io << b << c << ""
                                              << "utente" << false;
    QTest::newRow("password sulla riga")
        << "postgresql://r:segreta@server-r/trilvano" << a << io << b << c << ""
        << "riga" << true;
    QTest::newRow("password fra i parametri della riga")
        << "postgresql://r@server-r/trilvano?password=segreta" << a << io << b << c << ""
        << "riga" << true;
    QTest::newRow("password in un file solo mio")
        << "" << conPassword << io << b << c
        << "postgresql://a:segreta@server-a/trilvano?sslmode=require"
        << "utente" << false;
    QTest::newRow("password in un file che tutti leggono")
        << "" << conPassword << tutti << b << c << ""
        << "utente" << true;
    QTest::newRow("password in un file che il gruppo legge")
        << "" << conPassword << gruppo << b << c << ""
        << "utente" << true;
    QTest::newRow("password nel file del sistema")
        << "" << QByteArray() << io << conPassword << c << ""
        << "sistema1" << true;
}

void TestServer::sceltaArchivio()
{
    QFETCH(QString, riga);
    QFETCH(QByteArray, utente);
    QFETCH(int, permessiUtente);
    QFETCH(QByteArray, sistema1);
    QFETCH(QByteArray, sistema2);
    QFETCH(QString, server);
    QFETCH(QString, origine);
    QFETCH(bool, errore);

    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString casa = cartella.filePath(QStringLiteral("casa"));
    const QString uno = cartella.filePath(QStringLiteral("uno"));
    const QString due = cartella.filePath(QStringLiteral("due"));
    const QString nome = QStringLiteral("/trilvano/trilvano.conf");
    QMap<QString, QString> percorsi = {{QStringLiteral("riga"), QStringLiteral("riga di comando")},
                                       {QStringLiteral("utente"), casa + nome},
                                       {QStringLiteral("sistema1"), uno + nome},
                                       {QStringLiteral("sistema2"), due + nome}};
    if (!utente.isNull())
        QVERIFY(Scrivi(casa + nome, utente, QFile::Permissions(permessiUtente)));
    if (!sistema1.isNull())
        QVERIFY(Scrivi(uno + nome, sistema1, TuttiLeggono));
    if (!sistema2.isNull())
        QVERIFY(Scrivi(due + nome, sistema2, TuttiLeggono));

    const QByteArray vecchiaCasa = qgetenv("XDG_CONFIG_HOME");
    const QByteArray vecchioSistema = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(uno + u':' + due));
    const SceltaArchivio scelta = ScegliArchivio(riga);
    qputenv("XDG_CONFIG_HOME", vecchiaCasa);
    qputenv("XDG_CONFIG_DIRS", vecchioSistema);

    QCOMPARE(scelta.server, server);
    QCOMPARE(scelta.origine, percorsi.value(origine));
    QCOMPARE(!scelta.errore.isEmpty(), errore);
    // A refused file is named, so that the teacher knows which one to mend.
    if (errore && origine != u"riga")
        QVERIFY2(scelta.errore.contains(percorsi.value(origine)), qPrintable(scelta.errore));
    if (errore)
        QVERIFY2(scelta.errore.contains(QStringLiteral(".pgpass")), qPrintable(scelta.errore));
}

void TestServer::schemaCreatoUnaVolta()
{
    SERVER_NECESSARIO();
    {
        ArchivioServer archivio(parametri(), nuovoNome());
        QCOMPARE(archivio.apri(), QString());
        // Open already: nothing to do.
        QCOMPARE(archivio.apri(), QString());
        QCOMPARE(archivio.aggiungiBambino({QUuid::createUuid(), "Anna", "🐱", 0}), QString());
    }
    QCOMPARE(conta("SELECT versione FROM versione_schema"), 1);
    // A second program finds the schema in place and leaves it, and its data, as they are.
    ArchivioServer archivio(parametri(), nuovoNome());
    QCOMPARE(archivio.apri(), QString());
    // The options the program adds reach libpq through QPSQL: the server sees its name (an
    // earlier connection may still be on its way out).
    QVERIFY(conta("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'trilvano'") >=
            1);
    QCOMPARE(conta("SELECT count(*) FROM versione_schema"), 1);
    QCOMPARE(conta("SELECT versione FROM versione_schema"), 1);
    QCOMPARE(conta("SELECT count(*) FROM bambini"), 1);
    QCOMPARE(conta("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                   "'public' AND table_name IN ('bambini', 'risposte', 'eventi')"),
             3);
}

void TestServer::schemaPiuNuovoNonToccato()
{
    SERVER_NECESSARIO();
    {
        ArchivioServer archivio(parametri(), nuovoNome());
        QCOMPARE(archivio.apri(), QString());
    }
    // A newer program changed the schema in its own way.
    QVERIFY(esegui("UPDATE versione_schema SET versione = 99"));
    QVERIFY(esegui("ALTER TABLE risposte DROP COLUMN attende"));
    ArchivioServer archivio(parametri(), nuovoNome());
    const QString errore = archivio.apri();
    QVERIFY2(errore.contains(QStringLiteral("99")), qPrintable(errore));
    QVERIFY(!archivio.invia({UnaRisposta({}, QUuid::createUuid(), 1)}, {}).isEmpty());
    QVERIFY(!archivio.bambini().has_value());
    QCOMPARE(conta("SELECT versione FROM versione_schema"), 99);
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 0);
    QCOMPARE(conta("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                   "'risposte' AND column_name = 'attende'"),
             0);
}

// A class's computers switched on together all find an empty server: one makes the schema, the
// others wait for it and find it made.
void TestServer::schemaDaQuattroComputerInsieme()
{
    SERVER_NECESSARIO();
    std::vector<std::unique_ptr<ArchivioInFilo>> computer;
    for (int i = 0; i < 4; ++i)
        computer.push_back(std::make_unique<ArchivioInFilo>(parametri(), nuovoNome()));
    std::vector<std::future<QString>> esiti;
    for (auto &c : computer)
        esiti.push_back(c->chiedi([](ArchivioServer &a) { return a.apri(); }));
    for (auto &esito : esiti) {
        QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
        QCOMPARE(esito.get(), QString());
    }
    QCOMPARE(conta("SELECT count(*) FROM versione_schema"), 1);
    QCOMPARE(conta("SELECT versione FROM versione_schema"), 1);
}

void TestServer::inviaDueVolteUnaSolaCopia()
{
    SERVER_NECESSARIO();
    const Bambino anna{QUuid::createUuid(), "Anna", "🐱", 0};
    const QUuid sessione = QUuid::createUuid();
    QList<Risposta> risposte;
    for (int n = 0; n < 3; ++n)
        risposte << UnaRisposta(anna.id, sessione, n);
    const QList<Evento> eventi = {UnEvento(anna.id, sessione)};
    {
        ArchivioServer archivio(parametri(), nuovoNome());
        QCOMPARE(archivio.aggiungiBambino(anna), QString());
        QCOMPARE(archivio.invia(risposte, eventi), QString());
        QCOMPARE(archivio.invia(risposte, eventi), QString());
    }
    // Another connection, as after a restart whose outbox still held them, with a new one.
    ArchivioServer archivio(parametri(), nuovoNome());
    Risposta nuova = UnaRisposta({}, sessione, 7);
    QCOMPARE(archivio.invia(risposte.mid(1) << nuova, eventi), QString());
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 4);
    QCOMPARE(conta("SELECT count(DISTINCT id) FROM risposte"), 4);
    QCOMPARE(conta("SELECT count(*) FROM eventi"), 1);
    const auto classe = archivio.bambini();
    QVERIFY(classe.has_value());
    QCOMPARE(classe->size(), 1);
    QCOMPARE(classe->at(0).risposte, 3);
    QCOMPARE(classe->at(0).id, anna.id);
}

void TestServer::testiIntatti_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("testo");

    QTest::newRow("apostrofo") << QStringLiteral("Ro'sa D'Amico") << QStringLiteral("l'abaco: 7");
    QTest::newRow("punto e virgola e SQL") << QStringLiteral("Bob'); DROP TABLE bambini;--")
                                           << QStringLiteral("1; DELETE FROM risposte; --");
    QTest::newRow("emoji e accenti")
        << QStringLiteral("Zoë 🦊 Ñandú") << QStringLiteral("🍎🍎🍎 + ___ = 🍎🍎🍎🍎🍎");
    QTest::newRow("segnaposto") << QStringLiteral("?") << QStringLiteral(":nome $1 ? %1 %s");
    QTest::newRow("barre e virgolette")
        << QStringLiteral("a\\b \"c\"") << QStringLiteral("\\x27 \\' \"\" $$ $q$");
    QTest::newRow("a capo e tabulazioni")
        << QStringLiteral("Luca") << QStringLiteral("riga uno\nriga\tdue\r\n");
}

void TestServer::testiIntatti()
{
    SERVER_NECESSARIO();
    QFETCH(QString, nome);
    QFETCH(QString, testo);
    ArchivioServer archivio(parametri(), nuovoNome());
    const QUuid id = QUuid::createUuid();
    QCOMPARE(archivio.aggiungiBambino({id, nome, "🐢", 0}), QString());
    Risposta r = UnaRisposta(id, QUuid::createUuid(), 1);
    r.domanda = testo;
    r.rispostaData = testo + nome;
    r.tipo = nome;
    Evento e = UnEvento(id, r.sessione);
    e.nome = testo;
    QCOMPARE(archivio.invia({r}, {e}), QString());

    const auto classe = archivio.bambini();
    QVERIFY(classe.has_value());
    QCOMPARE(classe->size(), 1);
    QCOMPARE(classe->at(0).nome, nome);
    QCOMPARE(classe->at(0).figura, QStringLiteral("🐢"));
    QList<QStringList> righe;
    QCOMPARE(archivio.perOgniRisposta([&](const QStringList &riga) { righe << riga; }), QString());
    QCOMPARE(righe.size(), 1);
    QCOMPARE(righe[0][1], nome);
    QCOMPARE(righe[0][4], nome);
    QCOMPARE(righe[0][5], testo);
    QCOMPARE(righe[0][7], testo + nome);
    QCOMPARE(conta("SELECT count(*) FROM eventi"), 1);
    QCOMPARE(conta("SELECT count(*) FROM versione_schema"), 1);
    QCOMPARE(archivio.rimuoviBambino(nome), QString());
    QCOMPARE(conta("SELECT count(*) FROM bambini"), 0);
}

void TestServer::nomiEFigureUniche()
{
    SERVER_NECESSARIO();
    ArchivioServer archivio(parametri(), nuovoNome());
    const Bambino anna{QUuid::createUuid(), "Anna", "🐱", 0};
    QCOMPARE(archivio.aggiungiBambino(anna), QString());
    // The same child sent again, as when the reply was lost: done, not doubled.
    QCOMPARE(archivio.aggiungiBambino(anna), QString());
    QVERIFY(!archivio.aggiungiBambino({QUuid::createUuid(), "anna", "🐶", 0}).isEmpty());
    QVERIFY(!archivio.aggiungiBambino({QUuid::createUuid(), "ANNA", {}, 0}).isEmpty());
    QVERIFY(!archivio.aggiungiBambino({QUuid::createUuid(), "Èlia", "🐱", 0}).isEmpty());
    QVERIFY(!archivio.aggiungiBambino({QUuid::createUuid(), "   ", {}, 0}).isEmpty());
    // Case folding beyond ASCII, whatever the server's locale.
    QCOMPARE(archivio.aggiungiBambino({QUuid::createUuid(), "Èlia", "🐶", 0}), QString());
    QVERIFY(!archivio.aggiungiBambino({QUuid::createUuid(), "èlia", {}, 0}).isEmpty());
    // Without a picture, any number of them.
    QCOMPARE(archivio.aggiungiBambino({QUuid::createUuid(), "Luca", {}, 0}), QString());
    QCOMPARE(archivio.aggiungiBambino({QUuid::createUuid(), "Marta", {}, 0}), QString());
    const auto classe = archivio.bambini();
    QVERIFY(classe.has_value());
    QStringList nomi;
    for (const Bambino &b : *classe)
        nomi << b.nome;
    QCOMPARE(nomi, (QStringList{"Anna", "Luca", "Marta", "Èlia"}));
}

void TestServer::rimuoviBambino()
{
    SERVER_NECESSARIO();
    ArchivioServer archivio(parametri(), nuovoNome());
    const Bambino anna{QUuid::createUuid(), "Anna", "🐱", 0};
    const Bambino luca{QUuid::createUuid(), "Luca", "🐶", 0};
    QCOMPARE(archivio.aggiungiBambino(anna), QString());
    QCOMPARE(archivio.aggiungiBambino(luca), QString());
    const QUuid sessione = QUuid::createUuid();
    QCOMPARE(archivio.invia({UnaRisposta(anna.id, sessione, 1), UnaRisposta(luca.id, sessione, 2),
                             UnaRisposta(anna.id, sessione, 3), UnaRisposta({}, sessione, 4)},
                            {UnEvento(anna.id, sessione), UnEvento(luca.id, sessione)}),
             QString());

    QCOMPARE(archivio.rimuoviBambino(QStringLiteral("ANNA")), QString());
    const auto classe = archivio.bambini();
    QVERIFY(classe.has_value());
    QCOMPARE(classe->size(), 1);
    QCOMPARE(classe->at(0).nome, QStringLiteral("Luca"));
    QStringList bambiniDelleRisposte;
    QCOMPARE(
        archivio.perOgniRisposta([&](const QStringList &riga) { bambiniDelleRisposte << riga[1]; }),
        QString());
    QCOMPARE(bambiniDelleRisposte, (QStringList{"Luca", ""}));
    QCOMPARE(conta("SELECT count(*) FROM eventi"), 1);
    QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM risposte WHERE bambino = '%1'")
                       .arg(anna.id.toString(QUuid::WithoutBraces))),
             0);
    QVERIFY(!archivio.rimuoviBambino(QStringLiteral("Anna")).isEmpty());
    QVERIFY(!archivio.rimuoviBambino(QStringLiteral("Nessuno")).isEmpty());
    QCOMPARE(conta("SELECT count(*) FROM bambini"), 1);
}

void TestServer::rispostaDiBambinoRimosso()
{
    SERVER_NECESSARIO();
    ArchivioServer archivio(parametri(), nuovoNome());
    const Bambino anna{QUuid::createUuid(), "Anna", "🐱", 0};
    const Bambino luca{QUuid::createUuid(), "Luca", "🐶", 0};
    QCOMPARE(archivio.aggiungiBambino(anna), QString());
    QCOMPARE(archivio.aggiungiBambino(luca), QString());
    // Another computer's teacher removes Anna while this one's outbox still holds her answers.
    QCOMPARE(archivio.rimuoviBambino(QStringLiteral("Anna")), QString());
    const QUuid sessione = QUuid::createUuid();
    const Risposta diLuca = UnaRisposta(luca.id, sessione, 2);
    QCOMPARE(
        archivio.invia({UnaRisposta(anna.id, sessione, 1), diLuca}, {UnEvento(anna.id, sessione)}),
        QString());
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 1);
    QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM risposte WHERE id = '%1'")
                       .arg(diLuca.id.toString(QUuid::WithoutBraces))),
             1);
    QCOMPARE(conta("SELECT count(*) FROM eventi"), 0);
    // A child the server never knew is no different.
    QCOMPARE(archivio.invia({UnaRisposta(QUuid::createUuid(), sessione, 3)}, {}), QString());
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 1);
}

void TestServer::esportazione()
{
    SERVER_NECESSARIO();
    ArchivioServer archivio(parametri(), nuovoNome());
    const Bambino anna{QUuid::createUuid(), "Anna", "🐱", 0};
    QCOMPARE(archivio.aggiungiBambino(anna), QString());
    const QUuid sessione =
        QUuid::fromString(QStringLiteral("{6f1c1b0e-3d2a-4c55-9a1e-0b7d2e4f8a10}"));
    Risposta roma = UnaRisposta(anna.id, sessione, 1);
    roma.momento = QDateTime(QDate(2026, 3, 5), QTime(9, 12, 44, 250), QTimeZone(3600));
    roma.tipo = QStringLiteral("somma");
    roma.giusta = true;
    roma.millisecondi = 2345;
    Risposta terranova = UnaRisposta({}, sessione, 2);
    terranova.momento = QDateTime(QDate(2026, 3, 5), QTime(4, 30, 0), QTimeZone(-12600));
    terranova.giusta = false;
    // Later by the clock than Rome's, though its local time reads earlier.
    Risposta londra = UnaRisposta(anna.id, sessione, 3);
    londra.momento = QDateTime(QDate(2026, 3, 5), QTime(8, 30, 0), QTimeZone::utc());
    // Sent newest first.
    QCOMPARE(archivio.invia({londra, roma, terranova}, {}), QString());

    QList<QStringList> righe;
    QCOMPARE(archivio.perOgniRisposta([&](const QStringList &riga) { righe << riga; }), QString());
    QCOMPARE(righe.size(), 3);
    QCOMPARE(righe[0][0], QStringLiteral("2026-03-05T04:30:00-03:30"));
    QCOMPARE(righe[1][0], QStringLiteral("2026-03-05T09:12:44+01:00"));
    QCOMPARE(righe[2][0], QStringLiteral("2026-03-05T08:30:00+00:00"));
    QCOMPARE(righe[1], (QStringList{"2026-03-05T09:12:44+01:00", "Anna",
                                    "6f1c1b0e-3d2a-4c55-9a1e-0b7d2e4f8a10", "Form4", "somma",
                                    roma.domanda, "3", roma.rispostaData, "giusta", "2345"}));
    QCOMPARE(righe[0][1], QString());
    QCOMPARE(righe[0][8], QStringLiteral("sbagliata"));
    // The instant itself is kept to the millisecond.
    QCOMPARE(conta(QStringLiteral("SELECT CAST(extract(epoch FROM momento) * 1000 AS bigint) "
                                  "FROM risposte WHERE id = '%1'")
                       .arg(roma.id.toString(QUuid::WithoutBraces))),
             roma.momento.toMSecsSinceEpoch());
}

// A school may give the program a role that can read and write the tables but not make them.
void TestServer::ruoloSenzaDirittoDiCreare()
{
    SERVER_NECESSARIO();
    {
        ArchivioServer scuola(parametri(QStringLiteral("scuola")), nuovoNome());
        const QString errore = scuola.apri();
        QVERIFY2(!errore.isEmpty(), "a role without CREATE made the schema");
    }
    {
        ArchivioServer proprietario(parametri(), nuovoNome());
        QCOMPARE(proprietario.apri(), QString());
    }
    QVERIFY(esegui("GRANT SELECT, INSERT, DELETE ON bambini, risposte, eventi TO scuola"));
    QVERIFY(esegui("GRANT SELECT ON versione_schema TO scuola"));
    ArchivioServer scuola(parametri(QStringLiteral("scuola")), nuovoNome());
    QCOMPARE(scuola.apri(), QString());
    const Bambino anna{QUuid::createUuid(), "Anna", "🐱", 0};
    QCOMPARE(scuola.aggiungiBambino(anna), QString());
    QCOMPARE(scuola.invia({UnaRisposta(anna.id, QUuid::createUuid(), 1)}, {}), QString());
    QCOMPARE(scuola.rimuoviBambino(QStringLiteral("Anna")), QString());
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 0);
}

void TestServer::passwordNellUri()
{
    SERVER_NECESSARIO();
    const QString password = Leggi(cartella_ + QStringLiteral("/password_trilvano"));
    QVERIFY(!password.isEmpty());
    const QByteArray passfile = qgetenv("PGPASSFILE");
    // No password file now: the URI's password alone must let the program in.
    qputenv("PGPASSFILE", QFile::encodeName(cartella_ + QStringLiteral("/nessun-file")));
    const auto conPassword = [&](const QString &p) {
        return LeggiUriServer(QStringLiteral("postgresql://trilvano:%1@127.0.0.1:%2/trilvano")
                                  .arg(QString::fromUtf8(QUrl::toPercentEncoding(p)), porta_));
    };
    const auto giusta = conPassword(password);
    const auto sbagliata = conPassword(password + QStringLiteral("x"));
    const auto senza = LeggiUriServer(uri());
    QString errori[3];
    {
        ArchivioServer a(*giusta, nuovoNome());
        errori[0] = a.apri();
        ArchivioServer b(*sbagliata, nuovoNome());
        errori[1] = b.apri();
        ArchivioServer c(*senza, nuovoNome());
        errori[2] = c.apri();
    }
    QCOMPARE(errori[0], QString());
    QVERIFY(!errori[1].isEmpty());
    QVERIFY(!errori[2].isEmpty());

    // A password with every sign that could end a quoted libpq value or start another keyword
    // reaches the server as it is, in the URI's percent-encoding.
    QVERIFY(esegui("GRANT SELECT ON versione_schema TO strano"));
    const QString strana = Leggi(cartella_ + QStringLiteral("/password_strano"));
    QVERIFY(strana.contains(u'\'') && strana.contains(u'\\') && strana.contains(u' '));
    const auto strano =
        LeggiUriServer(QStringLiteral("postgresql://strano:%1@127.0.0.1:%2/trilvano")
                           .arg(QString::fromUtf8(QUrl::toPercentEncoding(strana)), porta_));
    QVERIFY(strano.has_value());
    QCOMPARE(strano->password, strana);
    {
        ArchivioServer e(*strano, nuovoNome());
        QCOMPARE(e.apri(), QString());
    }
    qputenv("PGPASSFILE", passfile);
    // And the password file alone.
    ArchivioServer d(*senza, nuovoNome());
    QCOMPARE(d.apri(), QString());
}

void TestServer::serverFermatoERipartito()
{
    SERVER_NECESSARIO();
    ArchivioInFilo archivio(parametri(), nuovoNome());
    const QUuid sessione = QUuid::createUuid();
    QList<Risposta> prima, durante;
    for (int n = 0; n < 3; ++n) {
        prima << UnaRisposta({}, sessione, n);
        durante << UnaRisposta({}, sessione, 10 + n);
    }
    const auto invia = [&](const QList<Risposta> &risposte) {
        return archivio.chiedi([risposte](ArchivioServer &a) { return a.invia(risposte, {}); });
    };

    std::future<QString> esito = invia(prima);
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    QCOMPARE(esito.get(), QString());

    QVERIFY(server("sospendi"));
    // The next cases need it back even when this one fails half-way.
    auto riprendi = qScopeGuard([this] { server("riprendi"); });
    // The connection left open by the last call is dead: the call must say so, not hang.
    esito = invia(durante);
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    const QString errore = esito.get();
    QVERIFY(!errore.isEmpty());
    // And again, now with no connection at all.
    esito = archivio.chiedi([](ArchivioServer &a) { return a.apri(); });
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    QVERIFY(!esito.get().isEmpty());
    esito = archivio.chiedi([](ArchivioServer &a) {
        return a.bambini().has_value() ? QString() : QStringLiteral("nessuna classe");
    });
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    QVERIFY(!esito.get().isEmpty());

    riprendi.dismiss();
    QVERIFY(server("riprendi"));
    QSqlDatabase::database(controllo_, false).close();
    esito = invia(prima + durante);
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    QCOMPARE(esito.get(), QString());
    QVERIFY(QSqlDatabase::database(controllo_, false).open());
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 6);
    QCOMPARE(conta("SELECT count(DISTINCT id) FROM risposte"), 6);
}

// A server whose machine answers but whose PostgreSQL does not (hung, or overloaded): the
// connection is given up after the short connect timeout the program adds to every URI.
void TestServer::serverCheNonRisponde()
{
    SERVER_NECESSARIO();
    ArchivioInFilo archivio(parametri(), nuovoNome());
    QVERIFY(server("congela"));
    // Also when the wait below fails: the call still in progress needs the server to end.
    auto scongela = qScopeGuard([this] { server("scongela"); });
    std::future<QString> esito = archivio.chiedi([](ArchivioServer &a) { return a.apri(); });
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    const QString errore = esito.get();
    scongela.dismiss();
    QVERIFY(server("scongela"));
    QVERIFY(!errore.isEmpty());
    esito = archivio.chiedi([](ArchivioServer &a) { return a.apri(); });
    QTRY_VERIFY_WITH_TIMEOUT(Pronto(esito), 60000);
    QCOMPARE(esito.get(), QString());
}

// The whole path: a registro with a server keeps answers while the server is away, and sends
// each of them exactly once when it is back.
void TestServer::registroConServer()
{
    SERVER_NECESSARIO();
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    QList<QUuid> inviate;
    {
        Registro registro({file, uri(), 2000});
        QCOMPARE(registro.aggiungiBambino(QStringLiteral("Anna"), QStringLiteral("🐱")), QString());
        QUuid anna;
        for (const Bambino &b : registro.bambini(true)) {
            if (b.nome == u"Anna")
                anna = b.id;
        }
        QVERIFY(!anna.isNull());
        const QUuid sessione = QUuid::createUuid();
        for (int n = 0; n < 5; ++n) {
            Risposta r = UnaRisposta(anna, sessione, n);
            r.momento = QDateTime::currentDateTime();
            inviate << r.id;
            registro.tieni(r);
        }
        registro.svuota();
        QTRY_COMPARE_WITH_TIMEOUT(registro.condizione().inAttesa, 0, 60000);

        QVERIFY(server("sospendi"));
        auto riprendi = qScopeGuard([this] { server("riprendi"); });
        for (int n = 5; n < 25; ++n) {
            Risposta r = UnaRisposta(anna, sessione, n);
            r.momento = QDateTime::currentDateTime();
            inviate << r.id;
            registro.tieni(r);
        }
        Evento azzera = UnEvento(anna, sessione);
        registro.tieni(azzera);
        registro.svuota();
        QVERIFY(registro.condizione().inAttesa > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!registro.condizione().serverRaggiunto, 60000);

        riprendi.dismiss();
        QVERIFY(server("riprendi"));
        // Back within seconds; the timeout is only there so that a lost outbox fails the test.
        QTRY_COMPARE_WITH_TIMEOUT(registro.condizione().inAttesa, 0, 120000);
        QVERIFY(registro.condizione().serverRaggiunto);
    }
    QSqlDatabase::database(controllo_, false).close();
    QVERIFY(QSqlDatabase::database(controllo_, false).open());
    QCOMPARE(conta("SELECT count(*) FROM risposte"), inviate.size());
    QCOMPARE(conta("SELECT count(DISTINCT id) FROM risposte"), inviate.size());
    for (const QUuid &id : std::as_const(inviate))
        QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM risposte WHERE id = '%1'")
                           .arg(id.toString(QUuid::WithoutBraces))),
                 1);
    QCOMPARE(conta("SELECT count(*) FROM eventi"), 1);

    // A second run with the same file sends nothing again.
    {
        Registro registro({file, uri(), 2000});
        registro.svuota();
        QCOMPARE(registro.condizione().inAttesa, 0);
        QCOMPARE(registro.rimuoviBambino(QStringLiteral("Anna")), QString());
    }
    QCOMPARE(conta("SELECT count(*) FROM risposte"), 0);
}

void TestServer::azioniSullaClasse_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<QString>("chi");
    QTest::addColumn<QString>("valore");
    // The class afterwards ("name picture answers"); empty when the action is refused.
    QTest::addColumn<QStringList>("dopo");

    const QStringList &f = FigureBambini();
    const QString luca = QStringLiteral("Luca %1 1").arg(f.at(1));
    const auto anna = [&](const char *nome, const QString &figura, int risposte) {
        return QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(nome), figura).arg(risposte);
    };
    QTest::newRow("rename") << "rinomina"
                            << "Anna"
                            << "Bea" << QStringList{anna("Bea", f.at(0), 2), luca};
    QTest::newRow("rename to own name in small letters")
        << "rinomina"
        << "ANNA"
        << "anna" << QStringList{anna("anna", f.at(0), 2), luca};
    QTest::newRow("rename to another child's name, other letters") << "rinomina"
                                                                   << "Anna"
                                                                   << "LUCA" << QStringList();
    QTest::newRow("rename a child not in the class") << "rinomina"
                                                     << "Zeno"
                                                     << "Bea" << QStringList();
    QTest::newRow("rename to nothing") << "rinomina"
                                       << "Anna"
                                       << " " << QStringList();
    QTest::newRow("new picture") << "figura"
                                 << "anna" << f.at(5)
                                 << QStringList{anna("Anna", f.at(5), 2), luca};
    QTest::newRow("own picture again")
        << "figura"
        << "Anna" << f.at(0) << QStringList{anna("Anna", f.at(0), 2), luca};
    QTest::newRow("another child's picture") << "figura"
                                             << "Anna" << f.at(1) << QStringList();
    QTest::newRow("not one of the pictures") << "figura"
                                             << "Anna"
                                             << "A" << QStringList();
    QTest::newRow("picture of a child not in the class") << "figura"
                                                         << "Zeno" << f.at(5) << QStringList();
    QTest::newRow("clear the answers") << "cancella"
                                       << "anna"
                                       << "" << QStringList{anna("Anna", f.at(0), 0), luca};
    QTest::newRow("clear the answers of a child not in the class") << "cancella"
                                                                   << "Zeno"
                                                                   << "" << QStringList();
}

// The same action on a file and on the server: the same outcome, in the same words.
void TestServer::azioniSullaClasse()
{
    SERVER_NECESSARIO();
    QFETCH(QString, azione);
    QFETCH(QString, chi);
    QFETCH(QString, valore);
    QFETCH(QStringList, dopo);
    const auto fai = [&](Registro &registro) {
        if (azione == u"rinomina")
            return registro.rinominaBambino(chi, valore);
        if (azione == u"figura")
            return registro.cambiaFigura(chi, valore);
        return registro.cancellaRisposte(chi);
    };
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    Registro locale({cartella.filePath(QStringLiteral("locale.sqlite")), {}, 0});
    Registro scuola({cartella.filePath(QStringLiteral("scuola.sqlite")), uri(), 2000});
    QCOMPARE(DueBambini(locale).size(), 2);
    QCOMPARE(DueBambini(scuola).size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(scuola.condizione().inAttesa, 0, 60000);
    scuola.bambini(true);
    const QStringList prima = Descrizione(locale);
    QCOMPARE(Descrizione(scuola), prima);

    const QString sulFile = fai(locale);
    const QString sulServer = fai(scuola);
    QCOMPARE(sulServer, sulFile);
    QCOMPARE(sulServer.isEmpty(), !dopo.isEmpty());
    if (!sulServer.isEmpty())
        QVERIFY2(!sulServer.at(0).isUpper(), qPrintable(sulServer));
    const QStringList atteso = dopo.isEmpty() ? prima : dopo;
    QCOMPARE(Descrizione(locale), atteso);
    // The copy of the class in the file, as "Avvio" reads it without the server, and the server.
    QCOMPARE(Descrizione(scuola), atteso);
    scuola.bambini(true);
    QCOMPARE(Descrizione(scuola), atteso);
    QCOMPARE(conta("SELECT count(*) FROM bambini WHERE chiave <> lower(nome)"), 0);
    const bool cancellate = azione == u"cancella" && !dopo.isEmpty();
    QCOMPARE(conta("SELECT count(*) FROM eventi"), cancellate ? 0 : 1);
    QCOMPARE(conta("SELECT count(*) FROM risposte"), cancellate ? 2 : 4);
}

// Answers of a child that still wait in the outbox when the teacher clears the child's answers
// never reach the server afterwards.
void TestServer::cancellaAncheInAttesa()
{
    SERVER_NECESSARIO();
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    Registro registro({file, uri(), 2000});
    const QMap<QString, QUuid> id = DueBambini(registro);
    QCOMPARE(id.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(registro.condizione().inAttesa, 0, 60000);
    const QUuid anna = id.value(QStringLiteral("Anna")), luca = id.value(QStringLiteral("Luca"));
    const QUuid sessione = QUuid::createUuid();
    QVERIFY(MettiInUscita(file,
                          {UnaRisposta(anna, sessione, 10), UnaRisposta(luca, sessione, 11),
                           UnaRisposta(anna, sessione, 12)},
                          {UnEvento(anna, sessione)}));

    QCOMPARE(registro.cancellaRisposte(QStringLiteral("Anna")), QString());
    QCOMPARE(InUscita(file, "uscita_risposte", anna), 0);
    QCOMPARE(InUscita(file, "uscita_eventi", anna), 0);
    QCOMPARE(InUscita(file, "uscita_risposte", luca), 1);
    // What was left goes (reading sends it first), and Anna's stay cleared.
    QList<RigaRegistro> righe;
    QCOMPARE(registro.risposte({}, &righe), QString());
    QCOMPARE(registro.condizione().inAttesa, 0);
    QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM risposte WHERE bambino = '%1'")
                       .arg(anna.toString(QUuid::WithoutBraces))),
             0);
    QCOMPARE(conta(QStringLiteral("SELECT count(*) FROM risposte WHERE bambino = '%1'")
                       .arg(luca.toString(QUuid::WithoutBraces))),
             2);
    QCOMPARE(conta("SELECT count(*) FROM eventi"), 0);
    QCOMPARE(righe.size(), 3);
}

void TestServer::risposteDiUnAltroComputer_data()
{
    // Milliseconds after the first answer; -1 for every answer (0 in the filter).
    QTest::addColumn<qint64>("dopo");
    QTest::addColumn<QString>("chi");
    // The answers read, by their question, in order.
    QTest::addColumn<QStringList>("lette");

    QTest::newRow("every answer, those of nobody too")
        << qint64(-1) << "" << QStringList{"a1", "l1", "n1", "a2", "l2"};
    QTest::newRow("from the first answer's moment")
        << qint64(0) << "" << QStringList{"a1", "l1", "n1", "a2", "l2"};
    QTest::newRow("from an answer's moment, to the millisecond")
        << qint64(60000) << "" << QStringList{"a2", "l2"};
    QTest::newRow("one millisecond later") << qint64(60001) << "" << QStringList{"l2"};
    QTest::newRow("a child whose answers came from the other computer")
        << qint64(-1) << "Luca" << QStringList{"l1", "l2"};
    QTest::newRow("one child from a moment") << qint64(1) << "Anna" << QStringList{"a2"};
    QTest::newRow("a child not in the class") << qint64(-1) << "Zeno" << QStringList();
}

// Two computers of one class, each with its own file, on one server: the teacher at the first
// reads what the children answered at the second, as that computer's clock showed it.
void TestServer::risposteDiUnAltroComputer()
{
    SERVER_NECESSARIO();
    QFETCH(qint64, dopo);
    QFETCH(QString, chi);
    QFETCH(QStringList, lette);
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    Registro maestra({cartella.filePath(QStringLiteral("uno.sqlite")), uri(), 2000});
    Registro aula({cartella.filePath(QStringLiteral("due.sqlite")), uri(), 2000});
    QCOMPARE(maestra.aggiungiBambino(QStringLiteral("Anna")), QString());
    QCOMPARE(maestra.aggiungiBambino(QStringLiteral("Luca")), QString());
    QMap<QString, QUuid> id;
    for (const Bambino &b : aula.bambini(true))
        id.insert(b.nome, b.id);
    QCOMPARE(id.size(), 2);
    id.insert(QStringLiteral("Zeno"), QUuid::createUuid());

    // Rome at the first computer, Newfoundland (3½ hours behind UTC) at the second, where it
    // is still the day before.
    const QDateTime primo(QDate(2026, 3, 2), QTime(1, 0, 0, 250), QTimeZone(3600));
    const QUuid sessione = QUuid::createUuid();
    QMap<QString, Risposta> date;
    for (const auto &[domanda, bambino, ms, computer] : {std::tuple{"l2", "Luca", 90000, 2},
                                                         {"a2", "Anna", 60000, 1},
                                                         {"n1", "", 2000, 2},
                                                         {"a1", "Anna", 0, 1},
                                                         {"l1", "Luca", 1000, 2}}) {
        Risposta r = UnaRisposta(id.value(QString::fromUtf8(bambino)), sessione, ms);
        r.momento = primo.addMSecs(ms);
        if (computer == 2)
            r.momento = r.momento.toOffsetFromUtc(-12600);
        r.domanda = QString::fromUtf8(domanda);
        r.tipo = QStringLiteral("somma");
        (computer == 1 ? maestra : aula).tieni(r);
        date.insert(r.domanda, r);
    }
    maestra.svuota();
    aula.svuota();
    QTRY_COMPARE_WITH_TIMEOUT(aula.condizione().inAttesa, 0, 60000);

    const FiltroRisposte filtro{dopo < 0 ? 0 : primo.toMSecsSinceEpoch() + dopo, id.value(chi)};
    // Whatever the list held is gone.
    QList<RigaRegistro> righe(1);
    QCOMPARE(maestra.risposte(filtro, &righe), QString());
    QStringList domande;
    for (const RigaRegistro &r : std::as_const(righe)) {
        domande << r.domanda;
        const Risposta &data = date[r.domanda];
        QCOMPARE(r.bambino, data.bambino);
        QCOMPARE(r.sessione, data.sessione);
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
    if (dopo < 0 && chi.isEmpty()) {
        // The moments as the export writes them, by construction of the other computer's clock.
        QCOMPARE(righe.at(0).momento, QStringLiteral("2026-03-02T01:00:00+01:00"));
        QCOMPARE(righe.at(1).momento, QStringLiteral("2026-03-01T20:30:01-03:30"));
        QStringList esportati;
        QCOMPARE(maestra.perOgniRisposta([&](const QStringList &r) { esportati << r[0]; }),
                 QString());
        QStringList letti;
        for (const RigaRegistro &r : std::as_const(righe))
            letti << r.momento;
        QCOMPARE(letti, esportati);
    }
}

// The teacher's computer reads its own last answers too: those waiting in its outbox go first.
void TestServer::rispostePrimaLeInAttesa()
{
    SERVER_NECESSARIO();
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    Registro registro({file, uri(), 2000});
    const QMap<QString, QUuid> id = DueBambini(registro);
    QCOMPARE(id.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(registro.condizione().inAttesa, 0, 60000);
    const Risposta attesa = UnaRisposta(id.value(QStringLiteral("Luca")), QUuid::createUuid(), 40);
    QVERIFY(MettiInUscita(file, {attesa}));
    QCOMPARE(registro.condizione().inAttesa, 1);
    QList<RigaRegistro> righe;
    QCOMPARE(registro.risposte({0, id.value(QStringLiteral("Luca"))}, &righe), QString());
    QCOMPARE(registro.condizione().inAttesa, 0);
    QCOMPARE(righe.size(), 2);
    QCOMPARE(righe.last().domanda, attesa.domanda);
}

// A server that cannot be reached: every action says so, in Italian, and nothing is read.
void TestServer::serverIrraggiungibile()
{
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    // Nothing listens on port 1 of this computer.
    Registro registro({cartella.filePath(QStringLiteral("registro.sqlite")),
                       QStringLiteral("postgresql://trilvano@127.0.0.1:1/trilvano"), 2000});
    QList<RigaRegistro> righe(3);
    const QString errori[] = {
        registro.risposte({}, &righe),
        registro.rinominaBambino(QStringLiteral("Anna"), QStringLiteral("Bea")),
        registro.cambiaFigura(QStringLiteral("Anna"), FigureBambini().at(0)),
        registro.cancellaRisposte(QStringLiteral("Anna")),
    };
    QVERIFY(righe.isEmpty());
    for (const QString &errore : errori) {
        QVERIFY(!errore.isEmpty());
        QVERIFY2(!errore.at(0).isUpper(), qPrintable(errore));
        QVERIFY2(errore.contains(QStringLiteral("server")), qPrintable(errore));
    }
    QVERIFY(!registro.condizione().serverRaggiunto);
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
