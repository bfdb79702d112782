// The voice's channel of the real player on a real sound server (a null sink, started by
// suono/voce.sh), heard on the sink's monitor: a sentence plays whole, an answer's sound played
// during it leaves both heard, a new sentence replaces the rest of the last, silence stops it,
// and streams let go of while the server makes them do not stay on it.
#include "Banco.h"
#include "Frasi.h"
#include "Sintesi.h"
#include "Suonatore.h"
#include "VoceVera.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Hz = 44100;
// Blocks of 10 ms.
constexpr int Blocco = Hz / 100;

// Records the null sink's monitor while it lives.
class Orecchio {
public:
    Orecchio()
    {
        parec_.start(QStringLiteral("parec"),
                     {QStringLiteral("-d"), QStringLiteral("prova.monitor"),
                      QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                      QStringLiteral("--channels=1"), QStringLiteral("--rate=44100"),
                      QStringLiteral("--latency-msec=20")});
    }
    ~Orecchio()
    {
        parec_.kill();
        parec_.waitForFinished();
    }
    // Waits until the recorder gets samples, so that nothing asked for after is missed.
    bool pronto()
    {
        if (!parec_.waitForStarted())
            return false;
        for (int i = 0; i < 100 && dati_.isEmpty(); ++i) {
            QTest::qWait(20);
            dati_ += parec_.readAllStandardOutput();
        }
        return !dati_.isEmpty();
    }
    // Samples recorded from now on, in full scale 1, after `ms` more.
    void azzera()
    {
        dati_ += parec_.readAllStandardOutput();
        inizio_ = dati_.size() / 2;
    }
    std::vector<float> ascolta(int ms)
    {
        QTest::qWait(ms);
        dati_ += parec_.readAllStandardOutput();
        const auto *x = reinterpret_cast<const qint16 *>(dati_.constData());
        std::vector<float> y;
        for (qsizetype i = inizio_; i < dati_.size() / 2; ++i)
            y.push_back(float(x[i]) / 32768.0f);
        return y;
    }

private:
    QProcess parec_;
    QByteArray dati_;
    qsizetype inizio_ = 0;
};

double Rms(const std::vector<float> &x, std::size_t da, std::size_t n)
{
    double e = 0;
    std::size_t k = 0;
    for (std::size_t i = da; i < std::min(x.size(), da + n); ++i, ++k)
        e += double(x[i]) * x[i];
    return k ? std::sqrt(e / double(k)) : 0.0;
}

// The span (s) from the first to the last 10 ms block louder than -40 dBFS; {-1, -1} if none.
std::pair<double, double> Attivo(const std::vector<float> &x, std::size_t da = 0)
{
    double primo = -1, ultimo = -1;
    for (std::size_t b = da; b + Blocco <= x.size(); b += Blocco) {
        if (Rms(x, b, Blocco) > 0.01) {
            if (primo < 0)
                primo = double(b) / Hz;
            ultimo = double(b + Blocco) / Hz;
        }
    }
    return {primo, ultimo};
}

// The same for a sentence as made, at its own rate.
double Durata(const SuonoPcm &s)
{
    const auto *x = reinterpret_cast<const qint16 *>(s.campioni.constData());
    const qsizetype n = s.campioni.size() / 2;
    const qsizetype b = s.campionamento / 100;
    qsizetype primo = -1, ultimo = -1;
    for (qsizetype i = 0; i + b <= n; i += b) {
        double e = 0;
        for (qsizetype k = i; k < i + b; ++k)
            e += double(x[k]) * x[k];
        if (std::sqrt(e / double(b)) / 32768.0 > 0.01) {
            if (primo < 0)
                primo = i;
            ultimo = i + b;
        }
    }
    return primo < 0 ? 0.0 : double(ultimo - primo) / s.campionamento;
}

