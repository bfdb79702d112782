// Screens are built afresh each time they open: whatever one of them leaves behind must not
// pile up over a school morning of them.
#include "Banco.h"
#include "FormMenu.h"

#include <QAbstractButton>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRILVANO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRILVANO_ASAN 1
#endif

#ifdef TRILVANO_ASAN
#include <cstddef>
// From the sanitizer's run-time (GCC installs no header for it): the bytes allocated and not freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The bytes the program holds on its heap: what a leak or an ever-growing cache adds to.
qint64 MemoriaTenuta()
{
#ifdef TRILVANO_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

} // namespace

class TestMemoria : public QObject {
    Q_OBJECT

private slots:
    void giriDelMenuNonAccumulano();
};

void TestMemoria::giriDelMenuNonAccumulano()
{
    // Real chance: every screen gets its own random colour, as in the program.
    CasualeOrologio casuale;
    SuonatoreRegistratore suonatore;
    DialoghiScriptati dialoghi;
    RegistroDiProva archivio;
    Ambiente ambiente(casuale, suonatore, dialoghi, archivio.registro, {},
                      QStringLiteral("/programma"));
    RegistraSchermate(ambiente.navigatore);
    ambiente.navigatore.vai(QStringLiteral("FormMenu"));

    // Opens each screen from the menu, lets it be painted, and goes back with "Esci", "Sì".
    const auto giri = [&](int quanti) {
        for (int giro = 0; giro < quanti; ++giro) {
            const VoceMenu &voce = VociMenu[std::size_t(giro) % VociMenu.size()];
            Controllo<QAbstractButton>(ambiente.navigatore.corrente(),
                                       QString::fromLatin1(voce.pulsante))
                ->click();
            QCoreApplication::processEvents();
            QCOMPARE(ambiente.navigatore.corrente()->objectName(),
                     QString::fromLatin1(voce.schermata));
            dialoghi.risposte = {true};
            Scegli(ambiente.navigatore.corrente(), "mnuEsci");
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    giri(3 * int(VociMenu.size()));
    const qint64 dopoRiscaldamento = MemoriaTenuta();
    giri(20 * int(VociMenu.size()));
    const qint64 crescita = MemoriaTenuta() - dopoRiscaldamento;
    // Each screen's own data comes and goes; 280 round trips may leave scraps, not a heap.
    QVERIFY2(crescita < 512 * 1024,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(crescita / 1024)));

    delete ambiente.navigatore.corrente();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestMemoria)
#include "tst_memoria.moc"
