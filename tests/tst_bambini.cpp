// "Chi sei?": the children of the class on the way from "Avvio" to the menu, each turn a
// session of its own, and the menu showing who plays.
#include "Banco.h"
#include "FiguraBambino.h"
#include "FormBambini.h"
#include "Tavolozza.h"

#include <QAccessible>
#include <QLabel>
#include <QScreen>

class TestBambini : public QObject {
    Q_OBJECT

private slots:
    void senzaBambiniAvvioApreIlMenu();
    void conBambiniAvvioApreChiSei();
    void sceltaDiUnBambino_data();
    void sceltaDiUnBambino();
    void cambiaBambinoNuovaSessione();
    void stessoBambinoNuovaSessione();
    void nomiDisegnati_data();
    void nomiDisegnati();
    void frecceNellaGriglia();
    void classeGrande_data();
    void classeGrande();
    void pagineColMouse();
    void pagineDaTastiera();
    void grigliaPerOgniClasse_data();
    void grigliaPerOgniClasse();
    void chiusuraChiedeUscita();
    void postiScalati();
    void nomiPerChiNonVede();
};

namespace {

// Registers the children in the bench's registro; returns the class as the registro keeps it.
QList<Bambino> Iscrivi(Banco &banco, const QStringList &nomi)
{
    for (const QString &nome : nomi) {
        const QString errore = banco.archivio.registro.aggiungiBambino(nome);
        if (!errore.isEmpty()) {
            QTest::qFail(qPrintable(nome + QStringLiteral(": ") + errore), __FILE__, __LINE__);
            return {};
        }
    }
    return banco.archivio.registro.bambini();
}

QStringList Numerati(int quanti)
{
    QStringList nomi;
    for (int i = 1; i <= quanti; ++i)
        nomi << QStringLiteral("Bambino %1").arg(i, 2, 10, QLatin1Char('0'));
    return nomi;
}

// The start screen as the program opens it, then its "Avvio": the screen it leads to.
Schermata *DaAvvio(Banco &banco)
{
    // The colours of the start screen and of the next one.
    banco.casuale.aggiungi({0.0, 0.0});
    Schermata *avvio = banco.apri(QStringLiteral("FormAvvio"));
    if (!avvio)
        return nullptr;
    QTest::mouseClick(Controllo<QAbstractButton>(avvio, QStringLiteral("Command1")),
                      Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return banco.corrente();
}

// A key pressed and let go on the screen's window, wherever the focus is, as a keyboard does.
void Tasto(Schermata *s, Qt::Key tasto)
{
    QTest::keyClick(s->window()->windowHandle(), tasto);
}

// The children's buttons on display, in the order of the grid.
QList<PulsanteBambino *> Mostrati(Schermata *s)
{
    QList<PulsanteBambino *> mostrati;
    for (auto *p : s->area()->findChildren<PulsanteBambino *>())
        if (p->isVisible())
            mostrati << p;
    return mostrati;
}

PulsanteBambino *Fuoco()
{
    return qobject_cast<PulsanteBambino *>(QApplication::focusWidget());
}

// The share of strongly coloured pixels in the middle of the picture's room on a child's
// button: the grey button and the black name have none, a colour picture many.
double Colorato(PulsanteBambino *pulsante)
{
    const QImage immagine = pulsante->grab().toImage();
    const QRect centro(immagine.width() / 4, immagine.height() / 6, immagine.width() / 2,
                       immagine.height() / 3);
    int colorati = 0;
    for (int y = centro.top(); y <= centro.bottom(); ++y)
        for (int x = centro.left(); x <= centro.right(); ++x)
            colorati += immagine.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
    return double(colorati) / (centro.width() * centro.height());
}

} // namespace

void TestBambini::senzaBambiniAvvioApreIlMenu()
{
    Banco banco;
    const QUuid sessione = banco.stato().sessione;
    Schermata *menu = DaAvvio(banco);
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("FormMenu"));
    // The menu as it always was, with the teacher's way in: no child, no way to "Chi sei?".
    QVERIFY(!menu->findChild<QWidget *>(QStringLiteral("EtichettaBambino")));
    QVERIFY(!menu->findChild<QWidget *>(QStringLiteral("CambiaBambino")));
    // The exercises, the two modes, "Insegnante", "Esci" and the loudspeaker.
    QCOMPARE(menu->area()->findChildren<QAbstractButton *>().size(),
             qsizetype(14 + 2 + 1 + 1 + 1));
    QVERIFY(banco.stato().bambino.isNull());
    // Without a class, one session for the whole run.
    QCOMPARE(banco.stato().sessione, sessione);
    QVERIFY(!sessione.isNull());
}

