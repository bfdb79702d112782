// The state line's seam (app/Diagnosi) under a storm of SIGUSR1 while the thread that takes the
// signals is busy: no handler may block (on the GUI thread that is a deadlock, on the sound
// thread the player's lock held), and a request afterwards is still answered.
#include "Banco.h"
#include "Diagnosi.h"

#include <QTest>

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class TestDiagnosi : public QObject {
    Q_OBJECT

private slots:
    void tempestaDiSegnali_data();
    void tempestaDiSegnali();
    void segnaliDuranteLoSmontaggio();
};

namespace {

// More requests than a socket's buffer holds, many times over.
constexpr int Richieste = 5000;

void Tempesta()
{
    for (int i = 0; i < Richieste; ++i)
        std::raise(SIGUSR1);
}

} // namespace

void TestDiagnosi::tempestaDiSegnali_data()
{
    QTest::addColumn<bool>("suAltroFilo");
    // The GUI thread raises them itself: it does not run its event loop meanwhile.
    QTest::newRow("on the busy GUI thread") << false;
    // Another thread takes them (as the sound thread may) while the GUI thread waits for it.
    QTest::newRow("on another thread, the GUI thread waiting") << true;
}

void TestDiagnosi::tempestaDiSegnali()
{
    QFETCH(bool, suAltroFilo);
    Banco banco;
    QStringList righe;
    const Diagnosi diagnosi(banco.ambiente, [&righe](const QString &riga) { righe << riga; });
    banco.apri("FormMenu", {0.0});

    if (suAltroFilo)
        std::thread(Tempesta).join();
    else
        Tempesta();
    // The storm's requests are answered once the event loop runs again.
    QTRY_VERIFY(!righe.isEmpty());
    QVERIFY2(righe.constLast().startsWith(QLatin1String("trilvano-stato schermata=FormMenu ")),
             qPrintable(righe.constLast()));

    // A request afterwards is answered, with the state of then.
    banco.stato().ContaEsatti = 7;
    std::raise(SIGUSR1);
    QTRY_VERIFY(righe.constLast().contains(QLatin1String(" esatti=7 ")));
}

namespace {

std::atomic<int> altriSegnali{0};

void AltroGestore(int)
{
    ++altriSegnali;
}

} // namespace

// Seams made and taken away again and again while another thread takes SIGUSR1 without pause:
// a signal arriving during the teardown never writes to the closed socket, nor to the file that
// takes its number next (a socket pair made at once after each teardown stays empty), and the
// signal's former handling is back each time.
void TestDiagnosi::segnaliDuranteLoSmontaggio()
{
    struct sigaction nostra = {}, prima = {};
    nostra.sa_handler = AltroGestore;
    sigemptyset(&nostra.sa_mask);
    QVERIFY(::sigaction(SIGUSR1, &nostra, &prima) == 0);
    // Only the other thread takes the signals, so that one may be in its handler while this one
    // takes the seam away.
    sigset_t usr1, maschera;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    QVERIFY(::pthread_sigmask(SIG_BLOCK, &usr1, &maschera) == 0);
    std::atomic<bool> basta{false};
    std::thread segnali([&basta, usr1] {
        ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
        while (!basta.load())
            std::raise(SIGUSR1);
    });

    Banco banco;
    int scritti = 0;
    for (int giro = 0; giro < 300 && scritti == 0; ++giro) {
        {
            const Diagnosi diagnosi(banco.ambiente, [](const QString &) {});
            QCoreApplication::processEvents();
        }
        int coppia[2];
        QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, coppia) == 0);
        // Long enough for a handler that still held the old number to reach it.
        const int primo = altriSegnali.load();
        while (altriSegnali.load() < primo + 20) {
        }
        char byte[64];
        for (const int lato : coppia)
            scritti += std::max<int>(0, int(::read(lato, byte, sizeof byte)));
        ::close(coppia[0]);
        ::close(coppia[1]);
    }
    basta = true;
    segnali.join();
    ::pthread_sigmask(SIG_SETMASK, &maschera, nullptr);
    ::sigaction(SIGUSR1, &prima, nullptr);
    QCOMPARE(scritti, 0);
    QVERIFY(altriSegnali.load() > 0);
}

QTEST_MAIN(TestDiagnosi)
#include "tst_diagnosi.moc"
