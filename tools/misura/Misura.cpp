// The benchmark's driver. Two measures, each printed as rows of one Markdown table:
//   misura avvii <runs> <program> <bare window> <sounds folder>
//     exec -> first painted frame of the program (built with the probe) and of a bare window,
//     with and without sounds, interleaved run by run;
//   misura schermate <program folder> <switches> <round trips> <answers> [PulseAudio monitor]
//                    [--registro file|nessuno|<server URI>]
//     the real screens in this process, as the program builds them: menu -> screen and
//     "Sì" -> menu painted, Enter -> face painted and first audible sample, resident memory,
//     and an exercise's first question painted -> first audible sample of its spoken task;
//     the answers are kept by a registro on an SQLite file (the default), by one that keeps
//     nothing, or by one that sends them to a school's server;
//   misura registro <answers>
//     a registro of that many answers: writing it, its size, opening it, exporting it as CSV.
//   misura classe <runs>
//     the test class (25 children, 30 days, about 20,000 answers): reading it and computing the
//     class table, for each period.
//   misura area <program folder> <runs>
//     the teacher's area on screen over the test class: the gate passed, and the class's
//     table opened again and painted.
#include "Fotogramma.h"

#include "Ambiente.h"
#include "Analisi.h"
#include "Casuale.h"
#include "ClasseDiProva.h"
#include "Controlli.h"
#include "Dialoghi.h"
#include "FormInsegnante.h"
#include "FormMenu.h"
#include "Impostazioni.h"
#include "Ingressi.h"
#include "Pin.h"
#include "Rapporto.h"
#include "Registro.h"
#include "Schermata.h"
#include "Suonatore.h"
#include "TabellaSchermate.h"
#include "VoceVera.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

double Quantile(std::vector<double> valori, double q)
{
    if (valori.empty())
        return NAN;
    std::sort(valori.begin(), valori.end());
    const auto indice = std::size_t(std::ceil(q * double(valori.size()))) - (q > 0 ? 1 : 0);
    return valori[std::min(indice, valori.size() - 1)];
}

void Riga(const QString &misura, const QString &cifre)
{
    std::printf("| %s | %s |\n", qPrintable(misura), qPrintable(cifre));
    std::fflush(stdout);
}

// A time to a tenth of a millisecond; a small negative one is 0.0, not -0.0.
QString Decimi(double ms)
{
    return QString::number(std::round(ms * 10.0) / 10.0 + 0.0, 'f', 1);
}

QString Tempi(const std::vector<double> &ms)
{
    return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms (%4)")
        .arg(Decimi(Quantile(ms, 0.5)), Decimi(Quantile(ms, 0.95)), Decimi(Quantile(ms, 1.0)))
        .arg(ms.size());
}

QString MiB(qint64 kib)
{
    return QStringLiteral("%1 MiB").arg(double(kib) / 1024.0, 0, 'f', 1);
}

// ---- start-up ----

struct Avvio {
    double ms = -1;
    qint64 memoria = -1;
};

// Starts a program that carries the probe and waits for its first frame and its end.
Avvio Lancia(const std::vector<std::string> &argomenti)
{
    int tubo[2];
    if (pipe(tubo) != 0)
        return {};
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&azioni, tubo[0]);
    std::vector<char *> argv;
    for (const std::string &a : argomenti)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t figlio = 0;
    const qint64 inizio = AdessoNs();
    const int errore = posix_spawn(&figlio, argv[0], &azioni, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    close(tubo[1]);
    std::string uscita;
    char blocco[256];
    for (ssize_t letti; errore == 0 && (letti = read(tubo[0], blocco, sizeof blocco)) > 0;)
        uscita.append(blocco, std::size_t(letti));
    close(tubo[0]);
    if (errore != 0)
        return {};
    int stato = 0;
    waitpid(figlio, &stato, 0);
    long long istante = 0, memoria = 0;
    if (std::sscanf(uscita.c_str(), "fotogramma %lld memoria %lld", &istante, &memoria) != 2)
        return {};
    return {double(istante - inizio) / 1e6, memoria};
}