void TestBambini::conBambiniAvvioApreChiSei()
{
    Banco banco;
    const QList<Bambino> classe = Iscrivi(banco, {"Zeno", "Anna", "Marco"});
    QCOMPARE(classe.size(), qsizetype(3));
    Schermata *s = DaAvvio(banco);
    QVERIFY(s);
    QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
    QCOMPARE(Testo(s, "Titolo"), QStringLiteral("Chi sei?"));
    QCOMPARE(s->window()->windowTitle(), QStringLiteral("Chi sei?"));
    // The background as on the start screen: the palette's first colour for a draw of 0.
    QCOMPARE(s->sfondo(), Design::ColoreVB(TavolozzaSfondi(Tavolozza::A, 1)));

    // One button per child, in alphabetical order, named for a screen reader by the name alone,
    // each with the child's own picture.
    const QList<PulsanteBambino *> pulsanti = Mostrati(s);
    QCOMPARE(pulsanti.size(), qsizetype(3));
    QStringList nomi;
    for (PulsanteBambino *p : pulsanti) {
        nomi << p->accessibleName();
        const auto bambino = std::find_if(classe.begin(), classe.end(), [p](const Bambino &b) {
            return b.nome == p->accessibleName();
        });
        QVERIFY(bambino != classe.end());
        QCOMPARE(p->figura(), bambino->figura);
        QVERIFY(FigureBambini().contains(p->figura()));
        QVERIFY2(Colorato(p) > 0.05, qPrintable(p->accessibleName() + " shows no picture"));
    }
    QCOMPARE(nomi, QStringList({"Anna", "Marco", "Zeno"}));
    // Different children, different pictures on screen.
    QVERIFY(pulsanti[0]->grab().toImage() != pulsanti[1]->grab().toImage());

    // The keyboard is on the first child from the start. Its focus mark is a frame along the
    // edges: it leaves the picture and the name as they are without it.
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    QCOMPARE(QApplication::focusWidget(), pulsanti[0]);
    const QImage conFuoco = pulsanti[0]->grab().toImage();
    QTest::keyClick(pulsanti[0], Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pulsanti[1]);
    const QImage senza = pulsanti[0]->grab().toImage();
    QCOMPARE(conFuoco.size(), senza.size());
    int diversi = 0;
    // The mark's margin and band at this scale (3 and 3 design pixels), and a pixel of blur.
    const int bordo = 7;
    for (int y = 0; y < senza.height(); ++y) {
        for (int x = 0; x < senza.width(); ++x) {
            if (conFuoco.pixel(x, y) == senza.pixel(x, y))
                continue;
            ++diversi;
            const bool sulBordo =
                x < bordo || y < bordo || x >= senza.width() - bordo || y >= senza.height() - bordo;
            QVERIFY2(sulBordo,
                     qPrintable(QStringLiteral("the focus mark reaches %1,%2").arg(x).arg(y)));
        }
    }
    QVERIFY2(diversi > 0, "no focus mark");
}

void TestBambini::sceltaDiUnBambino_data()
{
    QTest::addColumn<QString>("modo");
    QTest::newRow("a click") << "clic";
    QTest::newRow("a tap near the corner") << "tocco";
    QTest::newRow("arrow and Enter") << "invio";
    QTest::newRow("Tab and Space") << "spazio";
}

