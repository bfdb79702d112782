// The state line's seam (app/Diagnosi) under a storm of SIGUSR1 while the thread that takes the
// signals is busy: no handler may block (on the GUI thread that is a deadlock, on the sound
// thread the player's lock held), and a request afterwards is still answered.
#include "Banco.h"
#include "Diagnosi.h"

#include <QTest>

#include <csignal>
#include <pthread.h>
#include <thread>

class TestDiagnosi : public QObject {
    Q_OBJECT

private slots:
    void tempestaDiSegnali_data();
    void tempestaDiSegnali();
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

QTEST_MAIN(TestDiagnosi)
#include "tst_diagnosi.moc"
