#include "Ambiente.h"
#include "AzioniRegistro.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Design.h"
#include "Diagnosi.h"
#include "Dialoghi.h"
#include "Finestra.h"
#include "FormMenu.h"
#include "Informazioni.h"
#include "Ingressi.h"
#include "Registro.h"
#include "RigaDiComando.h"
#include "Suonatore.h"
#include "TabellaSchermate.h"
#include "VoceVera.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char *argv[])
{
    // Before QApplication, which needs a display: --help, --version and the registro's actions
    // must work without one, and a wrong argument must not open a window.
    const RigaDiComando riga = LeggiRigaDiComando(std::vector<std::string>(argv + 1, argv + argc));
    switch (riga.azione) {
    case RigaDiComando::Azione::Aiuto:
        std::fputs(TestoAiuto().c_str(), stdout);
        return 0;
    case RigaDiComando::Azione::Versione:
        std::fputs("Trilvano " TRILVANO_VERSIONE "\n", stdout);
        return 0;
    case RigaDiComando::Azione::Frasi:
        std::fputs(TestoFrasi().c_str(), stdout);
        return 0;
    case RigaDiComando::Azione::Errore:
        std::fputs(riga.errore.c_str(), stderr);
        return 2;
    case RigaDiComando::Azione::Avvia:
        break;
    case RigaDiComando::Azione::AggiungiBambino:
    case RigaDiComando::Azione::Bambini:
    case RigaDiComando::Azione::RimuoviBambino:
    case RigaDiComando::Azione::EsportaRisposte: {
        // The registro's actions, from a terminal or a school's script: no display either.
        const QCoreApplication applicazione(argc, argv);
        return EseguiAzioneRegistro(riga);
    }
    case RigaDiComando::Azione::Rapporto: {
        // The report's text needs the fonts, which need a QGuiApplication; on the offscreen
        // platform it needs no display, whatever the user's environment names (the argument
        // wins over QT_QPA_PLATFORM). The line was read above: Qt needs none of it.
        char piattaforma[] = "-platform";
        char offscreen[] = "offscreen";
        char *argomenti[] = {argv[0], piattaforma, offscreen, nullptr};
        int quanti = 3;
        // Starting, Qt looks for a Wayland session whatever the platform, and without a
        // runtime folder (a script, a cron job) says so on standard error: noise where a
        // script reads the action's errors. Only its serious words are let through then.
        static QtMessageHandler primo = nullptr;
        primo = qInstallMessageHandler(
            [](QtMsgType tipo, const QMessageLogContext &dove, const QString &testo) {
                if ((tipo == QtCriticalMsg || tipo == QtFatalMsg) && primo)
                    primo(tipo, dove, testo);
            });
        const QGuiApplication applicazione(quanti, argomenti);
        qInstallMessageHandler(primo);
        return EseguiAzioneRegistro(riga);
    }
    }

    // SIGUSR1 asks for the program's state (Diagnosi, below); before that answers and once it
    // is gone, the signal is ignored rather than fatal.
    std::signal(SIGUSR1, SIG_IGN);
    QApplication applicazione(argc, argv);
    // Qt reaches the session bus for screen readers at the first text a control gets; without a
    // bus, the D-Bus library forks a helper to find one. That happens here, while the program
    // has no thread of its own that could hold an allocator lock at the fork (the address
    // sanitizer's allocator leaves such a lock held in the child, which then hangs).
    QAccessible::isActive();
    // The system's fonts are read on the other core while this one builds the start screen.
    const std::jthread caratteri(Design::PreparaCaratteri);
    QApplication::setApplicationName(QStringLiteral("Trilvano"));
    QApplication::setDesktopFileName(QStringLiteral(TRILVANO_ID));
    // Screens replace one another; the program ends only through the menu's question.
    QApplication::setQuitOnLastWindowClosed(false);
    PreparaIngressi(applicazione);

    // Qt's own texts (the text box's context menu) in Italian, when the translation is there.
    QTranslator traduzione;
    if (traduzione.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzione);

    CasualeOrologio casuale;
    DialoghiQt dialoghi;
    SuonatoreQt suonatore;
    const QString cartella = QCoreApplication::applicationDirPath();
    // The voice: sentences asked for before the first frame wait for it; espeak-ng and the
    // voice's stream are opened once that frame is on screen.
    VoceVera voce(suonatore, CartelleFrasi(cartella));
    // Its thread opens the file; nothing of it is waited for before the first frame. Choosing
    // the archive reads a settings file or two, a few small reads.
    Registro registro({FileRegistroPredefinito(), ServerDelProgramma(riga), 2000});

    Ambiente ambiente(casuale, suonatore, dialoghi, registro,
                      {QString::fromUtf8(reinterpret_cast<const char *>(TRILVANO_NOME_AUTORE)),
                       QString::fromUtf8(reinterpret_cast<const char *>(TRILVANO_SITO_WEB)),
                       QString::fromUtf8(reinterpret_cast<const char *>(TRILVANO_POSTA))},
                      cartella);
    ambiente.usaVoce(voce);
    std::jthread fotogramma = PreparaIlFotogramma(&ambiente.navigatore.finestra());
    ambiente.stato.AttendiBottone = true;
    RegistraSchermate(ambiente.navigatore);
    ambiente.navigatore.seUscita([] { QCoreApplication::exit(0); });
    // For the tests that drive the real program: its state on SIGUSR1, on standard error.
    const Diagnosi diagnosi(ambiente, [](const QString &riga) {
        std::fprintf(stderr, "%s\n", riga.toUtf8().constData());
        std::fflush(stderr);
    });
    ambiente.navigatore.vai(QStringLiteral("FormAvvio"));
    // The start screen plays no sound: the sounds are read, the sound server is reached, the
    // window's icon is drawn and the registro's file is opened once its first frame is on
    // screen, so that it appears sooner.
    DopoIlPrimoFotogramma(&ambiente.navigatore.finestra(),
                          [&suonatore, &cartella, &registro, &voce] {
                              QApplication::setWindowIcon(Immagini::IconaFinestra(Immagini::Icona));
                              suonatore.precarica(SuoniDelProgramma(cartella));
                              voce.avvia();
                              registro.prepara();
                          });
    // The class's settings (a file or two), also after the first frame, and before a child can
    // reach the menu that shows them; what is wrong in them is told once, on standard error.
    DopoIlPrimoFotogramma(&ambiente.navigatore.finestra(), [&ambiente] {
        QStringList esercizi;
        for (const VoceMenu &voce : VociMenu)
            esercizi << QString::fromLatin1(voce.schermata);
        QStringList avvisi;
        ambiente.impostazioni = LeggiImpostazioniClasse(esercizi, &avvisi);
        ambiente.stato.AttendiBottone = ambiente.impostazioni.attendi;
        for (const QString &avviso : std::as_const(avvisi))
            std::fprintf(stderr, "trilvano: %s\n", avviso.toUtf8().constData());
    });

    // The window paints only in the event loop.
    if (fotogramma.joinable())
        fotogramma.join();
    const int esito = QApplication::exec();
    // Screens closed on the way out are still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return esito;
}