// However a child is chosen, the turn is theirs: the state names them, a new session starts
// and the menu shows them.
void TestBambini::sceltaDiUnBambino()
{
    QFETCH(QString, modo);
    Banco banco;
    const QList<Bambino> classe = Iscrivi(banco, {"Anna", "Bruno", "Carla"});
    const auto bruno = std::find_if(classe.begin(), classe.end(),
                                    [](const Bambino &b) { return b.nome == "Bruno"; });
    QVERIFY(bruno != classe.end());
    const QUuid prima = banco.stato().sessione;
    Schermata *s = DaAvvio(banco);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    auto *pulsante = Controllo<PulsanteBambino>(s, "Bambino(1)");
    QCOMPARE(pulsante->accessibleName(), QStringLiteral("Bruno"));

    banco.casuale.aggiungi({0.0}); // the menu's colour
    if (modo == "clic") {
        QTest::mouseClick(pulsante, Qt::LeftButton);
    } else if (modo == "tocco") {
        QTest::mousePress(pulsante, Qt::LeftButton, {}, pulsante->rect().topLeft() + QPoint(3, 3));
        QTest::mouseRelease(pulsante, Qt::LeftButton, {},
                            pulsante->rect().topLeft() + QPoint(3, 3));
    } else if (modo == "invio") {
        Tasto(s, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), pulsante);
        QCOMPARE(banco.corrente(), s);
        Tasto(s, Qt::Key_Return);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pulsante);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }

    Schermata *menu = banco.corrente();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.stato().bambino, bruno->id);
    QCOMPARE(banco.stato().nomeBambino, QStringLiteral("Bruno"));
    QCOMPARE(banco.stato().figuraBambino, bruno->figura);
    QVERIFY(!banco.stato().sessione.isNull());
    QVERIFY(banco.stato().sessione != prima);

    // The menu shows who plays, where no button of the menu stands, and the way back.
    auto *chi = Controllo<EtichettaBambino>(menu, "EtichettaBambino");
    QCOMPARE(chi->text(), QStringLiteral("Bruno"));
    QCOMPARE(chi->accessibleName(), QStringLiteral("Sta giocando Bruno"));
    auto *cambia = Controllo<QAbstractButton>(menu, "CambiaBambino");
    QVERIFY(cambia->isVisible() && cambia->isEnabled());
    for (QWidget *altro : menu->area()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (altro == chi || altro == cambia)
            continue;
        QVERIFY2(!altro->geometry().intersects(chi->geometry()) &&
                     !altro->geometry().intersects(cambia->geometry()),
                 qPrintable(altro->objectName() + " is covered"));
    }
    // Every button of the menu is where it always was.
    for (const VoceMenu &voce : VociMenu)
        QCOMPARE(Controllo<QWidget>(menu, voce.pulsante)->geometry(),
                 QRect(voce.sinistra / 15, voce.alto / 15, 147, 45));
    QCOMPARE(Controllo<QWidget>(menu, "Command1")->geometry(), QRect(328, 392, 307, 45));
}

