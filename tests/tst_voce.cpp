// The voice with the real espeak-ng library and real files: what it makes, where a recording
// replaces it, which keys never reach the disk, and how a newer sentence or a silence drops one
// still being made. No sound server: the player here only records what it is handed.
#include "Frasi.h"
#include "LetturaWav.h"
#include "Sintesi.h"
#include "Suonatore.h"
#include "VoceVera.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// What the voice handed to the player's voice channel, in order; nullptr is a silence.
class VoceRegistrata final : public Suonatore {
public:
    void suona(const QString &) override {}
    void parla(std::shared_ptr<const SuonoPcm> frase, int ritardoMs) override
    {
        dette.push_back(std::move(frase));
        ritardi << ritardoMs;
    }
    void preparaVoce(int campionamento, int canali) override
    {
        preparata = {campionamento, canali};
    }
    // Only the sentences, without the silences.
    std::vector<std::shared_ptr<const SuonoPcm>> frasi() const
    {
        std::vector<std::shared_ptr<const SuonoPcm>> solo;
        for (const auto &f : dette)
            if (f)
                solo.push_back(f);
        return solo;
    }
    std::vector<std::shared_ptr<const SuonoPcm>> dette;
    QList<int> ritardi;
    std::pair<int, int> preparata{0, 0};
};

// A WAV file of 16-bit PCM: a tone of `hz` at `campionamento`, `canali` channels, `secondi`.
QByteArray Wav(int campionamento, int canali, double hz, double secondi)
{
    QByteArray dati;
    const int n = int(secondi * campionamento);
    for (int i = 0; i < n; ++i) {
        const auto v = qint16(std::lround(12000 * std::sin(2 * M_PI * hz * i / campionamento)));
        for (int c = 0; c < canali; ++c) {
            char b[2];
            qToLittleEndian(v, b);
            dati.append(b, 2);
        }
    }
    QByteArray file("RIFF");
    char p[4];
    qToLittleEndian(quint32(36 + dati.size()), p);
    file.append(p, 4).append("WAVEfmt ");
    const auto parola32 = [&](quint32 v) {
        qToLittleEndian(v, p);
        file.append(p, 4);
    };
    const auto parola16 = [&](quint16 v) {
        qToLittleEndian(v, p);
        file.append(p, 2);
    };
    parola32(16);
    parola16(1);
    parola16(quint16(canali));
    parola32(quint32(campionamento));
    parola32(quint32(campionamento * canali * 2));
    parola16(quint16(canali * 2));
    parola16(16);
    file.append("data");
    parola32(quint32(dati.size()));
    return file + dati;
}

bool Scrivi(const QString &percorso, const QByteArray &contenuto)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly) && file.write(contenuto) == contenuto.size();
}

double Secondi(const SuonoPcm &s)
{
    return double(s.campioni.size()) / (2.0 * s.campionamento * s.canali);
}

// The first and last sample louder than -40 dBFS, in seconds from the start.
std::pair<double, double> Udibile(const SuonoPcm &s)
{
    const auto *x = reinterpret_cast<const qint16 *>(s.campioni.constData());
    const qsizetype n = s.campioni.size() / 2;
    qsizetype primo = 0, ultimo = n - 1;
    while (primo < n && std::abs(x[primo]) < 328)
        ++primo;
    while (ultimo > primo && std::abs(x[ultimo]) < 328)
        --ultimo;
    return {double(primo) / s.campionamento, double(ultimo + 1) / s.campionamento};
}

// Opens of files in a folder, seen by the kernel: a test that a path is never read.
class Aperture {
public:
    explicit Aperture(const QStringList &cartelle) : fd_(inotify_init1(IN_NONBLOCK))
    {
        for (const QString &c : cartelle)
            inotify_add_watch(fd_, QFile::encodeName(c).constData(), IN_OPEN | IN_ACCESS);
    }
    ~Aperture() { close(fd_); }
    bool valida() const { return fd_ >= 0; }
    // The names opened since the last call.
    QStringList viste()
    {
        QStringList nomi;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t letti; (letti = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + letti;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                nomi << (e->len ? QString::fromUtf8(e->name) : QStringLiteral("."));
                p += sizeof(inotify_event) + e->len;
            }
        }
        return nomi;
    }

