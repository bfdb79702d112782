// The start screen, the menu and the way between them and the exercise screens.
#include "Banco.h"
#include "Controlli.h"
#include "Diagnosi.h"
#include "FormMenu.h"

#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include <csignal>

class TestGuscio : public QObject {
    Q_OBJECT

private slots:
    void avvioApreIlMenu();
    void menuAllaPrimaApertura();
    void pulsantiDelMenu();
    void opzioneSopravviveAlGiroDelMenu();
    void esciDalMenu();
    void chiusuraDallaFinestraDelMenuChiede();
    void richiestaDaSchermataChiusaIgnorata();
    void moltiGiriNonLascianoSchermate();
    void statoSuSegnale();
    void aperturaDiOgniSchermata_data();
    void aperturaDiOgniSchermata();
    void postiDiOgniSchermata_data();
    void postiDiOgniSchermata();
};

void TestGuscio::avvioApreIlMenu()
{
    Banco banco;
    QPointer<Schermata> avvio = banco.apri("FormAvvio", {2.5 / 18});
    QCOMPARE(avvio->sfondo(), QColor(255, 0, 0));
    QCOMPARE(Testo(avvio, "Label2(0)"), QStringLiteral("  Trilvano"));
    QCOMPARE(Testo(avvio, "Label2(1)"), QStringLiteral("Pelmora"));
    QCOMPARE(Testo(avvio, "Command1"), QStringLiteral("Avvio"));
    QVERIFY(avvio->window()->isFullScreen());
    QVERIFY(avvio->window()->windowFlags() & Qt::FramelessWindowHint);
    // The window bears the picture of "Avvio" as its icon, once its first frame is shown.
    QWidget *finestra = avvio->window();
    const qint64 bimba = Immagini::IconaFinestra(Immagini::Bimba).cacheKey();
    QTRY_COMPARE(finestra->windowIcon().cacheKey(), bimba);

    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QWidget>(avvio, "Command1"), Qt::LeftButton);
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    QTRY_VERIFY(avvio.isNull());
    // Every other screen has the program's icon.
    QVERIFY(!finestra->testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(finestra->windowIcon().cacheKey() != bimba);
}

void TestGuscio::menuAllaPrimaApertura()
{
    Banco banco;
    QCOMPARE(banco.stato().AttendiBottone, true);
    Schermata *menu = banco.apri("FormMenu", {16.5 / 18});
    QCOMPARE(menu->sfondo(), QColor(0, 0, 255));
    auto *attende = Controllo<QAbstractButton>(menu, "Option1(1)");
    auto *prosegue = Controllo<QAbstractButton>(menu, "Option1(0)");
    QVERIFY(attende->isChecked());
    QVERIFY(!prosegue->isChecked());
    QCOMPARE(attende->text(), QStringLiteral("attende la pressione del bottone per proseguire"));
    QCOMPARE(prosegue->text(), QStringLiteral("prosegue automaticamente  negli esercizi"));
    QCOMPARE(prosegue->palette().color(QPalette::Window), QColor(0, 0, 255));
    QCOMPARE(Testo(menu, "Command1"), QStringLiteral("Esci"));
}

void TestGuscio::pulsantiDelMenu()
{
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    for (const VoceMenu &voce : VociMenu) {
        auto *pulsante = Controllo<QAbstractButton>(menu, QString::fromLatin1(voce.pulsante));
        QVERIFY(pulsante);
        QCOMPARE(pulsante->text(), QString::fromUtf8(voce.didascalia));
        QCOMPARE(pulsante->geometry(), QRect(voce.sinistra / 15, voce.alto / 15, 147, 45));
        QVERIFY(pulsante->isEnabled());
    }
    QCOMPARE(Testo(menu, "Command15"), QStringLiteral("trova il numero  davanti"));
    QCOMPARE(Testo(menu, "Command5"), QStringLiteral("addizioni "));
}

