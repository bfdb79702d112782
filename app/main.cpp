#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Dialoghi.h"
#include "Informazioni.h"
#include "Suonatore.h"
#include "TabellaSchermate.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication applicazione(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trilvano"));
    QApplication::setDesktopFileName(QStringLiteral("org.trilvano.Trilvano"));
    QApplication::setWindowIcon(QIcon(Immagini::Icona));
    // Screens replace one another; the program ends only through the menu's question.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts (the text box's context menu) in Italian, when the translation is there.
    QTranslator traduzione;
    if (traduzione.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduzione);

    CasualeOrologio casuale;
    DialoghiQt dialoghi;
    SuonatoreQt suonatore;
    const QString cartella = QCoreApplication::applicationDirPath();
    suonatore.precarica(SuoniDelProgramma(cartella));

    Ambiente ambiente(casuale, suonatore, dialoghi,
                      {QString::fromUtf8(reinterpret_cast<const char *>(TRILVANO_NOME_AUTORE)),
                       QString::fromUtf8(reinterpret_cast<const char *>(TRILVANO_SITO_WEB)),
                       QString::fromUtf8(reinterpret_cast<const char *>(TRILVANO_POSTA))},
                      cartella);
    ambiente.stato.AttendiBottone = true;
    RegistraSchermate(ambiente.navigatore);
    ambiente.navigatore.seUscita([] { QCoreApplication::exit(0); });
    ambiente.navigatore.vai(QStringLiteral("FormAvvio"));

    const int esito = QApplication::exec();
    // Screens closed on the way out are still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return esito;
}