// The strength of one frequency in x[da, da + n) (Goertzel), as an amplitude.
double Tono(const std::vector<float> &x, std::size_t da, std::size_t n, double hz)
{
    const double w = 2 * M_PI * hz / Hz;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    std::size_t k = 0;
    for (std::size_t i = da; i < std::min(x.size(), da + n); ++i, ++k) {
        const double s0 = x[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    if (!k)
        return 0;
    return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / double(k);
}

// The strongest frequency of a sound's first 200 ms, between 300 and 3000 Hz, by 10 Hz steps.
double FrequenzaPrincipale(const std::vector<float> &x)
{
    double migliore = 0, forza = 0;
    for (double f = 300; f <= 3000; f += 10) {
        const double t = Tono(x, 0, std::size_t(0.2 * Hz), f);
        if (t > forza) {
            forza = t;
            migliore = f;
        }
    }
    return migliore;
}

std::vector<float> Campioni(const SuonoPcm &s)
{
    const auto *x = reinterpret_cast<const qint16 *>(s.campioni.constData());
    std::vector<float> y;
    for (qsizetype i = 0; i < s.campioni.size() / 2; i += s.canali)
        y.push_back(float(x[i]) / 32768.0f);
    return y;
}

const Frase Lunga{QStringLiteral("lunga"),
                  QStringLiteral("Scrivi il numero che sta tra quattro e sei, poi premi il tasto "
                                 "invio.")};

int FlussiSulServer()
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    pactl.waitForFinished();
    return int(pactl.readAllStandardOutput().count('\n'));
}

// A WAV file of 16-bit stereo at 44.1 kHz: a 440 Hz tone for `secondi`. Stereo, so that 28 s
// are more than the 4 MiB a PulseAudio stream holds at once.
QByteArray WavDiTono(double secondi)
{
    const auto n = qsizetype(secondi * Hz);
    QByteArray campioni(n * 4, Qt::Uninitialized);
    auto *x = reinterpret_cast<qint16 *>(campioni.data());
    for (qsizetype i = 0; i < n; ++i)
        x[2 * i] = x[2 * i + 1] = qint16(8000 * std::sin(2 * M_PI * 440 * double(i) / Hz));
    auto parola = [](QByteArray &b, quint32 v, int byte) {
        for (int k = 0; k < byte; ++k)
            b.append(char((v >> (8 * k)) & 0xff));
    };
    QByteArray wav("RIFF");
    parola(wav, quint32(36 + campioni.size()), 4);
    wav += "WAVEfmt ";
    parola(wav, 16, 4);
    parola(wav, 1, 2);
    parola(wav, 2, 2);
    parola(wav, Hz, 4);
    parola(wav, Hz * 4, 4);
    parola(wav, 4, 2);
    parola(wav, 16, 2);
    wav += "data";
    parola(wav, quint32(campioni.size()), 4);
    return wav + campioni;
}

bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly) && file.write(dati) == dati.size();
}

// Opens of the files of a folder, seen by the kernel.
class Aperture {
public:
    explicit Aperture(const QString &cartella) : fd_(inotify_init1(IN_NONBLOCK))
    {
        if (fd_ >= 0)
            // The closes too: the kernel merges an open into the one before it when nothing came
            // between them.
            inotify_add_watch(fd_, QFile::encodeName(cartella).constData(),
                              IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~Aperture()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool valida() const { return fd_ >= 0; }
    // How many times `nome` was opened since the last call.
    int quante(const QString &nome)
    {
        int volte = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t letti; (letti = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + letti;) {
                const auto *e = reinterpret_cast<const inotify_event *>(p);
                if ((e->mask & IN_OPEN) && e->len && QString::fromUtf8(e->name) == nome)
                    ++volte;
                p += sizeof(inotify_event) + e->len;
            }
        }
        return volte;
    }

private:
    int fd_;
};

// What this process writes on standard error while it lives.
class ErroreCatturato {
public:
    ErroreCatturato()
    {
        std::fflush(stderr);
        vecchio_ = dup(STDERR_FILENO);
        if (file_.open())
            dup2(file_.handle(), STDERR_FILENO);
    }
    ~ErroreCatturato() { testo(); }
    QString testo()
    {
        if (vecchio_ >= 0) {
            std::fflush(stderr);
            dup2(vecchio_, STDERR_FILENO);
            close(vecchio_);
            vecchio_ = -1;
            file_.seek(0);
            testo_ = QString::fromUtf8(file_.readAll());
        }
        return testo_;
    }

private:
    QTemporaryFile file_;
    int vecchio_ = -1;
    QString testo_;
};

} // namespace