void TestGuscio::opzioneSopravviveAlGiroDelMenu()
{
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QTest::mouseClick(Controllo<QWidget>(menu, "Option1(0)"), Qt::LeftButton);
    QCOMPARE(banco.stato().AttendiBottone, false);

    banco.casuale.aggiungi({0.0, 0.5});
    QTest::mouseClick(Controllo<QWidget>(menu, "Command14"), Qt::LeftButton);
    Schermata *esercizio = banco.corrente();
    QCOMPARE(esercizio->objectName(), QStringLiteral("Form17"));
    QVERIFY(!Visibile(esercizio, "BottoneAvanti"));

    banco.dialoghi.risposte = {true};
    banco.casuale.aggiungi({0.0});
    Scegli(esercizio, "mnuEsci");
    Schermata *ritorno = banco.corrente();
    QCOMPARE(ritorno->objectName(), QStringLiteral("FormMenu"));
    QVERIFY(Controllo<QAbstractButton>(ritorno, "Option1(0)")->isChecked());
    QVERIFY(!Controllo<QAbstractButton>(ritorno, "Option1(1)")->isChecked());

    // And back to waiting.
    QTest::mouseClick(Controllo<QWidget>(ritorno, "Option1(1)"), Qt::LeftButton);
    QCOMPARE(banco.stato().AttendiBottone, true);
}

void TestGuscio::esciDalMenu()
{
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QTest::mouseClick(Controllo<QWidget>(menu, "Option1(0)"), Qt::LeftButton);

    banco.dialoghi.risposte = {false};
    QTest::mouseClick(Controllo<QWidget>(menu, "Command1"), Qt::LeftButton);
    QCOMPARE(banco.dialoghi.visti.back().testo, QStringLiteral("Vuoi uscire dal programma?"));
    QVERIFY(banco.dialoghi.visti.back().domanda);
    QCOMPARE(banco.uscite, 0);
    QCOMPARE(banco.corrente(), menu);
    QCOMPARE(banco.stato().AttendiBottone, false);

    banco.dialoghi.risposte = {true};
    QTest::mouseClick(Controllo<QWidget>(menu, "Command1"), Qt::LeftButton);
    QCOMPARE(banco.uscite, 1);
    // Nothing of the screen reacts any more once the program is ending.
    QVERIFY(!menu->isEnabled());
    QVERIFY(!banco.ambiente.navigatore.vai("Form17", menu));
}

void TestGuscio::chiusuraDallaFinestraDelMenuChiede()
{
    Banco banco;
    Schermata *avvio = banco.apri("FormAvvio", {0.0});
    banco.dialoghi.risposte = {false};
    QVERIFY(!avvio->close());
    QTRY_COMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QCOMPARE(banco.dialoghi.visti[0].testo, QStringLiteral("Vuoi uscire dal programma?"));
    QCOMPARE(banco.corrente(), avvio);
    QCOMPARE(banco.uscite, 0);
}

void TestGuscio::richiestaDaSchermataChiusaIgnorata()
{
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    banco.casuale.aggiungi({0.0, 0.5});
    QTest::mouseClick(Controllo<QWidget>(menu, "Command14"), Qt::LeftButton);
    Schermata *esercizio = banco.corrente();
    // A second click that reaches the menu late opens nothing.
    QVERIFY(!banco.ambiente.navigatore.vai("Form18", menu));
    QCOMPARE(banco.corrente(), esercizio);
}