void TestBambini::cambiaBambinoNuovaSessione()
{
    Banco banco;
    const QList<Bambino> classe = Iscrivi(banco, {"Anna", "Bruno"});
    Schermata *s = DaAvvio(banco);
    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "Bambino(0)"), Qt::LeftButton);
    Schermata *menu = banco.corrente();
    QCOMPARE(banco.stato().nomeBambino, QStringLiteral("Anna"));
    const QUuid primaSessione = banco.stato().sessione;

    // Back to "Chi sei?": Anna's turn is over.
    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QWidget>(menu, "CambiaBambino"), Qt::LeftButton);
    s = banco.corrente();
    QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
    QVERIFY(banco.stato().bambino.isNull());
    QVERIFY(banco.stato().nomeBambino.isEmpty());
    QCOMPARE(Mostrati(s).size(), qsizetype(2));

    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "Bambino(1)"), Qt::LeftButton);
    menu = banco.corrente();
    QCOMPARE(menu->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.stato().nomeBambino, QStringLiteral("Bruno"));
    QCOMPARE(banco.stato().bambino, classe[1].nome == "Bruno" ? classe[1].id : classe[0].id);
    QVERIFY(banco.stato().sessione != primaSessione);
    QCOMPARE(Controllo<EtichettaBambino>(menu, "EtichettaBambino")->text(),
             QStringLiteral("Bruno"));

    // What Bruno answers now is his, in his session.
    banco.casuale.aggiungi({0.0, 0.5});
    QTest::mouseClick(Controllo<QWidget>(menu, "Command14"), Qt::LeftButton);
    Schermata *esercizio = banco.corrente();
    QCOMPARE(esercizio->objectName(), QStringLiteral("Form17"));
    Rispondi(esercizio, "7");
    banco.archivio.registro.svuota();
    QList<QStringList> tenute;
    QCOMPARE(banco.archivio.registro.perOgniRisposta(
                 [&tenute](const QStringList &riga) { tenute << riga; }),
             QString());
    QCOMPARE(tenute.size(), qsizetype(1));
    QCOMPARE(tenute[0][1], QStringLiteral("Bruno"));
    QCOMPARE(QUuid::fromString(tenute[0][2]), banco.stato().sessione);
}

// The same child chosen again after going back is a turn of their own.
void TestBambini::stessoBambinoNuovaSessione()
{
    Banco banco;
    Iscrivi(banco, {"Anna"});
    QList<QUuid> sessioni;
    Schermata *s = DaAvvio(banco);
    for (int giro = 0; giro < 3; ++giro) {
        QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
        banco.casuale.aggiungi({0.0, 0.0});
        QTest::mouseClick(Controllo<QWidget>(s, "Bambino(0)"), Qt::LeftButton);
        QCOMPARE(banco.stato().nomeBambino, QStringLiteral("Anna"));
        QVERIFY(!sessioni.contains(banco.stato().sessione));
        sessioni << banco.stato().sessione;
        QTest::mouseClick(Controllo<QWidget>(banco.corrente(), "CambiaBambino"), Qt::LeftButton);
        s = banco.corrente();
    }
    banco.casuale.valori.clear();
}

void TestBambini::nomiDisegnati_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("classe");
    const QList<std::pair<const char *, QString>> nomi = {
        {"accents", QStringLiteral("Nicolò")},
        {"apostrophe", QStringLiteral("D'Amico")},
        {"ampersand, not a shortcut", QStringLiteral("Anna & Luca")},
        {"40 characters in words", QStringLiteral("Maria Vittoria Benedetta Ludovica Bian")},
        {"40 characters in one word", QString(40, QLatin1Char('M'))},
        {"emoji", QStringLiteral("Luna \U0001F319\U0001F31F")},
        {"decomposed accent", QStringLiteral("Zoe\u0308")},
        {"right to left", QStringLiteral("مريم")},
        {"Chinese", QStringLiteral("小明")},
        {"one letter", QStringLiteral("A")},
    };
    for (const auto &[riga, nome] : nomi) {
        QTest::newRow(qPrintable(QStringLiteral("%1, alone").arg(riga))) << nome << 1;
        QTest::newRow(qPrintable(QStringLiteral("%1, in a class of 40").arg(riga))) << nome << 40;
    }
}