int Avvii(int giri, const std::string &programma, const std::string &nuda, const std::string &suoni)
{
    const std::vector<std::pair<QString, std::vector<std::string>>> varianti = {
        {QStringLiteral("Trilvano"), {programma}},
        {QStringLiteral("bare Qt window with the five sounds"), {nuda, suoni}},
        {QStringLiteral("bare Qt window"), {nuda}},
    };
    std::vector<std::vector<double>> tempi(varianti.size());
    std::vector<std::vector<double>> memorie(varianti.size());
    // Interleaved, so that a change in the load of the machine hits all three alike.
    for (int giro = 0; giro < giri; ++giro) {
        for (std::size_t v = 0; v < varianti.size(); ++v) {
            const Avvio avvio = Lancia(varianti[v].second);
            if (avvio.ms < 0) {
                std::fprintf(stderr, "%s showed no frame\n", varianti[v].second[0].c_str());
                return 1;
            }
            tempi[v].push_back(avvio.ms);
            memorie[v].push_back(double(avvio.memoria));
        }
    }
    for (std::size_t v = 0; v < varianti.size(); ++v)
        Riga(QStringLiteral("Start-up, exec → first frame: ") + varianti[v].first,
             QStringLiteral("median %1 ms (%2–%3, %4 runs), %5 resident")
                 .arg(Decimi(Quantile(tempi[v], 0.5)), Decimi(Quantile(tempi[v], 0.0)),
                      Decimi(Quantile(tempi[v], 1.0)))
                 .arg(giri)
                 .arg(MiB(qint64(Quantile(memorie[v], 0.5)))));
    for (std::size_t v = 1; v < varianti.size(); ++v) {
        // Each round's own ratio too: its three runs follow one another, so a change in the
        // load of the machine between rounds cancels out.
        std::vector<double> rapporti;
        for (int giro = 0; giro < giri; ++giro)
            rapporti.push_back(tempi[0][std::size_t(giro)] / tempi[v][std::size_t(giro)]);
        Riga(QStringLiteral("Start-up ratio, Trilvano / ") + varianti[v].first,
             QStringLiteral("%1× (of the medians); %2× (median of the rounds' own ratios, "
                            "%3–%4×)")
                 .arg(Quantile(tempi[0], 0.5) / Quantile(tempi[v], 0.5), 0, 'f', 2)
                 .arg(Quantile(rapporti, 0.5), 0, 'f', 2)
                 .arg(Quantile(rapporti, 0.25), 0, 'f', 2)
                 .arg(Quantile(rapporti, 0.75), 0, 'f', 2));
    }
    return 0;
}

// ---- the screens ----

// Answers Yes at once and notes when.
class DialoghiSi final : public Dialoghi {
public:
    void informa(QWidget *, const QString &) override {}
    bool chiedi(QWidget *, const QString &) override
    {
        risposta = AdessoNs();
        return true;
    }
    qint64 risposta = 0;
};

// Listens to a PulseAudio monitor through parec and notes when a loud enough sample arrives.
class Orecchio {
public:
    explicit Orecchio(const std::string &monitor)
    {
        int tubo[2];
        if (pipe(tubo) != 0)
            return;
        posix_spawn_file_actions_t azioni;
        posix_spawn_file_actions_init(&azioni);
        posix_spawn_file_actions_adddup2(&azioni, tubo[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&azioni, tubo[0]);
        const std::string dispositivo = "--device=" + monitor;
        std::vector<std::string> argomenti = {"parec",           dispositivo,    "--raw",
                                              "--format=s16le",  "--channels=1", "--rate=48000",
                                              "--latency-msec=5"};
        std::vector<char *> argv;
        for (std::string &a : argomenti)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int errore = posix_spawnp(&figlio_, "parec", &azioni, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&azioni);
        close(tubo[1]);
        if (errore != 0) {
            close(tubo[0]);
            figlio_ = 0;
            return;
        }
        lettore_ = std::thread([this, fd = tubo[0]] { ascolta(fd); });
    }
    ~Orecchio()
    {
        if (figlio_ > 0) {
            kill(figlio_, SIGTERM);
            waitpid(figlio_, nullptr, 0);
        }
        if (lettore_.joinable())
            lettore_.join();
    }
    bool pronto() const { return figlio_ > 0; }

    // From now on, the first loud sample is noted.
    void tendi() { sentito_ = 0; }
    qint64 sentito() const { return sentito_; }
    qint64 ultimoSuono() const { return ultimo_; }

private:
    static constexpr int Frequenza = 48000;
    // 1 % of full scale: -40 dBFS, well above the null sink's silence of exact zeros.
    static constexpr int Soglia = 328;

    void ascolta(int fd)
    {
        qint16 campioni[240];
        for (ssize_t letti; (letti = read(fd, campioni, sizeof campioni)) > 0;) {
            const qint64 arrivo = AdessoNs();
            const int n = int(letti / 2);
            for (int i = 0; i < n; ++i) {
                if (std::abs(int(campioni[i])) <= Soglia)
                    continue;
                // The sample was played as many sample times before the block arrived as
                // there are samples after it.
                const qint64 istante = arrivo - qint64(n - i) * 1000000000LL / Frequenza;
                if (sentito_ == 0)
                    sentito_ = istante;
                ultimo_ = arrivo;
                break;
            }
        }
        close(fd);
    }

    pid_t figlio_ = 0;
    std::thread lettore_;
    std::atomic<qint64> sentito_{-1};
    std::atomic<qint64> ultimo_{0};
};

// Where the answers of a measure go: an SQLite file, nowhere, or a school's server.
struct Archivio {
    QString tipo = QStringLiteral("file");
    // A file made beforehand (the test class) instead of a new one.
    QString file;