void TestGuscio::moltiGiriNonLascianoSchermate()
{
    Banco banco;
    banco.apri("FormMenu", {0.0});
    for (int giro = 0; giro < 50; ++giro) {
        banco.casuale.aggiungi({0.0, 0.5, 0.0});
        QTest::mouseClick(Controllo<QWidget>(banco.corrente(), "Command14"), Qt::LeftButton);
        banco.dialoghi.risposte = {true};
        Scegli(banco.corrente(), "mnuEsci");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    int schermate = 0;
    for (QWidget *finestra : QApplication::topLevelWidgets())
        schermate += int(finestra->findChildren<Schermata *>().size()) +
                     (qobject_cast<Schermata *>(finestra) ? 1 : 0);
    QCOMPARE(schermate, 1);
}

void TestGuscio::statoSuSegnale()
{
    Banco banco;
    QStringList righe;
    {
        const Diagnosi diagnosi(banco.ambiente, [&righe](const QString &riga) { righe << riga; });
        banco.apri("FormMenu", {0.0});
        std::raise(SIGUSR1);
        QTRY_COMPARE(righe.size(), 1);
        QCOMPARE(righe[0],
                 QStringLiteral("trilvano-stato schermata=FormMenu schermate=1 esatti=0 errati=0"));

        Schermata *esercizio = banco.apri("Form17", {0.0, 0.5});
        Rispondi(esercizio, "abc");
        std::raise(SIGUSR1);
        QTRY_COMPARE(righe.size(), 2);
        QCOMPARE(righe[1], QStringLiteral("trilvano-stato schermata=Form17 schermate=1 esatti=0 "
                                          "errati=1 etichettaEsatti=[0] etichettaErrati=[ 1]"));
    }
    // Once the seam is gone, the signal's former handling is back.
    struct sigaction adesso;
    QVERIFY(::sigaction(SIGUSR1, nullptr, &adesso) == 0);
    QVERIFY(adesso.sa_handler == SIG_DFL);
}

namespace {

// A class of `bambini` children in the bench's registro; on a screen other than "Chi sei?", the
// first of them plays.
void Classe(Banco &banco, const QString &schermata, int bambini)
{
    for (int i = 1; i <= bambini; ++i) {
        const QString errore =
            banco.archivio.registro.aggiungiBambino(QStringLiteral("Bambino %1").arg(i));
        if (!errore.isEmpty())
            QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
    }
    if (bambini == 0 || schermata == QLatin1String("FormBambini"))
        return;
    const Bambino primo = banco.archivio.registro.bambini().value(0);
    banco.stato().bambino = primo.id;
    banco.stato().nomeBambino = primo.nome;
    banco.stato().figuraBambino = primo.figura;
}

} // namespace

// Every screen of the program, and how many spaces follow "Informazioni" in its menu bar; -1 for
// the start screen, "Chi sei?" and the menu, which have neither menu bar nor counters. Then the
// children registered: "Chi sei?" with more than a page of them, the menu with one playing.
void TestGuscio::aperturaDiOgniSchermata_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<int>("spazi");
    QTest::addColumn<int>("bambini");
    QTest::newRow("FormAvvio") << "FormAvvio" << -1 << 0;
    QTest::newRow("FormBambini") << "FormBambini" << -1 << 45;
    QTest::newRow("FormMenu") << "FormMenu" << -1 << 0;
    QTest::newRow("FormMenu, a child playing") << "FormMenu" << -1 << 1;
    for (const VoceMenu &voce : VociMenu) {
        const QString nome = QString::fromLatin1(voce.schermata);
        int spazi = 10;
        if (nome == QLatin1String("Form7") || nome == QLatin1String("Form8"))
            spazi = 9;
        else if (nome == QLatin1String("Form27"))
            spazi = 11;
        QTest::newRow(voce.schermata) << nome << spazi << 0;
    }
}

// An exercise screen opens with both counters at zero, whatever the screen before left, and
// with the captions of its menu bar padded as they always were.
void TestGuscio::aperturaDiOgniSchermata()
{
    QFETCH(QString, schermata);
    QFETCH(int, spazi);
    QFETCH(int, bambini);
    Banco banco;
    Classe(banco, schermata, bambini);
    banco.stato().ContaEsatti = 7;
    banco.stato().ContaErrati = 4;
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    if (spazi < 0) {
        QVERIFY(!s->findChild<QLabel *>(QStringLiteral("EtichettaEsatti")));
        return;
    }
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral("0"));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral("0"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));

    const QList<QAction *> barra = s->menuBar()->actions();
    const auto voce = [&](const char *nome) {
        QAction *azione = Controllo<QAction>(s, QString::fromLatin1(nome));
        return azione && barra.contains(azione) ? azione->text() : QString();
    };
    QCOMPARE(voce("MenuAzzera"), QStringLiteral("Azzera conteggio        "));
    QCOMPARE(voce("MenuInformazioni"),
             QStringLiteral("Informazioni") + QString(spazi, QLatin1Char(' ')));
    QCOMPARE(voce("mnuEsci"), QStringLiteral("Esci"));
}

void TestGuscio::postiDiOgniSchermata_data()
{
    aperturaDiOgniSchermata_data();
}