// Any name the registro takes is drawn, on the smallest button too, and is the name a screen
// reader says, as the registro keeps it; it is shown in the menu once chosen.
void TestBambini::nomiDisegnati()
{
    QFETCH(QString, nome);
    QFETCH(int, classe);
    Banco banco;
    QList<Bambino> tutti = Iscrivi(banco, QStringList{nome} + Numerati(classe - 1));
    QCOMPARE(tutti.size(), qsizetype(classe));
    const auto tenuto = std::find_if(tutti.begin(), tutti.end(), [&nome](const Bambino &b) {
        return b.nome == NomeBambino(nome).value_or(QString());
    });
    QVERIFY(tenuto != tutti.end());

    Schermata *s = DaAvvio(banco);
    QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
    PulsanteBambino *pulsante = nullptr;
    for (PulsanteBambino *p : Mostrati(s))
        if (p->accessibleName() == tenuto->nome)
            pulsante = p;
    QVERIFY2(pulsante, "no button named after the child");
    QCOMPARE(pulsante->nome(), tenuto->nome);
    QVERIFY(QTest::qWaitForWindowExposed(s->window()));
    QVERIFY(Colorato(pulsante) > 0.05);
    // A name with "&" makes no keyboard shortcut of it.
    QVERIFY(pulsante->shortcut().isEmpty());

    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(pulsante, Qt::LeftButton);
    Schermata *menu = banco.corrente();
    QCOMPARE(menu->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.stato().nomeBambino, tenuto->nome);
    auto *chi = Controllo<EtichettaBambino>(menu, "EtichettaBambino");
    QCOMPARE(chi->text(), tenuto->nome);
    QVERIFY(!chi->grab().toImage().isNull());
}

// The arrows move as the buttons stand: along a row, and up and down a column; a shorter last
// row is reached from above.
void TestBambini::frecceNellaGriglia()
{
    Banco banco;
    Iscrivi(banco, Numerati(7));
    Schermata *s = DaAvvio(banco);
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    const QList<PulsanteBambino *> p = Mostrati(s);
    QCOMPARE(p.size(), qsizetype(7));
    // The columns, as placed on screen.
    int colonne = 0;
    while (colonne < p.size() && p[colonne]->y() == p[0]->y())
        ++colonne;
    QVERIFY(colonne > 1 && colonne < 7);
    QCOMPARE(Fuoco(), p[0]);
    Tasto(s, Qt::Key_Left);
    QCOMPARE(Fuoco(), p[0]);
    Tasto(s, Qt::Key_Right);
    QCOMPARE(Fuoco(), p[1]);
    Tasto(s, Qt::Key_Down);
    QCOMPARE(Fuoco(), p[1 + colonne]);
    QCOMPARE(Fuoco()->x(), p[1]->x());
    Tasto(s, Qt::Key_Up);
    QCOMPARE(Fuoco(), p[1]);
    Tasto(s, Qt::Key_Up);
    QCOMPARE(Fuoco(), p[1]);
    Tasto(s, Qt::Key_End);
    QCOMPARE(Fuoco(), p[6]);
    Tasto(s, Qt::Key_Right);
    QCOMPARE(Fuoco(), p[6]);
    Tasto(s, Qt::Key_Home);
    QCOMPARE(Fuoco(), p[0]);
    // Down from the end of the row above a shorter last row: the last child.
    const int ultimaRiga = 6 / colonne * colonne;
    QVERIFY2(7 - ultimaRiga < colonne, "seven children should leave the last row short");
    for (int i = 0; i < ultimaRiga - 1; ++i)
        Tasto(s, Qt::Key_Right);
    QCOMPARE(Fuoco(), p[ultimaRiga - 1]);
    Tasto(s, Qt::Key_Down);
    QCOMPARE(Fuoco(), p[6]);
    // Nothing was chosen by moving.
    QCOMPARE(banco.corrente(), s);
}

void TestBambini::classeGrande_data()
{
    QTest::addColumn<int>("quanti");
    QTest::newRow("25, a usual class") << 25;
    QTest::newRow("40, a large class") << 40;
    QTest::newRow("41, one more than a page") << 41;
    QTest::newRow("as many as there are pictures") << int(FigureBambini().size());
}