    // The registro's place; its file in `cartella`.
    Registro::Luogo luogo(const QTemporaryDir &cartella) const
    {
        if (!this->file.isEmpty())
            return {this->file, {}, 0};
        const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
        if (tipo == QLatin1String("file"))
            return {file, {}, 0};
        // A folder that cannot be made: the screens hand every answer to the registro as
        // always, and its thread only counts it lost.
        if (tipo == QLatin1String("nessuno"))
            return {QStringLiteral("/dev/null/trilvano/registro.sqlite"), {}, 0};
        return {file, tipo, 2000};
    }
    QString nome() const
    {
        if (tipo == QLatin1String("file"))
            return QStringLiteral("registro on an SQLite file");
        if (tipo == QLatin1String("nessuno"))
            return QStringLiteral("registro keeping nothing");
        return QStringLiteral("registro sending to PostgreSQL on loopback");
    }
};

class Banco {
public:
    explicit Banco(const QString &cartella, const Archivio &archivio = {})
        : registro_(archivio.luogo(cartella_registro_)),
          ambiente_(casuale_, suonatore_, dialoghi_, registro_, {}, cartella),
          fotogramma_([this](QWidget *finestra, qint64 istante) {
              ultimi_[finestra] = istante;
              if (finestra == attesa_ && ciclo_)
                  ciclo_->quit();
          })
    {
        suonatore_.precarica(SuoniDelProgramma(cartella));
        ambiente_.stato.AttendiBottone = true;
        RegistraSchermate(ambiente_.navigatore);
        // As the program does after its first frame: the file is open before the first answer.
        registro_.prepara();
        registro_.svuota();
    }

    Registro &registro() { return registro_; }

    Navigatore &navigatore() { return ambiente_.navigatore; }
    Stato &stato() { return ambiente_.stato; }
    // Starts recording `monitor`; nullptr when there is none or it cannot be recorded.
    Orecchio *ascolta(const std::string &monitor)
    {
        if (!monitor.empty() && !orecchio_)
            orecchio_ = std::make_unique<Orecchio>(monitor);
        return orecchio_ && orecchio_->pronto() ? orecchio_.get() : nullptr;
    }

    // Runs `azione` and returns the milliseconds from `inizio` (by default the moment the
    // action starts) to the first frame painted after it of the screen then on display.
    template <typename F> double finoAlFotogramma(F &&azione, const qint64 *inizio = nullptr)
    {
        ultimi_.clear();
        const qint64 prima = AdessoNs();
        azione();
        const qint64 da = inizio ? *inizio : prima;
        QWidget *finestra = navigatore().corrente();
        if (!ultimi_.count(finestra)) {
            QEventLoop ciclo;
            ciclo_ = &ciclo;
            attesa_ = finestra;
            // A timer that goes with the wait: a single shot would live on for its ten seconds,
            // thousands of them at once, and be counted in the program's memory.
            QTimer limite;
            limite.setSingleShot(true);
            QObject::connect(&limite, &QTimer::timeout, &ciclo, &QEventLoop::quit);
            limite.start(10000);
            ciclo.exec();
            ciclo_ = nullptr;
            attesa_ = nullptr;
        }
        const auto trovato = ultimi_.find(finestra);
        if (trovato == ultimi_.end()) {
            std::fprintf(stderr, "no frame of %s\n", qPrintable(finestra->objectName()));
            std::exit(1);
        }
        return double(trovato->second - da) / 1e6;
    }

    double apri(int voce)
    {
        auto *pulsante = navigatore().corrente()->findChild<QAbstractButton *>(
            QString::fromLatin1(VociMenu[std::size_t(voce)].pulsante));
        return finoAlFotogramma([pulsante] { pulsante->click(); });
    }

    // From now on the screens speak, as in the program.
    void parla()
    {
        if (voce_)
            return;
        voce_ = std::make_unique<VoceVera>(suonatore_, QStringList());
        ambiente_.usaVoce(*voce_);
        voce_->avvia();
    }