private:
    int fd_;
};

// The level of the program's sounds, measured here as the voice measures itself.
struct LivelloSuoni {
    double livello = 0, picco = 0;
};

LivelloSuoni MisuraSuoni()
{
    std::vector<double> livelli;
    LivelloSuoni l;
    for (const char *nome : {"si1", "si2", "si3", "si4", "no"}) {
        QFile file(QStringLiteral(TRILVANO_SUONI "/%1.wav").arg(QLatin1String(nome)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const std::optional<SuonoPcm> suono = LeggiWav(file.readAll());
        if (!suono)
            return {};
        livelli.push_back(LivelloAttivo(*suono));
        l.picco = std::max(l.picco, Picco(*suono));
    }
    std::sort(livelli.begin(), livelli.end());
    l.livello = livelli[livelli.size() / 2];
    return l;
}

} // namespace

class TestVoce : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(casa_.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(casa_.filePath(QStringLiteral("dati"))));
        utente_ = casa_.filePath(QStringLiteral("dati/trilvano/frasi"));
        programma_ = casa_.filePath(QStringLiteral("programma"));
        QVERIFY(QDir().mkpath(utente_));
        QVERIFY(QDir().mkpath(programma_ + QStringLiteral("/frasi")));
        QCOMPARE(CartelleFrasi(programma_),
                 QStringList({utente_, programma_ + QStringLiteral("/frasi")}));
        suoni_ = MisuraSuoni();
        QVERIFY2(suoni_.livello > 0.05, "the program's sounds could not be read");
    }

    // Sentences as the screens say them: Italian speech of a length that fits the text at
    // about 145 words a minute, no long silence around it, as loud as the program's sounds.
    void sintesi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("parole");
        QTest::newRow("una parola") << "Bravo!" << 1;
        QTest::newRow("domanda") << "Quanto fa tre più quattro?" << 5;
        QTest::newRow("compito lungo") << "Scrivi il numero che sta tra quattro e sei" << 8;
        QTest::newRow("con apostrofo") << "Metti sull'abaco diciassette palline" << 5;
    }
    void sintesi()
    {
        QFETCH(QString, testo);
        QFETCH(int, parole);
        Sintesi sintesi;
        QVERIFY2(sintesi.disponibile(), "espeak-ng or its Italian voice is missing");
        const auto suono = sintesi.di(testo);
        QVERIFY(suono);
        QCOMPARE(suono->campionamento, 22050);
        QCOMPARE(suono->canali, 1);
        const double durata = Secondi(*suono);
        // 145 words a minute is 0.41 s a word; Italian words run long or short around it.
        QVERIFY2(durata > 0.2 * parole && durata < 0.9 * parole + 0.3,
                 qPrintable(QStringLiteral("%1 s for %2 words").arg(durata).arg(parole)));
        const auto [inizio, fine] = Udibile(*suono);
        QVERIFY2(inizio <= 0.07, qPrintable(QStringLiteral("silent for %1 s first").arg(inizio)));
        QVERIFY2(durata - fine <= 0.07,
                 qPrintable(QStringLiteral("silent for %1 s after").arg(durata - fine)));
        // Within 2 dB of the sounds' level, never louder than their loudest sample.
        const double livello = LivelloAttivo(*suono);
        const double db = 20 * std::log10(livello / suoni_.livello);
        QVERIFY2(std::abs(db) <= 2.0, qPrintable(QStringLiteral("level %1, sounds %2 (%3 dB)")
                                                     .arg(livello)
                                                     .arg(suoni_.livello)
                                                     .arg(db)));
        QVERIFY2(Picco(*suono) <= suoni_.picco + 0.01,
                 qPrintable(QStringLiteral("peak %1").arg(Picco(*suono))));
    }

    // Without the library the voice is silent, and says so to nobody.
    void senzaLibreria()
    {
        Sintesi sintesi("libespeak-ng-che-non-esiste.so.1");
        QVERIFY(!sintesi.disponibile());
        QVERIFY(!sintesi.di(QStringLiteral("Ciao")));
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_}, "libespeak-ng-che-non-esiste.so.1");
        voce.avvia();
        QVERIFY(!voce.suonoDi({QStringLiteral("senza-voce"), QStringLiteral("Ciao")}));
        // A recording needs no synthesis.
        QVERIFY(Scrivi(utente_ + QStringLiteral("/registrata-sola.wav"), Wav(16000, 1, 440, 0.3)));
        const auto registrata =
            voce.suonoDi({QStringLiteral("registrata-sola"), QStringLiteral("Ciao")});
        QVERIFY(registrata);
        QCOMPARE(registrata->campionamento, 16000);
    }

    // Without espeak-ng's data: silent, at most one line on standard error (espeak-ng's own),
    // and the program goes on. espeak-ng keeps its state in the process, so this runs in a
    // child process of this test with the data pointed at an empty folder.
    void senzaDati()
    {
        if (qEnvironmentVariableIsSet("TRILVANO_SENZA_DATI")) {
            Sintesi sintesi;
            QVERIFY(!sintesi.disponibile());
            QVERIFY(!sintesi.di(QStringLiteral("Ciao")));
            VoceRegistrata suonatore;
            VoceVera voce(suonatore, {utente_});
            voce.avvia();
            voce.dici({QStringLiteral("ciao"), QStringLiteral("Ciao")});
            QVERIFY(!voce.suonoDi({QStringLiteral("ciao"), QStringLiteral("Ciao")}));
            QTest::qWait(50);
            QCOMPARE(suonatore.frasi().size(), std::size_t(0));
            return;
        }
        QTemporaryDir vuota;
        QProcess figlio;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("TRILVANO_SENZA_DATI"), QStringLiteral("1"));
        ambiente.insert(QStringLiteral("ESPEAK_DATA_PATH"), vuota.path());
        // In the sanitizer build: what espeak-ng's failed start leaves allocated is the
        // library's, not the voice's; the child does not judge leaks (the parent still does).
        ambiente.insert(QStringLiteral("ASAN_OPTIONS"),
                        ambiente.value(QStringLiteral("ASAN_OPTIONS")) +
                            QStringLiteral(":detect_leaks=0"));
        figlio.setProcessEnvironment(ambiente);
        figlio.start(QCoreApplication::applicationFilePath(), {QStringLiteral("senzaDati")});
        QVERIFY(figlio.waitForFinished(60000));
        const QByteArray uscita = figlio.readAllStandardOutput();
        const QByteArray errori = figlio.readAllStandardError();
        QVERIFY2(figlio.exitStatus() == QProcess::NormalExit && figlio.exitCode() == 0,
                 uscita.constData());
        QVERIFY(uscita.contains("PASS   : TestVoce::senzaDati()"));
        QVERIFY2(errori.count('\n') <= 1, errori.constData());
    }

    void chiave_data()
    {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<bool>("valida");
        QTest::newRow("parole e numeri") << "tra-4-6" << true;
        QTest::newRow("ottanta") << QString(80, QLatin1Char('a')) << true;
        QTest::newRow("vuota") << "" << false;
        QTest::newRow("ottantuno") << QString(81, QLatin1Char('a')) << false;
        QTest::newRow("cartella sopra") << "../x" << false;
        QTest::newRow("sottocartella") << "a/b" << false;
        QTest::newRow("maiuscola") << "Menu" << false;
        QTest::newRow("punto") << "ok.wav" << false;
        QTest::newRow("spazio") << "a b" << false;
        QTest::newRow("lettera accentata") << "menù" << false;
        QTest::newRow("barra rovescia") << "a\\b" << false;
    }
    // A key that is not valid never becomes a path: with a recording lying exactly where the
    // key would lead, the sentence is made from its text, and no file is opened.
    void chiave()
    {
        QFETCH(QString, chiave);
        QFETCH(bool, valida);
        QCOMPARE(ChiaveValida(chiave), valida);
        if (valida)
            return;
        const QString trappola = utente_ + QLatin1Char('/') + chiave + QStringLiteral(".wav");
        QVERIFY(Scrivi(trappola, Wav(16000, 2, 440, 0.5)));
        // Every folder the key could reach.
        Aperture aperture(
            {utente_, QFileInfo(trappola).absolutePath(), QFileInfo(utente_).absolutePath()});
        QVERIFY(aperture.valida());
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_});
        const auto suono = voce.suonoDi({chiave, QStringLiteral("Uno")});
        QVERIFY(suono);
        QCOMPARE(suono->campionamento, 22050);
        QCOMPARE(suono->canali, 1);
        QCOMPARE(aperture.viste(), QStringList());
        QFile::remove(trappola);
    }

    // A recording replaces the synthesis: the user's before the program's; a file that is not
    // a WAV of 16-bit PCM is passed over.
    void registrazione_data()
    {
        QTest::addColumn<QByteArray>("dellUtente");
        QTest::addColumn<QByteArray>("delProgramma");
        QTest::addColumn<int>("campionamento"); // of the sound said; 22050 is the synthesis
        QTest::addColumn<int>("canali");
        const QByteArray utente = Wav(16000, 2, 440, 0.4);
        const QByteArray programma = Wav(44100, 1, 660, 0.4);
        QTest::newRow("dell'utente") << utente << QByteArray() << 16000 << 2;
        QTest::newRow("l'utente vince") << utente << programma << 16000 << 2;
        QTest::newRow("del programma") << QByteArray() << programma << 44100 << 1;
        QTest::newRow("non un WAV, poi il programma")
            << QByteArray("RIFF non è un suono") << programma << 44100 << 1;
        QTest::newRow("non un WAV")
            << QByteArray("RIFF\0\0\0\0WAVE", 12) << QByteArray() << 22050 << 1;
        QTest::newRow("nessuna") << QByteArray() << QByteArray() << 22050 << 1;
    }
    void registrazione()
    {
        QFETCH(QByteArray, dellUtente);
        QFETCH(QByteArray, delProgramma);
        QFETCH(int, campionamento);
        QFETCH(int, canali);
        static int conta = 0;
        const QString chiave = QStringLiteral("registrata-%1").arg(++conta);
        if (!dellUtente.isEmpty())
            QVERIFY(
                Scrivi(utente_ + QLatin1Char('/') + chiave + QStringLiteral(".wav"), dellUtente));
        if (!delProgramma.isEmpty())
            QVERIFY(Scrivi(programma_ + QStringLiteral("/frasi/") + chiave + QStringLiteral(".wav"),
                           delProgramma));
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, CartelleFrasi(programma_));
        voce.avvia();
        QCOMPARE(suonatore.preparata, std::make_pair(22050, 1));
        // Said through the player, as a screen asks.
        voce.dici({chiave, QStringLiteral("Brava!")}, 120);
        QTRY_COMPARE(suonatore.frasi().size(), std::size_t(1));
        const auto detta = suonatore.frasi().front();
        QCOMPARE(detta->campionamento, campionamento);
        QCOMPARE(detta->canali, canali);
        const std::optional<SuonoPcm> attesa =
            LeggiWav(campionamento == 16000 ? dellUtente : delProgramma);
        if (campionamento != 22050) {
            QVERIFY(attesa);
            QCOMPARE(detta->campioni, attesa->campioni);
        } else {
            QVERIFY(LivelloAttivo(*detta) > 0.05);
        }
        // The delay asked for, less what making it took.
        QVERIFY(suonatore.ritardi.last() <= 120 && suonatore.ritardi.last() >= 0);
    }

    // A sentence said again comes from memory at once; memory keeps the last ones only.
    void memoria()
    {
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_});
        voce.avvia();
        const Frase prima{QStringLiteral("memoria-0"), QStringLiteral("Zero")};
        voce.dici(prima, 300);
        QTRY_COMPARE(suonatore.frasi().size(), std::size_t(1));
        // From memory: handed over before dici returns, with the whole delay.
        voce.dici(prima, 300);
        QCOMPARE(suonatore.frasi().size(), std::size_t(2));
        QCOMPARE(suonatore.frasi()[1], suonatore.frasi()[0]);
        QCOMPARE(suonatore.ritardi.last(), 300);
        // As many others as memory holds push it out.
        for (int i = 1; i <= VoceVera::Memoria; ++i)
            QVERIFY(voce.suonoDi({QStringLiteral("memoria-%1").arg(i), QString::number(i)}));
        const std::size_t prima_ = suonatore.frasi().size();
        voce.dici(prima, 0);
        QCOMPARE(suonatore.frasi().size(), prima_);
        QTRY_COMPARE(suonatore.frasi().size(), prima_ + 1);
    }

    // A newer sentence wins over one still being made, and silence drops one being made: only
    // the last asked for is ever handed to the player, whatever the thread was doing.
    void laNuovaVince_data()
    {
        QTest::addColumn<bool>("taci");
        QTest::newRow("una nuova") << false;
        QTest::newRow("silenzio, poi una nuova") << true;
    }
    void laNuovaVince()
    {
        QFETCH(bool, taci);
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_});
        voce.avvia();
        const QString lunga = QStringLiteral(
            "C'era una volta un re che aveva tre figlie, e ognuna di loro sapeva contare fino "
            "a cento, poi fino a mille, e poi ancora più in là, fino alle stelle del cielo.");
        const Frase nuova{QStringLiteral("nuova"), QStringLiteral("Sette")};
        for (int volta = 0; volta < 5; ++volta) {
            voce.dici({QString(), lunga + QString::number(volta)});
            if (taci) {
                voce.taci();
                QCOMPARE(suonatore.dette.back(), nullptr);
            }
        }
        voce.dici(nuova);
        QTRY_COMPARE(suonatore.frasi().size(), std::size_t(1));
        // Whatever else was still queued for the player arrives now, and must be dropped.
        QTest::qWait(200);
        QCOMPARE(suonatore.frasi().size(), std::size_t(1));
        QCOMPARE(suonatore.frasi().front(), voce.suonoDi(nuova));
    }

    // Stopping before a sentence is made: nothing is said, and the player is silenced.
    void taciPrimaCheSiaPronta()
    {
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_});
        voce.avvia();
        voce.dici({QString(), QStringLiteral("Questa frase non deve arrivare mai al bambino.")});
        voce.taci();
        // The thread has done all it had once a sentence asked for after it is ready.
        QVERIFY(voce.suonoDi({QStringLiteral("dopo"), QStringLiteral("Dopo")}));
        QTest::qWait(100);
        QCOMPARE(suonatore.frasi().size(), std::size_t(0));
        QCOMPARE(suonatore.dette.back(), nullptr);
    }

    // Before the voice starts (the program starts it after its first frame) nothing reaches
    // the player, which would load libpulse; the last sentence asked for waits, and is said
    // once the voice starts.
    void primaDellAvvio()
    {
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_});
        voce.dici({QStringLiteral("prima"), QStringLiteral("Prima")});
        voce.taci();
        voce.dici({QStringLiteral("benvenuto"), QStringLiteral("Ciao!")});
        QTest::qWait(100);
        QVERIFY(suonatore.dette.empty());
        QCOMPARE(suonatore.preparata, std::make_pair(0, 0));
        voce.avvia();
        QTRY_COMPARE(suonatore.frasi().size(), std::size_t(1));
        QCOMPARE(suonatore.frasi().front(),
                 voce.suonoDi({QStringLiteral("benvenuto"), QStringLiteral("Ciao!")}));
    }

    // Every sentence of the program has a voice.
    void ogniFrase()
    {
        VoceRegistrata suonatore;
        VoceVera voce(suonatore, {utente_});
        const QList<Frase> tutte = TutteLeFrasi();
        QVERIFY(tutte.size() > 100);
        QStringList mute;
        for (const Frase &frase : tutte) {
            const auto suono = voce.suonoDi(frase);
            if (!suono || LivelloAttivo(*suono) < 0.05 || Secondi(*suono) < 0.2)
                mute << frase.chiave + QStringLiteral(" «") + frase.testo + QStringLiteral("»");
        }
        QVERIFY2(mute.isEmpty(),
                 qPrintable(QStringLiteral("no voice for: ") + mute.join(QStringLiteral(", "))));
    }

private:
    QTemporaryDir casa_;
    QString utente_, programma_;
    LivelloSuoni suoni_;
};

QTEST_GUILESS_MAIN(TestVoce)
#include "tst_voce.moc"