// Every child of a large class can be reached and chosen: by Right from the first to the last
// across the pages, and every button shown lies inside the screen, apart from the others, large
// enough for a finger.
void TestBambini::classeGrande()
{
    QFETCH(int, quanti);
    Banco banco;
    const QList<Bambino> classe = Iscrivi(banco, Numerati(quanti));
    QCOMPARE(classe.size(), qsizetype(quanti));
    Schermata *s = DaAvvio(banco);
    QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    auto *chiSei = qobject_cast<FormBambini *>(s);
    QVERIFY(chiSei);

    QStringList raggiunti;
    QSet<int> pagine;
    for (int i = 0; i < quanti; ++i) {
        PulsanteBambino *fuoco = Fuoco();
        QVERIFY2(fuoco, qPrintable(QStringLiteral("no child has the keyboard at step %1").arg(i)));
        QVERIFY(fuoco->isVisible());
        raggiunti << fuoco->accessibleName();
        pagine << chiSei->pagina();

        const QList<PulsanteBambino *> mostrati = Mostrati(s);
        QVERIFY(mostrati.size() <= 40);
        for (PulsanteBambino *p : mostrati) {
            QVERIFY(s->area()->rect().contains(p->geometry()));
            // 80 pixels at 800 x 600: a fingertip, with room for a picture and a name.
            QVERIFY2(p->width() >= 80 && p->height() >= 80,
                     qPrintable(QStringLiteral("%1 x %2").arg(p->width()).arg(p->height())));
            for (PulsanteBambino *altro : mostrati)
                QVERIFY(altro == p || !altro->geometry().intersects(p->geometry()));
        }
        Tasto(s, Qt::Key_Right);
    }
    QCOMPARE(raggiunti, Numerati(quanti));
    QCOMPARE(Fuoco()->accessibleName(), Numerati(quanti).back());
    const bool piuPagine = quanti > 40;
    QCOMPARE(pagine.size(), piuPagine ? chiSei->pagine() : 1);
    QCOMPARE(s->findChild<QWidget *>("PaginaSuccessiva") != nullptr, piuPagine);

    // Back to the first page, and the last child chosen from the keyboard.
    Tasto(s, Qt::Key_Home);
    QCOMPARE(chiSei->pagina(), 0);
    Tasto(s, Qt::Key_End);
    banco.casuale.aggiungi({0.0});
    Tasto(s, Qt::Key_Return);
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.stato().nomeBambino, Numerati(quanti).back());
}

// The page buttons turn the pages, round at either end, and a child on a later page is chosen
// by a click.
void TestBambini::pagineColMouse()
{
    Banco banco;
    Iscrivi(banco, Numerati(50));
    Schermata *s = DaAvvio(banco);
    auto *chiSei = qobject_cast<FormBambini *>(s);
    QVERIFY(chiSei);
    QCOMPARE(chiSei->pagine(), 2);
    QCOMPARE(Testo(s, "EtichettaPagina"), QStringLiteral("pagina 1 di 2"));
    auto *avanti = Controllo<QAbstractButton>(s, "PaginaSuccessiva");
    auto *indietro = Controllo<QAbstractButton>(s, "PaginaPrecedente");
    QCOMPARE(avanti->accessibleName(), QStringLiteral("pagina successiva"));
    QCOMPARE(indietro->accessibleName(), QStringLiteral("pagina precedente"));
    QCOMPARE(Mostrati(s).size(), qsizetype(40));
    // The page row lies below the buttons.
    for (PulsanteBambino *p : Mostrati(s))
        QVERIFY(p->geometry().bottom() < avanti->geometry().top());

    QTest::mouseClick(avanti, Qt::LeftButton);
    QCOMPARE(chiSei->pagina(), 1);
    QCOMPARE(Testo(s, "EtichettaPagina"), QStringLiteral("pagina 2 di 2"));
    QCOMPARE(Mostrati(s).size(), qsizetype(10));
    QCOMPARE(Mostrati(s).front()->accessibleName(), QStringLiteral("Bambino 41"));
    QTest::mouseClick(avanti, Qt::LeftButton);
    QCOMPARE(chiSei->pagina(), 0);
    QTest::mouseClick(indietro, Qt::LeftButton);
    QCOMPARE(chiSei->pagina(), 1);

    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Mostrati(s).back(), Qt::LeftButton);
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.stato().nomeBambino, QStringLiteral("Bambino 50"));
}