class TestVoceSuono : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        voce_ = std::make_unique<VoceVera>(suonatore_, QStringList());
        lunga_ = voce_->suonoDi(
            {QStringLiteral("lunga"), QStringLiteral("Scrivi il numero che sta tra quattro e sei, "
                                                     "poi premi il tasto invio.")});
        corta_ = voce_->suonoDi(FraseLode(1));
        QVERIFY(lunga_ && corta_);
        QVERIFY(Durata(*lunga_) > 2.5);
        suonatore_.precarica(SuoniDelProgramma(QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA)));
        voce_->avvia();
        QVERIFY(orecchio_.pronto());
        // The two streams open.
        QTRY_COMPARE(FlussiSulServer(), 2);
        QFile file(SuoniDelProgramma(QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA)).first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        campana_ = Campioni(*LeggiWav(file.readAll()));
        frequenzaCampana_ = FrequenzaPrincipale(campana_);
    }

    // A sentence asked of the voice is heard from its start to its end.
    void fraseIntera()
    {
        orecchio_.azzera();
        voce_->dici(Lunga);
        const std::vector<float> x = orecchio_.ascolta(int(Durata(*lunga_) * 1000) + 800);
        const auto [inizio, fine] = Attivo(x);
        QVERIFY2(inizio >= 0, "nothing heard");
        const double udita = fine - inizio;
        QVERIFY2(
            std::abs(udita - Durata(*lunga_)) < 0.08,
            qPrintable(QStringLiteral("heard for %1 s of %2 s").arg(udita).arg(Durata(*lunga_))));
    }

    // An answer's sound during a sentence: the chime is heard whole and the voice goes on to
    // its end, under it and after it.
    void suonoDuranteLaFrase()
    {
        orecchio_.azzera();
        suonatore_.parla(lunga_, 0);
        QTest::qWait(700);
        suonatore_.suona(SuoniDelProgramma(QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA)).first());
        const std::vector<float> x = orecchio_.ascolta(int(Durata(*lunga_) * 1000) + 300);
        const auto [inizio, fine] = Attivo(x);
        QVERIFY2(inizio >= 0, "nothing heard");
        QVERIFY2(std::abs(fine - inizio - Durata(*lunga_)) < 0.08,
                 qPrintable(QStringLiteral("the voice heard for %1 s of %2 s")
                                .arg(fine - inizio)
                                .arg(Durata(*lunga_))));
        // The chime's tone where it was asked for, as strong as in the chime itself; and
        // nowhere in the sentence before it.
        const auto campana = std::size_t((inizio + 0.7) * Hz);
        const std::size_t finestra = std::size_t(0.25 * Hz);
        const double attesa = Tono(campana_, 0, finestra, frequenzaCampana_);
        double udita = 0;
        for (std::size_t d = 0; d < std::size_t(0.15 * Hz); d += Blocco)
            udita = std::max(udita, Tono(x, campana - Blocco * 5 + d, finestra, frequenzaCampana_));
        const double prima = Tono(x, std::size_t(inizio * Hz), finestra, frequenzaCampana_);
        QVERIFY2(udita > 0.6 * attesa && prima < 0.3 * attesa,
                 qPrintable(QStringLiteral("chime's tone %1 Hz: %2 heard, %3 in the chime, %4 "
                                           "in the sentence before it")
                                .arg(frequenzaCampana_)
                                .arg(udita)
                                .arg(attesa)
                                .arg(prima)));
        // The voice under the chime: its energy in the recording there is the chime's and the
        // voice's together, well above the chime's alone.
        const double insieme = Rms(x, campana, finestra);
        const double soloCampana = Rms(campana_, 0, finestra);
        QVERIFY2(insieme > 1.1 * soloCampana,
                 qPrintable(QStringLiteral("%1 under the chime, %2 the chime alone")
                                .arg(insieme)
                                .arg(soloCampana)));
    }

    // A new sentence drops the rest of the last one; silence drops it all.
    void sostituisceETace_data()
    {
        QTest::addColumn<bool>("tace");
        QTest::newRow("una nuova") << false;
        QTest::newRow("silenzio") << true;
    }
    void sostituisceETace()
    {
        QFETCH(bool, tace);
        orecchio_.azzera();
        suonatore_.parla(lunga_, 0);
        QTest::qWait(800);
        suonatore_.parla(tace ? nullptr : corta_, 0);
        const std::vector<float> x = orecchio_.ascolta(int(Durata(*lunga_) * 1000) + 300);
        const auto [inizio, fine] = Attivo(x);
        QVERIFY2(inizio >= 0, "nothing heard");
        const double attesa = 0.8 + (tace ? 0.0 : Durata(*corta_));
        // Well before the first sentence's end.
        QVERIFY2(std::abs(fine - inizio - attesa) < 0.15,
                 qPrintable(QStringLiteral("heard for %1 s, expected %2 s (the first one lasts "
                                           "%3 s)")
                                .arg(fine - inizio)
                                .arg(attesa)
                                .arg(Durata(*lunga_))));
    }

    // A sentence after a delay: silence first, then the whole sentence.
    void ritardo()
    {
        orecchio_.azzera();
        suonatore_.parla(nullptr, 0);
        suonatore_.suona(SuoniDelProgramma(QStringLiteral(TRILVANO_CARTELLA_PROGRAMMA)).first());
        suonatore_.parla(corta_, 1000);
        const std::vector<float> x = orecchio_.ascolta(1000 + int(Durata(*corta_) * 1000) + 500);
        const auto [suono, _] = Attivo(x);
        QVERIFY2(suono >= 0, "nothing heard");
        // The voice after the chime's end, from the second on.
        const auto [inizio, fine] = Attivo(x, std::size_t((suono + 0.9) * Hz));
        QVERIFY2(inizio >= 0, "no sentence after the delay");
        QVERIFY2(std::abs(inizio - suono - 1.0) < 0.1 &&
                     std::abs(fine - inizio - Durata(*corta_)) < 0.08,
                 qPrintable(QStringLiteral("sound at %1 s, sentence %2-%3 s")
                                .arg(suono)
                                .arg(inizio)
                                .arg(fine)));
    }

    // Sentences of different formats one after another at once: the voice's stream is opened
    // again for each, and a stream let go of while being made does not stay on the server.
    void formatiAlternati()
    {
        auto stereo = std::make_shared<SuonoPcm>();
        stereo->campionamento = 48000;
        stereo->canali = 2;
        stereo->campioni = QByteArray(48000 * 4 / 10, '\0');
        for (int volta = 0; volta < 20; ++volta) {
            suonatore_.parla(stereo, 0);
            suonatore_.parla(corta_, 0);
        }
        orecchio_.azzera();
        // The last one is heard, and the server holds the sounds' stream and one for the voice.
        const std::vector<float> x = orecchio_.ascolta(int(Durata(*corta_) * 1000) + 1500);
        QVERIFY(Attivo(x).first >= 0);
        QTRY_COMPARE(FlussiSulServer(), 2);
    }

    // A file that is not a WAV, played at every answer, is read from disk once.
    void fileNonValidoLettoUnaVolta()
    {
        QTemporaryDir cartella;
        const QString percorso = cartella.path() + QStringLiteral("/rotto.wav");
        QVERIFY(Scrivi(percorso, QByteArray(200000, 'x')));
        Aperture aperture(cartella.path());
        QVERIFY(aperture.valida());
        for (int volta = 0; volta < 20; ++volta)
            suonatore_.suona(percorso);
        QCOMPARE(aperture.quante(QStringLiteral("rotto.wav")), 1);
    }

    // A sound or a recorded sentence up to 30 s is played; a longer one is refused in silence,
    // said once on standard error with its path, however many times it is asked for.
    void suonoTroppoLungo_data()
    {
        QTest::addColumn<double>("secondi");
        QTest::addColumn<bool>("registrazione");
        QTest::addColumn<bool>("suonato");
        QTest::newRow("suono di 29 s") << 29.0 << false << true;
        QTest::newRow("suono di 31 s") << 31.0 << false << false;
        QTest::newRow("frase di 29 s") << 29.0 << true << true;
        QTest::newRow("frase di 31 s") << 31.0 << true << false;
    }
    void suonoTroppoLungo()
    {
        // Half a minute of sound each: in the complete run only.
        if (!qEnvironmentVariableIsSet("TRILVANO_SUONI_LUNGHI"))
            QSKIP("long sounds: in the complete run");
        QFETCH(double, secondi);
        QFETCH(bool, registrazione);
        QFETCH(bool, suonato);
        QTemporaryDir cartella;
        const QString percorso = cartella.path() + QStringLiteral("/lungo.wav");
        QVERIFY(Scrivi(percorso, WavDiTono(secondi)));
        VoceVera voce(suonatore_, {cartella.path()});
        const Frase frase{QStringLiteral("lungo"), QStringLiteral("Una frase registrata.")};
        // What the row before left on the sink's monitor is over.
        suonatore_.suona(QString());
        suonatore_.parla(nullptr, 0);
        QTest::qWait(300);
        orecchio_.azzera();
        ErroreCatturato errore;
        for (int volta = 0; volta < 5; ++volta) {
            if (registrazione)
                suonatore_.parla(voce.suonoDi(frase), 0);
            else
                suonatore_.suona(percorso);
        }
        const std::vector<float> x = orecchio_.ascolta(1000);
        suonatore_.suona(QString());
        suonatore_.parla(nullptr, 0);
        const QString righe = errore.testo();
        QCOMPARE(Attivo(x).first >= 0, suonato);
        QCOMPARE(int(righe.count(percorso)), suonato ? 0 : 1);
        if (!suonato)
            QCOMPARE(int(righe.count(u'\n')), 1);
    }

    // A long sound, still within 30 s, is heard to its end.
    void suonoLungoIntero()
    {
        // Half a minute of sound each: in the complete run only.
        if (!qEnvironmentVariableIsSet("TRILVANO_SUONI_LUNGHI"))
            QSKIP("long sounds: in the complete run");
        QTemporaryDir cartella;
        const QString percorso = cartella.path() + QStringLiteral("/lungo.wav");
        const double secondi = 28.0;
        QVERIFY(Scrivi(percorso, WavDiTono(secondi)));
        orecchio_.azzera();
        suonatore_.suona(percorso);
        const std::vector<float> x = orecchio_.ascolta(int(secondi * 1000) + 1500);
        const auto [inizio, fine] = Attivo(x);
        QVERIFY2(inizio >= 0, "nothing heard");
        QVERIFY2(
            std::abs(fine - inizio - secondi) < 0.1,
            qPrintable(QStringLiteral("heard for %1 s of %2 s").arg(fine - inizio).arg(secondi)));
    }

    // The real screens with the real player: a new question's task is heard, unless the
    // class turned the voice off. The program's folder here has no sounds, so that what is
    // heard is the voice alone.
    void schermata_data()
    {
        QTest::addColumn<bool>("voce");
        QTest::newRow("voce accesa") << true;
        QTest::newRow("voce spenta") << false;
    }
    void schermata()
    {
        QFETCH(bool, voce);
        QTemporaryDir senzaSuoni;
        CasualeOrologio casuale;
        DialoghiScriptati dialoghi;
        RegistroDiProva archivio;
        Ambiente ambiente(casuale, suonatore_, dialoghi, archivio.registro, {}, senzaSuoni.path());
        ambiente.usaVoce(*voce_);
        ambiente.impostazioni.voce = voce;
        ambiente.impostazioni.incoraggia = false;
        ambiente.stato.AttendiBottone = false;
        RegistraSchermate(ambiente.navigatore);
        ambiente.navigatore.vai(QStringLiteral("Form17"));
        // What the screen's opening said is over.
        QTest::qWait(200);
        voce_->taci();
        QTest::qWait(200);
        orecchio_.azzera();
        // A right answer, and at once a new question.
        Rispondi(ambiente.navigatore.corrente(), QString::number(ambiente.stato.NumeroDaTrovare));
        const std::vector<float> x = orecchio_.ascolta(2500);
        const auto [inizio, fine] = Attivo(x);
        if (voce) {
            QVERIFY2(inizio >= 0, "the new question's task was not heard");
            // A task is a sentence, not a click.
            QVERIFY2(fine - inizio > 1.0,
                     qPrintable(QStringLiteral("heard for %1 s only").arg(fine - inizio)));
        } else {
            QVERIFY2(inizio < 0, qPrintable(QStringLiteral("heard from %1 s").arg(inizio)));
        }
        delete ambiente.navigatore.corrente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    SuonatoreQt suonatore_;
    std::unique_ptr<VoceVera> voce_;
    std::shared_ptr<const SuonoPcm> lunga_, corta_;
    std::vector<float> campana_;
    double frequenzaCampana_ = 0;
    Orecchio orecchio_;
};

QTEST_MAIN(TestVoceSuono)
#include "voce.moc"