// Every control of every screen lies inside the screen at 800 x 600, and on a larger screen
// grows with it, text and pictures too, the whole design centred where the screen is wider.
void TestGuscio::postiDiOgniSchermata()
{
    QFETCH(QString, schermata);
    QFETCH(int, bambini);
    Banco banco;
    Classe(banco, schermata, bambini);
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    // The screen fills the window, which fills the offscreen screen: 800 wide, scale 1.
    QCOMPARE(s->size(), s->screen()->geometry().size());
    QCOMPARE(s->width(), 800);

    struct Posto {
        QWidget *controllo;
        QRect rettangolo;
        int carattere;
        int icona;
    };
    const QList<QWidget *> controlli =
        s->area()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const auto posti = [&controlli] {
        std::vector<Posto> tutti;
        for (QWidget *c : controlli) {
            // Text and pictures where the control draws them.
            auto *bottone = qobject_cast<QAbstractButton *>(c);
            const bool testo = bottone || qobject_cast<QLabel *>(c) || qobject_cast<QLineEdit *>(c);
            tutti.push_back(
                {c, c->geometry(), testo ? c->font().pixelSize() : 0,
                 bottone && !bottone->icon().isNull() ? bottone->iconSize().width() : 0});
        }
        return tutti;
    };
    const auto barra = [s] {
        return s->menuWidget() ? s->menuWidget()->font().pixelSize() : 0;
    };

    s->resize(800, 600);
    QCOMPARE(s->area()->width(), 800);
    const std::vector<Posto> piccolo = posti();
    const int barraPiccola = barra();
    QVERIFY(controlli.size() > 1);
    for (const Posto &p : piccolo)
        QVERIFY2(s->area()->rect().contains(p.rettangolo),
                 qPrintable(QStringLiteral("%1 at 800 x 600 lies outside the screen")
                                .arg(p.controllo->objectName())));

    // Twice the size; then a wide screen, 1.8 times, the design centred on 1920.
    for (const auto &[schermo, scala, margine] :
         {std::tuple{QSize(1600, 1200), 2.0, 0}, std::tuple{QSize(1920, 1080), 1.8, 240}}) {
        s->resize(schermo);
        QCOMPARE(s->area()->width(), schermo.width());
        // Each edge and size is rounded once at either scale.
        const auto vicino = [](double atteso, int visto) {
            return std::abs(atteso - visto) <= 2;
        };
        const QRect colonna(margine, 0, schermo.width() - 2 * margine, s->area()->height());
        const std::vector<Posto> grande = posti();
        for (std::size_t i = 0; i < grande.size(); ++i) {
            const Posto &p = piccolo[i], &g = grande[i];
            const QString dove = QStringLiteral("%1 on %2 x %3")
                                     .arg(p.controllo->objectName())
                                     .arg(schermo.width())
                                     .arg(schermo.height());
            QVERIFY2(colonna.contains(g.rettangolo), qPrintable(dove + " lies outside the design"));
            // Without a menu bar the loudspeaker stands lower by the bar's height, which grows
            // with its text, not with the scale: its place is tst_voce_schermate's to check.
            const bool sottoLaBarra =
                !s->menuWidget() && p.controllo->objectName() == QLatin1String("BottoneVoce");
            QVERIFY2(vicino(margine + p.rettangolo.x() * scala, g.rettangolo.x()) &&
                         (sottoLaBarra || vicino(p.rettangolo.y() * scala, g.rettangolo.y())) &&
                         vicino(p.rettangolo.width() * scala, g.rettangolo.width()) &&
                         vicino(p.rettangolo.height() * scala, g.rettangolo.height()),
                     qPrintable(dove + " is not where the scale puts it"));
            QVERIFY2(vicino(p.carattere * scala, g.carattere),
                     qPrintable(dove + ": its text does not grow"));
            QVERIFY2(vicino(p.icona * scala, g.icona),
                     qPrintable(dove + ": its picture does not grow"));
        }
        QVERIFY2(vicino(barraPiccola * scala, barra()), "the menu bar's text does not grow");
    }
}

QTEST_MAIN(TestGuscio)
#include "tst_guscio.moc"