// Tab goes round the children of the page in reading order, then the two page buttons; Enter on
// "avanti" turns the page with the keyboard on its first child, and Page Up turns it back.
void TestBambini::pagineDaTastiera()
{
    Banco banco;
    Iscrivi(banco, Numerati(45));
    Schermata *s = DaAvvio(banco);
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    auto *chiSei = qobject_cast<FormBambini *>(s);
    QVERIFY(chiSei);
    QStringList visti;
    for (int i = 0; i < 43; ++i) {
        visti << QApplication::focusWidget()->accessibleName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList attesi = Numerati(40);
    attesi << "pagina precedente"
           << "pagina successiva"
           << "Bambino 01";
    QCOMPARE(visti, attesi);

    // Now on the second child: back twice, round to the last page button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("pagina successiva"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(chiSei->pagina(), 1);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Bambino 41"));
    Tasto(s, Qt::Key_PageUp);
    QCOMPARE(chiSei->pagina(), 0);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Bambino 01"));
    Tasto(s, Qt::Key_PageDown);
    QCOMPARE(chiSei->pagina(), 1);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Bambino 41"));
    // From the bottom row of the first page, Down goes on to the same column of the next.
    Tasto(s, Qt::Key_Home);
    for (int i = 0; i < 4; ++i)
        Tasto(s, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Bambino 33"));
    Tasto(s, Qt::Key_Down);
    QCOMPARE(chiSei->pagina(), 1);
    QCOMPARE(QApplication::focusWidget()->accessibleName(), QStringLiteral("Bambino 41"));
    QCOMPARE(banco.corrente(), s);
}

void TestBambini::grigliaPerOgniClasse_data()
{
    QTest::addColumn<int>("quanti");
    for (int quanti :
         {1, 2, 3, 4, 5, 6, 7, 9, 12, 16, 20, 24, 25, 30, 33, 36, 39, 40, 41, 64, 70, 200, 1000})
        QTest::newRow(qPrintable(QString::number(quanti))) << quanti;
}

// For any size of class, the places of a page lie inside the design, below the title, apart
// from each other and above the page row, and are never smaller than a fingertip.
void TestBambini::grigliaPerOgniClasse()
{
    QFETCH(int, quanti);
    const GrigliaBambini g = CalcolaGriglia(quanti);
    QCOMPARE(g.pagine, quanti > 40);
    QCOMPARE(g.perPagina, std::min(quanti, 40));
    QVERIFY(g.colonne * g.righe >= g.perPagina);
    QVERIFY(g.colonne * (g.righe - 1) < g.perPagina);
    // On a screen wider than tall, never more rows than columns.
    QVERIFY2(g.righe <= g.colonne,
             qPrintable(QStringLiteral("%1 x %2").arg(g.colonne).arg(g.righe)));
    // The full first row in the middle of the screen.
    QVERIFY(g.colonne <= g.perPagina);
    QVERIFY(qAbs(g.posto(0).left() - (12000 - g.posto(g.colonne - 1).right() - 1)) <= 1);
    const QRect design(0, 1200, 12000, (g.pagine ? 8160 : 9000) - 1200);
    for (int i = 0; i < g.perPagina; ++i) {
        const QRect posto = g.posto(i);
        QVERIFY2(design.contains(posto), qPrintable(QStringLiteral("place %1").arg(i)));
        QVERIFY(posto.width() >= 1200 && posto.height() >= 1200);
        for (int j = 0; j < i; ++j)
            QVERIFY(!g.posto(j).intersects(posto));
    }
    QVERIFY(g.punti >= 10 && g.punti <= 20);
}

void TestBambini::chiusuraChiedeUscita()
{
    Banco banco;
    Iscrivi(banco, {"Anna"});
    Schermata *s = DaAvvio(banco);
    QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
    banco.dialoghi.risposte = {false};
    QVERIFY(!s->close());
    QTRY_COMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QCOMPARE(banco.dialoghi.visti[0].testo, QStringLiteral("Vuoi uscire dal programma?"));
    QCOMPARE(banco.corrente(), s);
    QCOMPARE(banco.uscite, 0);

    banco.dialoghi.risposte = {true};
    QVERIFY(!s->close());
    QTRY_COMPARE(banco.uscite, 1);
}

// On a larger screen "Chi sei?" and the menu's child grow with the design, centred where the
// screen is wider, and the names with them.
void TestBambini::postiScalati()
{
    Banco banco;
    Iscrivi(banco, Numerati(25));
    Schermata *s = DaAvvio(banco);
    QCOMPARE(s->size(), s->screen()->geometry().size());
    s->resize(800, 600);
    auto *primo = Controllo<PulsanteBambino>(s, "Bambino(0)");
    const QRect piccolo = primo->geometry();
    const int carattere = primo->font().pixelSize();
    s->resize(1920, 1080);
    const QRect grande = primo->geometry();
    QVERIFY(qAbs(grande.x() - (240 + piccolo.x() * 1.8)) <= 2);
    QVERIFY(qAbs(grande.width() - piccolo.width() * 1.8) <= 2);
    QVERIFY(qAbs(grande.height() - piccolo.height() * 1.8) <= 2);
    QVERIFY(qAbs(primo->font().pixelSize() - carattere * 1.8) <= 2);
}

namespace {

// Every button and label below `oggetto` in the accessibility tree, as "role:name".
void Leggi(QAccessibleInterface *oggetto, QStringList &letti)
{
    if (!oggetto)
        return;
    const QAccessible::Role ruolo = oggetto->role();
    if (ruolo == QAccessible::PushButton || ruolo == QAccessible::StaticText)
        letti << (ruolo == QAccessible::PushButton ? QStringLiteral("pulsante:")
                                                   : QStringLiteral("etichetta:")) +
                     oggetto->text(QAccessible::Name);
    for (int i = 0; i < oggetto->childCount(); ++i)
        Leggi(oggetto->child(i), letti);
}

} // namespace

// What a screen reader finds: the screen named by its question, every child's button by the
// name alone, the page buttons and the page in words; in the menu, who plays and the way back.
void TestBambini::nomiPerChiNonVede()
{
    Banco banco;
    Iscrivi(banco, QStringList{"Nicolò", "D'Amico"} + Numerati(40));
    Schermata *s = DaAvvio(banco);
    QVERIFY(QTest::qWaitForWindowExposed(s->window()));
    QAccessibleInterface *schermata = QAccessible::queryAccessibleInterface(s);
    QCOMPARE(schermata->text(QAccessible::Name), QStringLiteral("Chi sei?"));
    QStringList letti;
    Leggi(schermata, letti);
    QVERIFY(letti.contains("etichetta:Chi sei?"));
    // The children in alphabetical order, as on screen.
    const QStringList pulsanti = letti.filter(QRegularExpression("^pulsante:"));
    QCOMPARE(pulsanti.mid(0, 3),
             QStringList({"pulsante:Bambino 01", "pulsante:Bambino 02", "pulsante:Bambino 03"}));
    QVERIFY(letti.contains("pulsante:D'Amico"));
    QVERIFY(letti.contains("pulsante:Nicolò"));
    QVERIFY(letti.contains("pulsante:pagina precedente"));
    QVERIFY(letti.contains("pulsante:pagina successiva"));
    QVERIFY(letti.contains("etichetta:pagina 1 di 2"));
    for (const QString &nome : letti)
        QVERIFY2(nome.section(':', 1) == nome.section(':', 1).simplified() &&
                     !nome.section(':', 1).isEmpty(),
                 qPrintable(nome));

    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "Bambino(0)"), Qt::LeftButton);
    Schermata *menu = banco.corrente();
    QVERIFY(QTest::qWaitForWindowExposed(menu->window()));
    letti.clear();
    Leggi(QAccessible::queryAccessibleInterface(menu), letti);
    QVERIFY2(letti.contains("etichetta:Sta giocando Bambino 01"), qPrintable(letti.join(", ")));
    QVERIFY(letti.contains("pulsante:Cambia bambino"));
}

QTEST_MAIN(TestBambini)
#include "tst_bambini.moc"