    double tornaAlMenu()
    {
        auto *esci = navigatore().corrente()->findChild<QAction *>(QStringLiteral("mnuEsci"));
        return finoAlFotogramma([esci] { esci->trigger(); }, &dialoghi_.risposta);
    }

private:
    CasualeOrologio casuale_;
    SuonatoreQt suonatore_;
    // Outlives the screens, which may ask it to stop as they close.
    std::unique_ptr<VoceVera> voce_;
    DialoghiSi dialoghi_;
    QTemporaryDir cartella_registro_;
    Registro registro_;
    Ambiente ambiente_;
    Fotogramma fotogramma_;
    std::map<QWidget *, qint64> ultimi_;
    QWidget *attesa_ = nullptr;
    QEventLoop *ciclo_ = nullptr;
    std::unique_ptr<Orecchio> orecchio_;
};

qint64 RisposteTenute(Registro &registro)
{
    qint64 tenute = 0;
    registro.perOgniRisposta([&](const QStringList &) { ++tenute; });
    return tenute;
}

// Lets what a switch left behind (the closed screen's deletion) happen, as a child's pause would.
void Pausa(int ms)
{
    QTest::qWait(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int Schermate(const QString &cartella, int cambi, int giri, int risposte,
              const std::string &monitor, const Archivio &archivio)
{
    Banco banco(cartella, archivio);
    const QSize schermo = QGuiApplication::primaryScreen()->size();
    const QString dove = QStringLiteral("%1×%2").arg(schermo.width()).arg(schermo.height());

    banco.finoAlFotogramma([&] { banco.navigatore().vai(QStringLiteral("FormAvvio")); });
    Pausa(200);
    const qint64 dopoAvvio = MemoriaResidente();
    banco.finoAlFotogramma(
        [&] { banco.navigatore().corrente()->findChild<QAbstractButton *>()->click(); });
    Pausa(20);

    std::vector<double> aperture, ritorni;
    qint64 dopoVisita = -1, dopoPrimi = -1;
    const int primi = 140;
    for (int giro = 0; giro < std::max(cambi, giri); ++giro) {
        const bool misurato = giro < cambi;
        const double apertura = banco.apri(giro % int(VociMenu.size()));
        if (misurato)
            Pausa(10);
        const double ritorno = banco.tornaAlMenu();
        if (misurato) {
            aperture.push_back(apertura);
            ritorni.push_back(ritorno);
            Pausa(10);
        } else {
            Pausa(0);
        }
        if (giro + 1 == int(VociMenu.size()))
            dopoVisita = MemoriaResidente();
        if (giro + 1 == primi)
            dopoPrimi = MemoriaResidente();
    }
    Pausa(200);
    const qint64 allaFine = MemoriaResidente();

    if (cambi > 0) {
        Riga(QStringLiteral("Menu button → exercise screen painted, ") + dove, Tempi(aperture));
        Riga(QStringLiteral("\"Sì\" → menu painted, ") + dove, Tempi(ritorni));
    }
    if (giri > 0) {
        Riga(QStringLiteral("Resident memory, ") + dove,
             QStringLiteral("%1 after start, %2 after one visit of every screen, %3 after %4 "
                            "round trips")
                 .arg(MiB(dopoAvvio), MiB(dopoVisita), MiB(allaFine))
                 .arg(std::max(cambi, giri)));
        if (dopoPrimi > 0 && giri > primi)
            Riga(QStringLiteral("Memory growth per 1,000 round trips after the first 140, ") + dove,
                 QStringLiteral("%1 KiB").arg(
                     double(allaFine - dopoPrimi) * 1000.0 / double(giri - primi), 0, 'f', 0));
    }

    if (risposte > 0) {
        // A server given from outside may hold answers of earlier runs.
        const qint64 tenutePrima = RisposteTenute(banco.registro());
        // "trova il numero in mezzo", opened from the menu: after a right answer it waits for
        // "avanti" (the program's default) or brings the next exercise at once.
        QLineEdit *text1 = nullptr;
        const auto apri = [&](bool attesa) {
            banco.stato().AttendiBottone = attesa;
            banco.apri(6);
            Pausa(50);
            text1 = banco.navigatore().corrente()->findChild<QLineEdit *>(QStringLiteral("Text1"));
        };
        // Types a right or a wrong answer and presses Enter; `invio` gets the moment.
        const auto rispondi = [&](qint64 &invio, bool giusta) {
            const int numero = banco.stato().NumeroDaTrovare + (giusta ? 0 : 1);
            text1->clear();
            QTest::keyClicks(text1, QString::number(numero));
            Pausa(20);
            return [&invio, text1] {
                invio = AdessoNs();
                QTest::keyClick(text1, Qt::Key_Return);
            };
        };

        // The face, with the sounds playing as on a desktop. Nothing records them meanwhile: a
        // recorder woken every 5 ms shares the two cores with the painting and slows it down.
        // Right and wrong answers apart: going on at once, a right one also paints the next
        // exercise, and one median over both would fall between the two.
        std::vector<double> sbagliate;
        const auto giuste = [&](bool attesa) {
            apri(attesa);
            std::vector<double> tempi;
            for (int risposta = 0; risposta < risposte; ++risposta) {
                // Right and wrong in turn.
                const bool giusta = risposta % 2 == 0;
                qint64 invio = 0;
                auto premi = rispondi(invio, giusta);
                (giusta ? tempi : sbagliate).push_back(banco.finoAlFotogramma(premi, &invio));
                Pausa(300);
                auto *avanti = banco.navigatore().corrente()->findChild<QAbstractButton *>(
                    QStringLiteral("BottoneAvanti"));
                if (attesa && avanti && avanti->isEnabled()) {
                    avanti->click();
                    Pausa(50);
                }
            }
            banco.tornaAlMenu();
            return tempi;
        };
        const std::vector<double> attendendo = giuste(true);
        const std::vector<double> proseguendo = giuste(false);
        const QString doveECome = dove + QStringLiteral(", ") + archivio.nome();
        Riga(QStringLiteral("Enter on a right answer → face and counter painted, waiting for "
                            "\"avanti\", ") +
                 doveECome,
             Tempi(attendendo));
        Riga(QStringLiteral("Enter on a wrong answer → face and counter painted, ") + doveECome,
             Tempi(sbagliate));
        Riga(QStringLiteral("Enter on a right answer → face, counter and the next exercise in "
                            "its new colour painted, going on at once, ") +
                 doveECome,
             Tempi(proseguendo));
        // The measure is worth something only if the registro did its work meanwhile.
        banco.registro().svuota();
        const Registro::Condizione condizione = banco.registro().condizione();
        const qint64 tenute = RisposteTenute(banco.registro()) - tenutePrima;
        Riga(QStringLiteral("Answers judged / kept / counted lost / waiting for the server, ") +
                 archivio.nome(),
             QStringLiteral("%1 / %2 / %3 / %4%5")
                 .arg(2 * risposte)
                 .arg(tenute)
                 .arg(condizione.perse)
                 .arg(condizione.inAttesa)
                 .arg(archivio.tipo.contains(u':')
                          ? (condizione.serverRaggiunto ? QStringLiteral(", server reached")
                                                        : QStringLiteral(", server not reached"))
                          : QString()));

        // The sound, on as many answers again, with the sink's monitor recorded.
        if (Orecchio *orecchio = banco.ascolta(monitor)) {
            apri(false);
            std::vector<double> suoni;
            for (int risposta = 0; risposta < risposte; ++risposta) {
                qint64 invio = 0;
                auto premi = rispondi(invio, risposta % 2 == 0);
                // The previous sound is over: the next one is heard from its first sample.
                while (AdessoNs() - orecchio->ultimoSuono() < 300'000'000LL)
                    Pausa(10);
                orecchio->tendi();
                banco.finoAlFotogramma(premi, &invio);
                const qint64 limite = AdessoNs() + 3'000'000'000LL;
                while (orecchio->sentito() == 0 && AdessoNs() < limite)
                    Pausa(5);
                if (orecchio->sentito() > 0)
                    suoni.push_back(double(orecchio->sentito() - invio) / 1e6);
            }
            Riga(QStringLiteral("Enter on an answer → first audible sample on the sink"),
                 int(suoni.size()) == risposte
                     ? Tempi(suoni)
                     : Tempi(suoni) + QStringLiteral(", %1 answers not heard")
                                          .arg(risposte - int(suoni.size())));
            banco.tornaAlMenu();

            // The voice: each exercise opened from the menu, its first question painted → the
            // first audible sample of its task on the sink (made by espeak-ng when asked: the
            // numbers differ each time). Each time from silence, the menu's own sentence over.
            banco.parla();
            const auto silenzio = [&] {
                const qint64 limite = AdessoNs() + 8'000'000'000LL;
                Pausa(300);
                while (AdessoNs() - orecchio->ultimoSuono() < 300'000'000LL && AdessoNs() < limite)
                    Pausa(10);
            };
            std::vector<double> voci;
            // Every exercise twice in a full run; a few in the short one.
            const int prove = std::clamp(risposte / 4, 4, 2 * int(VociMenu.size()));
            for (int prova = 0; prova < prove; ++prova) {
                silenzio();
                orecchio->tendi();
                auto *pulsante = banco.navigatore().corrente()->findChild<QAbstractButton *>(
                    QString::fromLatin1(VociMenu[std::size_t(prova) % VociMenu.size()].pulsante));
                const qint64 inizio = AdessoNs();
                const double ms =
                    banco.finoAlFotogramma([pulsante] { pulsante->click(); }, &inizio);
                const qint64 dipinto = inizio + qint64(ms * 1e6);
                const qint64 limite = AdessoNs() + 3'000'000'000LL;
                while (orecchio->sentito() == 0 && AdessoNs() < limite)
                    Pausa(5);
                if (orecchio->sentito() > 0)
                    voci.push_back(double(orecchio->sentito() - dipinto) / 1e6);
                banco.tornaAlMenu();
            }
            Riga(QStringLiteral("Exercise's first question painted → first audible sample of its "
                                "task on the sink, ") +
                     dove,
                 int(voci.size()) == prove
                     ? Tempi(voci)
                     : Tempi(voci) +
                           QStringLiteral(", %1 tasks not heard").arg(prove - int(voci.size())));
        }
    }
    return 0;
}

// ---- a large registro ----

// One field of a CSV row as spreadsheets read it: quoted when it holds a quote, a separator or
// a line break.
QByteArray CampoCsv(const QString &campo)
{
    QByteArray byte = campo.toUtf8();
    if (byte.contains('"') || byte.contains(',') || byte.contains('\n') || byte.contains('\r'))
        byte = '"' + byte.replace('"', "\"\"") + '"';
    return byte;
}

int GrandeRegistro(int quante)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    const QString csv = cartella.filePath(QStringLiteral("risposte.csv"));
    // A class of 25 answering at school for a year, a session a morning.
    std::vector<QUuid> classe;
    std::vector<double> chiamate;
    chiamate.reserve(std::size_t(quante));
    double scrittura = 0;
    {
        Registro registro({file, {}, 0});
        for (int b = 0; b < 25; ++b)
            registro.aggiungiBambino(QStringLiteral("Bambino %1").arg(b + 1));
        for (const Bambino &b : registro.bambini())
            classe.push_back(b.id);
        const QDateTime inizio(QDate(2026, 9, 14), QTime(8, 30));
        QUuid sessione = QUuid::createUuid();
        QElapsedTimer tempo;
        tempo.start();
        for (int i = 0; i < quante; ++i) {
            Risposta r;
            r.momento = inizio.addSecs(qint64(i / 400) * 86400 + (i % 400) * 20);
            if (i % 400 == 0)
                sessione = QUuid::createUuid();
            r.bambino = classe[std::size_t(i % 400 / 16) % classe.size()];
            r.sessione = sessione;
            r.schermata = QStringLiteral("Form%1").arg(4 + i % 24);
            r.tipo = i % 7 == 0 ? QStringLiteral("somma") : QString();
            const int n = i % 97;
            r.domanda = QStringLiteral("%1 ___ %2").arg(n).arg(n + 2);
            r.rispostaAttesa = QString::number(n + 1);
            r.giusta = i % 3 != 0;
            r.rispostaData = QString::number(r.giusta ? n + 1 : n + 3);
            r.millisecondi = 1500 + i % 9000;
            const qint64 prima = AdessoNs();
            registro.tieni(r);
            chiamate.push_back(double(AdessoNs() - prima) / 1e3);
        }
        registro.svuota();
        scrittura = double(tempo.nsecsElapsed()) / 1e9;
    }
    qint64 byte = 0;
    for (const QString &parte : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        byte += QFileInfo(file + parte).size();

    Registro registro({file, {}, 0});
    QElapsedTimer tempo;
    tempo.start();
    // The first call opens the file, checks it and brings its schema up to date.
    registro.bambini();
    const double apertura = double(tempo.nsecsElapsed()) / 1e6;
    // The class with each child's count of answers (the command line's list), and without the
    // counts: what "Avvio" and "Chi sei?" wait for on the GUI thread once the file is open.
    std::vector<double> classi;
    std::vector<double> soloClassi;
    for (int volta = 0; volta < 21; ++volta) {
        tempo.restart();
        registro.bambini();
        classi.push_back(double(tempo.nsecsElapsed()) / 1e6);
        tempo.restart();
        registro.classe();
        soloClassi.push_back(double(tempo.nsecsElapsed()) / 1e6);
    }

    tempo.restart();
    QFile uscita(csv);
    if (!uscita.open(QIODevice::WriteOnly))
        return 1;
    qint64 righe = 0;
    uscita.write("momento,bambino,sessione,schermata,tipo,domanda,risposta_attesa,"
                 "risposta_data,esito,millisecondi\n");
    const QString errore = registro.perOgniRisposta([&](const QStringList &campi) {
        QByteArray riga;
        for (const QString &campo : campi)
            riga += CampoCsv(campo) + ',';
        riga.back() = '\n';
        uscita.write(riga);
        ++righe;
    });
    uscita.close();
    const double esportazione = double(tempo.nsecsElapsed()) / 1e9;
    if (!errore.isEmpty() || righe != quante) {
        std::fprintf(stderr, "export: %s, %lld rows of %d\n", qPrintable(errore),
                     static_cast<long long>(righe), quante);
        return 1;
    }
    const QString n = QLocale(QLocale::English).toString(quante);
    Riga(QStringLiteral("Registro of %1 answers: writing them (tieni, then svuota)").arg(n),
         QStringLiteral("%1 s, %2 answers/s")
             .arg(scrittura, 0, 'f', 1)
             .arg(quante / scrittura, 0, 'f', 0));
    Riga(
        QStringLiteral("Registro of %1 answers: one call of tieni() on the caller's thread").arg(n),
        QStringLiteral("median %1 µs, p99 %2 µs, max %3 µs")
            .arg(Quantile(chiamate, 0.5), 0, 'f', 1)
            .arg(Quantile(chiamate, 0.99), 0, 'f', 1)
            .arg(Quantile(chiamate, 1.0), 0, 'f', 1));
    Riga(QStringLiteral("Registro of %1 answers: size of the file").arg(n),
         QStringLiteral("%1 (%2 bytes an answer)").arg(MiB(byte / 1024)).arg(byte / quante));
    Riga(QStringLiteral("Registro of %1 answers: opening it (quick check included)").arg(n),
         QStringLiteral("%1 ms").arg(Decimi(apertura)));
    Riga(QStringLiteral("Registro of %1 answers: the class of 25 with their answers counted "
                        "(bambini(), once open)")
             .arg(n),
         QStringLiteral("median %1 ms, max %2 ms (21)")
             .arg(Decimi(Quantile(classi, 0.5)), Decimi(Quantile(classi, 1.0))));
    Riga(QStringLiteral("Registro of %1 answers: the class of 25 for \"Avvio\" and \"Chi sei?\" "
                        "(classe(), once open)")
             .arg(n),
         QStringLiteral("median %1 ms, max %2 ms (21)")
             .arg(Decimi(Quantile(soloClassi, 0.5)), Decimi(Quantile(soloClassi, 1.0))));
    Riga(QStringLiteral("Registro of %1 answers: export to CSV (perOgniRisposta)").arg(n),
         QStringLiteral("%1 s, %2")
             .arg(esportazione, 0, 'f', 2)
             .arg(MiB(QFileInfo(csv).size() / 1024)));
    return 0;
}

// ---- the test class, as the teacher's area reads it ----

int ClasseDiProvaLetta(int giri)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    // A teacher looking in the afternoon, whatever the hour of the run: "oggi" holds a day.
    const QDateTime adesso(QDate::currentDate(), QTime(17, 30));
    const ClasseDiProva classe(file, adesso);
    if (!classe.errore.isEmpty()) {
        std::fprintf(stderr, "test class: %s\n", qPrintable(classe.errore));
        return 1;
    }
    const QString quante =
        QStringLiteral("%1 answers").arg(QLocale(QLocale::English).toString(classe.risposte));
    Riga(QStringLiteral("Test class (25 children, 30 days, %1): writing it through the registro")
             .arg(quante),
         QStringLiteral("%1 s").arg(double(classe.msCostruzione) / 1000.0, 0, 'f', 1));

    // A registro opened afresh, as the area finds it: the first call opens and checks the file.
    Registro registro({file, {}, 0});
    QElapsedTimer tempo;
    tempo.start();
    registro.classe();
    Riga(QStringLiteral("Test class: opening its file (quick check included)"),
         QStringLiteral("%1 ms").arg(Decimi(double(tempo.nsecsElapsed()) / 1e6)));

    for (const Periodo periodo :
         {Periodo::Tutto, Periodo::Mese, Periodo::Settimana, Periodo::Oggi}) {
        std::vector<double> letture, calcoli, insieme;
        qint64 righeLette = 0;
        for (int giro = 0; giro < giri; ++giro) {
            tempo.restart();
            const QList<Bambino> bambini = registro.classe();
            FiltroRisposte filtro;
            filtro.dal = InizioPeriodo(periodo, adesso);
            QList<RigaRegistro> righe;
            const QString errore = registro.risposte(filtro, &righe);
            const double letto = double(tempo.nsecsElapsed()) / 1e6;
            const TabellaClasse tabella = CalcolaTabella(bambini, righe);
            const double tutto = double(tempo.nsecsElapsed()) / 1e6;
            if (!errore.isEmpty() || tabella.bambini.size() < 25) {
                std::fprintf(stderr, "test class: %s\n", qPrintable(errore));
                return 1;
            }
            righeLette = righe.size();
            letture.push_back(letto);
            calcoli.push_back(tutto - letto);
            insieme.push_back(tutto);
        }
        Riga(QStringLiteral("Test class, \"%1\" (%2 rows): class and answers read, then the "
                            "table computed")
                 .arg(NomePeriodo(periodo))
                 .arg(righeLette),
             QStringLiteral("%1; reading median %2 ms, computing median %3 ms")
                 .arg(Tempi(insieme), Decimi(Quantile(letture, 0.5)),
                      Decimi(Quantile(calcoli, 0.5))));
    }

    // The class's report in PDF as "Salva PDF…" and --rapporto write it: read, computed, laid
    // out and written.
    std::vector<double> pdf;
    qint64 byte = 0;
    for (int giro = 0; giro < std::max(3, giri / 4); ++giro) {
        RichiestaRapporto richiesta;
        richiesta.adesso = adesso;
        const QString uscita = cartella.filePath(QStringLiteral("classe-%1.pdf").arg(giro));
        tempo.restart();
        const QString errore = ScriviRapportoPdf(registro, richiesta, uscita, false);
        pdf.push_back(double(tempo.nsecsElapsed()) / 1e6);
        if (!errore.isEmpty()) {
            std::fprintf(stderr, "test class, PDF: %s\n", qPrintable(errore));
            return 1;
        }
        byte = QFileInfo(uscita).size();
    }
    Riga(QStringLiteral("Test class: the class's report written in PDF (\"tutto\")"),
         QStringLiteral("%1, %2 KiB").arg(Tempi(pdf)).arg(byte / 1024));
    return 0;
}

// ---- the teacher's area on screen, over the test class ----

int AreaSulloSchermo(const QString &cartellaProgramma, int giri)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    const QDateTime adesso = QDateTime::currentDateTime();
    const ClasseDiProva classe(file, adesso);
    if (!classe.errore.isEmpty()) {
        std::fprintf(stderr, "test class: %s\n", qPrintable(classe.errore));
        return 1;
    }
    // The gate's PIN, in settings of this run's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(cartella.filePath(QStringLiteral("config"))));
    const QString pin = QStringLiteral("2468");
    if (const QString errore = ScriviPinCifrato(CifraPin(pin)); !errore.isEmpty()) {
        std::fprintf(stderr, "PIN: %s\n", qPrintable(errore));
        return 1;
    }
    Archivio archivio;
    archivio.file = file;
    Banco banco(cartellaProgramma, archivio);
    const QSize schermo = QGuiApplication::primaryScreen()->size();
    const QString dove = QStringLiteral("%1×%2").arg(schermo.width()).arg(schermo.height());
    banco.finoAlFotogramma([&] { banco.navigatore().vai(QStringLiteral("FormMenu")); });
    Pausa(100);

    std::vector<double> entrate, classi;
    for (int giro = 0; giro < giri; ++giro) {
        banco.finoAlFotogramma([&] {
            banco.navigatore()
                .corrente()
                ->findChild<QAbstractButton *>(QStringLiteral("Insegnante"))
                ->click();
        });
        auto *area = qobject_cast<FormInsegnante *>(banco.navigatore().corrente());
        auto *risposta = area ? area->findChild<QLineEdit *>(QStringLiteral("Risposta")) : nullptr;
        auto *entra = area ? area->findChild<QAbstractButton *>(QStringLiteral("Entra")) : nullptr;
        if (!risposta || !entra) {
            std::fprintf(stderr, "no gate on screen\n");
            return 1;
        }
        risposta->setText(pin);
        // The PIN checked (a deliberately slow hash), then the class's table on its tab.
        entrate.push_back(banco.finoAlFotogramma([entra] { entra->click(); }));
        if (area->property("pagina").toString() != QLatin1String("area")) {
            std::fprintf(stderr, "the gate did not open\n");
            return 1;
        }
        // The table opened again, as a teacher coming back to the tab does: read, computed,
        // filled and painted.
        for (int volta = 0; volta < 4; ++volta) {
            area->schede()->setCurrentIndex(3);
            Pausa(20);
            classi.push_back(
                banco.finoAlFotogramma([area] { area->schede()->setCurrentIndex(0); }));
            Pausa(20);
        }
        banco.finoAlFotogramma([&] { banco.navigatore().vai(QStringLiteral("FormMenu"), area); });
        Pausa(50);
    }
    Riga(QStringLiteral("Teacher's area, test class of %1 answers (%2): PIN typed → area with "
                        "the class table painted (the PIN's hash included)")
             .arg(classe.risposte)
             .arg(dove),
         Tempi(entrate));
    Riga(QStringLiteral("Teacher's area, test class (%1): the class table opened (\"tutto\": "
                        "read, computed, filled) → painted")
             .arg(dove),
         Tempi(classi));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string modo = argc > 1 ? argv[1] : "";
    if (modo == "avvii" && argc == 6)
        return Avvii(std::atoi(argv[2]), argv[3], argv[4], argv[5]);
    Archivio archivio;
    if (modo == "schermate" && argc >= 3 && std::string(argv[argc - 2]) == "--registro") {
        archivio.tipo = QString::fromLocal8Bit(argv[argc - 1]);
        argc -= 2;
    }
    if (modo == "schermate" && (argc == 6 || argc == 7)) {
        QApplication applicazione(argc, argv);
        QApplication::setWindowIcon(Immagini::IconaFinestra(Immagini::Icona));
        QApplication::setQuitOnLastWindowClosed(false);
        PreparaIngressi(applicazione);
        return Schermate(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                         std::atoi(argv[5]), argc == 7 ? argv[6] : "", archivio);
    }
    if (modo == "area" && argc == 4) {
        QApplication applicazione(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        PreparaIngressi(applicazione);
        return AreaSulloSchermo(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (modo == "registro" && argc == 3) {
        QCoreApplication applicazione(argc, argv);
        return GrandeRegistro(std::atoi(argv[2]));
    }
    if (modo == "classe" && argc == 3) {
        // The PDF needs fonts, not a display: the benchmark runs this part without one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication applicazione(argc, argv);
        return ClasseDiProvaLetta(std::atoi(argv[2]));
    }
    std::fprintf(stderr, "usage: misura avvii <runs> <program> <bare window> <sounds folder>\n"
                         "       misura schermate <program folder> <switches> <round trips> "
                         "<answers> [PulseAudio monitor] [--registro file|nessuno|<server URI>]\n"
                         "       misura registro <answers>\n"
                         "       misura classe <runs>\n"
                         "       misura area <program folder> <runs>\n");
    return 2;
}
