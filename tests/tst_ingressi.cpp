// What a child's hands send: held keys, clicks near labels, the focus after boxes and menus,
// and the screens drawn so that the focus and the options can be seen at every scale.
#include "Banco.h"
#include "Controlli.h"
#include "FormMenu.h"
#include "Ingressi.h"
#include "Stile.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleHints>
#include <QStyleOption>
#include <QTimer>
#include <memory>

class TestIngressi : public QObject {
    Q_OBJECT

private slots:
    void tastoTenuto_data();
    void tastoTenuto();
    void ogniControlloSiPuoCliccare_data();
    void ogniControlloSiPuoCliccare();
    void fuocoSiVede_data();
    void fuocoSiVede();
    void pannelliComeLoStile_data();
    void pannelliComeLoStile();
    void barraDeiMenuConIColoriDelSistema();
    void menuChiusoRidaIlFuocoAllaRisposta();
    void boxAGrandeSchermo();
    void abacoDaTastiera();
    void torreDaTastiera_data();
    void torreDaTastiera();
    void segniDaTastiera_data();
    void segniDaTastiera();
    void abacoColDito();
    void nomiPerChiNonVede_data();
    void nomiPerChiNonVede();
    void tabInOrdine_data();
    void tabInOrdine();
    void ogniControlloColDito_data();
    void ogniControlloColDito();
    void boxColDito_data();
    void boxColDito();
    void tocchiVeloci_data();
    void tocchiVeloci();
};

namespace {

// A key pressed and let go on the screen's window, wherever the focus is, as a keyboard does.
void Tasto(Schermata *s, Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QTest::keyClick(s->window()->windowHandle(), tasto, modificatori);
}

int Palline(Schermata *s)
{
    int visibili = 0;
    for (int k = 0; k < 9; ++k)
        visibili += Visibile(s, QStringLiteral("pal_u(%1)").arg(k)) ? 1 : 0;
    return visibili;
}

// Watches the message box that a call is about to run: `guarda` sees it once it has been laid
// out again, as it is a moment after it appears, and answers it. A box that comes later than
// the limit, or is still open then, is closed at once, so that the test ends and fails rather
// than waiting for a hand that never comes.
class GuardiaBox final : public QObject {
public:
    explicit GuardiaBox(std::function<void(QMessageBox *)> guarda, int limite = 3000)
        : guarda_(std::move(guarda)), limite_(limite)
    {
        orologio_.start();
        connect(&controllo_, &QTimer::timeout, this, &GuardiaBox::controlla);
        controllo_.start(50);
    }

    // Why the box had to be closed, or nothing when all went well.
    QString problema() const
    {
        if (!chiusa_.isEmpty())
            return chiusa_;
        return vista_ ? QString() : QStringLiteral("no message box appeared");
    }

private:
    void controlla()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (orologio_.elapsed() > limite_) {
            chiusa_ = QStringLiteral("the message box was closed by the test's safety after %1 ms: "
                                     "it came late or stayed open")
                          .arg(orologio_.elapsed());
            box->reject();
            return;
        }
        if (!apparsa_.isValid())
            apparsa_.start();
        else if (!vista_ && apparsa_.elapsed() >= 200) {
            vista_ = true;
            guarda_(box);
        }
    }

    std::function<void(QMessageBox *)> guarda_;
    const int limite_;
    QTimer controllo_;
    QElapsedTimer orologio_;
    QElapsedTimer apparsa_;
    bool vista_ = false;
    QString chiusa_;
};

} // namespace

// A sequence of key events: P or R (press, release), the timestamp, and "r" when Qt marked the
// event as a repeat. `passano` says, for each, whether it reaches the program.
void TestIngressi::tastoTenuto_data()
{
    QTest::addColumn<QString>("eventi");
    QTest::addColumn<QString>("passano");
    QTest::newRow("a tap") << "P10 R90"
                           << "TT";
    QTest::newRow("two taps") << "P10 R90 P200 R260"
                              << "TTTT";
    QTest::newRow("held, every repeat marked (Wayland, idle X)")
        << "P10 R670r P670r R710r P710r R900"
        << "TFFFFT";
    QTest::newRow("held, no repeat marked (X under load)")
        << "P10 R670 P670 R710 P710 R750 P750 R900"
        << "TTFFFFFF";
    QTest::newRow("held, repeats marked now and then")
        << "P10 R670r P670r R710 P710 R750r P750r R900"
        << "TFFTFFFF";
    QTest::newRow("held, then pressed again") << "P10 R670 P670 R900 P1200 R1260"
                                              << "TTFFTT";
    QTest::newRow("a release whose press went elsewhere") << "R5 P40 R90"
                                                          << "TTT";
    // With a screen reader listening, Qt hands each key to it and delivers a copy afterwards,
    // without the timestamp.
    QTest::newRow("two taps, passed on by a screen reader") << "P0 R0 P0 R0"
                                                            << "TTTT";
}

void TestIngressi::tastoTenuto()
{
    QFETCH(QString, eventi);
    QFETCH(QString, passano);
    TastoTenuto tasto;
    QString visti;
    for (const QString &evento : eventi.split(QLatin1Char(' '))) {
        const bool ripetuto = evento.endsWith(QLatin1Char('r'));
        const quint64 istante = evento.mid(1, evento.size() - 1 - (ripetuto ? 1 : 0)).toULongLong();
        visti += tasto.passa(evento.startsWith(QLatin1Char('P')), istante, ripetuto)
                     ? QLatin1Char('T')
                     : QLatin1Char('F');
    }
    QCOMPARE(visti, passano);
}

void TestIngressi::ogniControlloSiPuoCliccare_data()
{
    OgniSchermata();
}

// Every enabled button and text box takes a click anywhere on it: at its centre and near its
// four corners nothing else, a label least of all, is found in its place.
void TestIngressi::ogniControlloSiPuoCliccare()
{
    QFETCH(QString, schermata);
    Banco banco;
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    // "avanti" after a right answer, where it can be clicked.
    if (auto *avanti = s->findChild<QWidget *>(QStringLiteral("BottoneAvanti"))) {
        avanti->show();
        avanti->setEnabled(true);
    }
    int provati = 0;
    for (QWidget *controllo : s->area()->findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(controllo) && !qobject_cast<QLineEdit *>(controllo))
            continue;
        if (!controllo->isVisible() || !controllo->isEnabled() ||
            controllo->objectName().startsWith(QLatin1String("ComandoIcona")))
            continue;
        // Two pixels in from the edges: the design lets two option buttons share one row.
        const QRect r = QRect(controllo->mapTo(s->area(), QPoint(0, 0)), controllo->size())
                            .adjusted(2, 2, -2, -2);
        for (const QPoint &punto :
             {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QWidget *trovato = s->area()->childAt(punto);
            QVERIFY2(trovato == controllo || controllo->isAncestorOf(trovato),
                     qPrintable(QStringLiteral("%1 at %2,%3 is covered by %4")
                                    .arg(controllo->objectName())
                                    .arg(punto.x())
                                    .arg(punto.y())
                                    .arg(trovato ? trovato->objectName() : QStringLiteral("-"))));
        }
        ++provati;
    }
    QVERIFY(provati > 0);
}

void TestIngressi::fuocoSiVede_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::newRow("push button") << "pulsante";
    QTest::newRow("text box") << "casella";
    QTest::newRow("option button") << "opzione";
}

// The control with the keyboard focus looks different from the same control without it,
// even when the focus came from the program and not from the Tab key.
void TestIngressi::fuocoSiVede()
{
    QFETCH(QString, tipo);
    QWidget finestra;
    finestra.resize(400, 300);
    QWidget *controllo = nullptr;
    if (tipo == QLatin1String("pulsante"))
        controllo = CreaPulsante(&finestra, QStringLiteral("p"), QStringLiteral("avanti"),
                                 QRect(300, 300, 1935, 975), Design::Famiglia::Arial, 14.25);
    else if (tipo == QLatin1String("casella"))
        controllo = new CasellaTesto(&finestra);
    else
        controllo = new OpzioneACapo(QStringLiteral("prosegue automaticamente"), &finestra);
    controllo->setGeometry(10, 10, 180, 80);
    auto *altro = new QLineEdit(&finestra);
    altro->setGeometry(10, 200, 100, 30);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));

    altro->setFocus();
    QTRY_VERIFY(!controllo->hasFocus());
    const QImage senza = controllo->grab().toImage();
    controllo->setFocus();
    QTRY_VERIFY(controllo->hasFocus());
    const QImage con = controllo->grab().toImage();
    QVERIFY(senza != con);
}

// Buttons and text boxes take their colours from their own palette and the system's window
// colour, never from the screen's: the program's style draws their panels as the style beneath
// draws them with the system's window colour, whatever the screen's colour, the first time, to
// keep them and from what it kept; and their own colours show.
void TestIngressi::pannelliComeLoStile_data()
{
    QTest::addColumn<int>("elemento");
    QTest::addColumn<int>("stato");
    const int acceso = QStyle::State_Enabled;
    QTest::newRow("button") << int(QStyle::PE_PanelButtonCommand)
                            << (acceso | QStyle::State_Raised);
    QTest::newRow("button down") << int(QStyle::PE_PanelButtonCommand)
                                 << (acceso | QStyle::State_Sunken);
    QTest::newRow("button off") << int(QStyle::PE_PanelButtonCommand) << int(QStyle::State_Raised);
    QTest::newRow("text box") << int(QStyle::PE_PanelLineEdit) << (acceso | QStyle::State_Sunken);
    QTest::newRow("text box with focus")
        << int(QStyle::PE_PanelLineEdit)
        << (acceso | QStyle::State_Sunken | QStyle::State_HasFocus);
}

void TestIngressi::pannelliComeLoStile()
{
    QFETCH(int, elemento);
    QFETCH(int, stato);
    const std::unique_ptr<QStyle> sotto(QStyleFactory::create(QStringLiteral("Fusion")));
    StileTrilvano stile(QStringLiteral("Fusion"));
    const auto disegna = [&](const QStyle &con, const QColor &colore, const QColor &sfondo) {
        // Style options have no virtual destructor: each kind lives on the stack.
        QStyleOptionButton bottone;
        QStyleOptionFrame cornice;
        cornice.lineWidth = 1;
        QStyleOption *opzione = elemento == QStyle::PE_PanelLineEdit
                                    ? static_cast<QStyleOption *>(&cornice)
                                    : static_cast<QStyleOption *>(&bottone);
        opzione->rect = QRect(10, 7, 200, 110);
        opzione->state = QStyle::State(stato);
        for (auto ruolo : {QPalette::Button, QPalette::Base, QPalette::Highlight})
            opzione->palette.setColor(ruolo, colore);
        opzione->palette.setColor(QPalette::Window, sfondo);
        QImage immagine(240, 140, QImage::Format_ARGB32_Premultiplied);
        immagine.fill(QColor(40, 90, 30));
        QPainter pittore(&immagine);
        pittore.translate(3, 2); // a control inside its window
        con.drawPrimitive(QStyle::PrimitiveElement(elemento), opzione, &pittore);
        return immagine;
    };
    // The largest difference of one colour channel: the panel kept and then laid down may be
    // rounded once more at its antialiased edges.
    const auto scarto = [](const QImage &a, const QImage &b) {
        int massimo = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                massimo =
                    std::max({massimo, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            }
        return massimo;
    };
    const QColor sistema = QGuiApplication::palette().color(QPalette::Window);
    QImage prima;
    for (const QColor colore : {QColor(230, 200, 120), QColor(90, 120, 230)}) {
        const QImage atteso = disegna(*sotto, colore, sistema);
        if (!prima.isNull())
            QVERIFY(scarto(atteso, prima) > 20); // the control's colours show in the panel
        prima = atteso;
        for (const QColor schermo : {QColor(255, 128, 0), QColor(0, 192, 0), sistema}) {
            for (const char *volta :
                 {"drawn the first time", "drawn to be kept", "drawn from what was kept"})
                QVERIFY2(scarto(disegna(stile, colore, schermo), atteso) <= 2, volta);
        }
    }
}

void TestIngressi::barraDeiMenuConIColoriDelSistema()
{
    Banco banco;
    auto *s = banco.apri("Form15", {0.1, 0.2, 16.5 / 18, 0.3, 0.4});
    QVERIFY(s->sfondo() != QApplication::palette().color(QPalette::Window));
    QMenuBar *barra = s->menuBar();
    QCOMPARE(barra->palette().color(QPalette::Window),
             QApplication::palette(barra).color(QPalette::Window));
    // The labels still take the screen's colour.
    QCOMPARE(Controllo<QLabel>(s, "Label1")->palette().color(QPalette::Window), s->sfondo());
}

void TestIngressi::menuChiusoRidaIlFuocoAllaRisposta()
{
    Banco banco;
    auto *s = banco.apri("Form26", {0.0, 0.5, 0.5});
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    auto *text1 = Controllo<QLineEdit>(s, "Text1");
    QTRY_COMPARE(QApplication::focusWidget(), text1);
    QMenuBar *barra = s->menuBar();
    QAction *tipo = Controllo<QAction>(s, "mnuTipo");
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(tipo).center());
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_COMPARE(QApplication::focusWidget(), text1);
    QTest::keyClicks(QApplication::focusWidget(), "7");
    QCOMPARE(text1->text(), QStringLiteral("7"));
}

// On a large screen the information box keeps its four lines, its text and icon grow, and the
// keyboard goes back where it was when the box closes.
void TestIngressi::boxAGrandeSchermo()
{
    QWidget schermo;
    schermo.resize(1920, 1080);
    auto *casella = new QLineEdit(&schermo);
    schermo.show();
    QVERIFY(QTest::qWaitForWindowActive(&schermo));
    casella->setFocus();
    QTRY_VERIFY(casella->hasFocus());

    const QString testo = QStringLiteral("Il gruppo di Trilvano  \r\n ----------------------- "
                                         "\r\nhttps://trilvano.example.org\r\nmail: "
                                         "scuola@trilvano.example.org");
    QSize icona;
    int righe = 0;
    bool rigaIntera = false;
    GuardiaBox guardia([&](QMessageBox *box) {
        auto *etichetta = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        righe = etichetta->height() / etichetta->fontMetrics().lineSpacing();
        rigaIntera = etichetta->width() >= etichetta->fontMetrics().horizontalAdvance(
                                               QStringLiteral("mail: scuola@trilvano.example.org"));
        icona = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))
                    ->pixmap()
                    .deviceIndependentSize()
                    .toSize();
        box->accept();
    });
    DialoghiQt dialoghi;
    dialoghi.informa(&schermo, testo);
    QVERIFY2(guardia.problema().isEmpty(), qPrintable(guardia.problema()));
    QVERIFY(rigaIntera);
    QCOMPARE(righe, 4);
    QVERIFY2(icona.width() >= 50, qPrintable(QString::number(icona.width())));
    QTRY_VERIFY(casella->hasFocus());
}

// Form4 without a mouse: "+" and the up arrow put beads on, "-" and the down arrow take them
// off, wherever the focus is; Enter on the focused "Conferma" judges.
void TestIngressi::abacoDaTastiera()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.35});
    QVERIFY(QTest::qWaitForWindowExposed(s));
    Tasto(s, Qt::Key_Plus);
    Tasto(s, Qt::Key_Up);
    Tasto(s, Qt::Key_Plus, Qt::KeypadModifier);
    Tasto(s, Qt::Key_Plus);
    QCOMPARE(Palline(s), 4);
    Tasto(s, Qt::Key_Minus);
    QCOMPARE(Palline(s), 3);
    Tasto(s, Qt::Key_Down);
    Tasto(s, Qt::Key_Up);
    QCOMPARE(Palline(s), 3);
    for (int i = 0; i < 12; ++i)
        Tasto(s, Qt::Key_Down);
    QCOMPARE(Palline(s), 0);
    for (int i = 0; i < 3; ++i)
        Tasto(s, Qt::Key_Plus);

    auto *conferma = Controllo<QWidget>(s, "BottoneConferma");
    conferma->setFocus();
    banco.casuale.aggiungi({0.0});
    Tasto(s, Qt::Key_Return);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
}

void TestIngressi::torreDaTastiera_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::newRow("Form12") << "Form12";
    QTest::newRow("Form13") << "Form13";
    QTest::newRow("Form14") << "Form14";
}

// The tower screens without a mouse: "+" colours the lowest white brick, as a click on it does,
// "-" takes the last coloured brick back, and the next click goes where the keys left off.
void TestIngressi::torreDaTastiera()
{
    QFETCH(QString, schermata);
    Banco banco;
    // The child's tower is 4 bricks high.
    Schermata *s = banco.apri(schermata, {2.5 / 7});
    QVERIFY(QTest::qWaitForWindowExposed(s));
    const auto mattone = [s](int i) {
        return Controllo<QWidget>(s, QStringLiteral("Label5(%1)").arg(i));
    };
    for (int i = 0; i < 5; ++i)
        Tasto(s, Qt::Key_Plus);
    Tasto(s, Qt::Key_Minus);
    Tasto(s, Qt::Key_Down);
    Tasto(s, Qt::Key_Up);
    // Four coloured: the fifth is the one to click next, and the only one enabled.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(mattone(i)->isEnabled(), i == 4);
    QTest::mouseClick(mattone(4), Qt::LeftButton);
    Tasto(s, Qt::Key_Minus);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(mattone(i)->isEnabled(), i == 4);
    for (int i = 0; i < 12; ++i)
        Tasto(s, Qt::Key_Minus);
    QVERIFY(mattone(0)->isEnabled());
    for (int i = 0; i < 4; ++i)
        Tasto(s, Qt::Key_Plus);
    auto *conferma = Controllo<QWidget>(s, "BottoneConferma");
    conferma->setFocus();
    banco.casuale.aggiungi({0.0});
    Tasto(s, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
}

void TestIngressi::segniDaTastiera_data()
{
    QTest::addColumn<int>("primo");
    QTest::addColumn<int>("secondo");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<int>("modificatori");
    // An Italian keyboard: ">" is Shift and the key of "<", "=" is Shift+0.
    QTest::newRow("greater, with Shift")
        << 7 << 2 << int(Qt::Key_Greater) << int(Qt::ShiftModifier);
    QTest::newRow("less") << 2 << 7 << int(Qt::Key_Less) << int(Qt::NoModifier);
    QTest::newRow("equal, with Shift") << 5 << 5 << int(Qt::Key_Equal) << int(Qt::ShiftModifier);
    QTest::newRow("equal, on the keypad")
        << 5 << 5 << int(Qt::Key_Equal) << int(Qt::KeypadModifier);
}

void TestIngressi::segniDaTastiera()
{
    QFETCH(int, primo);
    QFETCH(int, secondo);
    QFETCH(int, tasto);
    QFETCH(int, modificatori);
    Banco banco;
    Schermata *s = banco.apri("Form15", {(primo + 0.5) / 10, (secondo + 0.5) / 10, 0.0});
    QVERIFY(QTest::qWaitForWindowExposed(s));
    // A wrong sign first: a key is an answer like a click.
    const Qt::Key sbagliato = tasto == Qt::Key_Less ? Qt::Key_Equal : Qt::Key_Less;
    Tasto(s, sbagliato);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    banco.casuale.aggiungi({0.0});
    Tasto(s, Qt::Key(tasto), Qt::KeyboardModifiers(modificatori));
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // Wait mode: the signs are locked until "avanti", for the keys too.
    Tasto(s, sbagliato);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
}

// A finger on "u": a tap puts a bead on, a touch held for the press-and-hold time takes the top
// one off, as the right button does.
void TestIngressi::abacoColDito()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.35});
    QVERIFY(QTest::qWaitForWindowExposed(s));
    auto *u = Controllo<QPushButton>(s, "Bot_u");
    const std::unique_ptr<QPointingDevice> dispositivo(QTest::createTouchDevice());
    QPointingDevice *schermoTattile = dispositivo.get();
    const QPoint centro = u->rect().center();
    for (int i = 0; i < 2; ++i) {
        QTest::touchEvent(u, schermoTattile).press(0, centro);
        QTest::touchEvent(u, schermoTattile).release(0, centro);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    }
    QCOMPARE(Palline(s), 2);

    QTest::touchEvent(u, schermoTattile).press(0, centro);
    QVERIFY(u->isDown());
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 200);
    QCOMPARE(Palline(s), 1);
    QTest::touchEvent(u, schermoTattile).release(0, centro);
    QCOMPARE(Palline(s), 1);
    QVERIFY(!u->isDown());
}

void TestIngressi::nomiPerChiNonVede_data()
{
    ogniControlloSiPuoCliccare_data();
}

// A screen reader finds every button and text box by an Italian name without padding spaces,
// and reads the counters with their meaning.
void TestIngressi::nomiPerChiNonVede()
{
    QFETCH(QString, schermata);
    Banco banco;
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    for (QWidget *controllo : s->area()->findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(controllo) && !qobject_cast<QLineEdit *>(controllo))
            continue;
        QAccessibleInterface *accesso = QAccessible::queryAccessibleInterface(controllo);
        QVERIFY(accesso);
        const QString nome = accesso->text(QAccessible::Name);
        QVERIFY2(!nome.isEmpty() && nome == nome.simplified(),
                 qPrintable(controllo->objectName() + QStringLiteral(": '") + nome + "'"));
    }
    if (auto *esatti = s->findChild<QLabel *>(QStringLiteral("EtichettaEsatti"))) {
        QCOMPARE(esatti->accessibleName(), QStringLiteral("Esatti 0"));
        QCOMPARE(Controllo<QLabel>(s, "EtichettaErrati")->accessibleName(),
                 QStringLiteral("Errati 0"));
        QCOMPARE(Controllo<QWidget>(s, "ComandoIconaSi")->accessibleName(),
                 QStringLiteral("faccina che ride"));
        QCOMPARE(Controllo<QWidget>(s, "ComandoIconaNo")->accessibleName(),
                 QStringLiteral("faccina triste"));
    }
    if (auto *text1 = s->findChild<QLineEdit *>(QStringLiteral("Text1"))) {
        QCOMPARE(text1->accessibleName(), QStringLiteral("risposta"));
        // A wrong answer: the counter says so in words.
        Rispondi(s, QStringLiteral("x"));
        QCOMPARE(Controllo<QLabel>(s, "EtichettaErrati")->accessibleName(),
                 QStringLiteral("Errati 1"));
    }
}

void TestIngressi::tabInOrdine_data()
{
    QTest::addColumn<QString>("schermata");
    // Draws that start the screen and give it a right answer; none for any start.
    QTest::addColumn<QList<double>>("risolto");
    QTest::addColumn<QStringList>("ordine");
    QStringList menu;
    for (const VoceMenu &voce : VociMenu)
        menu << QString::fromLatin1(voce.pulsante);
    menu << "Option1(1)"
         << "Insegnante"
         << "BottoneVoce"
         << "Command1";
    const QList<double> qualsiasi;
    QTest::newRow("FormAvvio") << "FormAvvio" << qualsiasi << QStringList{"Command1"};
    QTest::newRow("FormMenu") << "FormMenu" << qualsiasi << menu;
    // The loudspeaker that says the task again comes last on every exercise screen.
    const QStringList testo{"Text1", "BottoneVoce"};
    const QStringList conferma{"Bot_ricomincia", "BottoneConferma", "BottoneVoce"};
    QTest::newRow("Form4") << "Form4" << qualsiasi
                           << QStringList{"Bot_u", "Bot_ricomincia", "BottoneConferma",
                                          "BottoneVoce"};
    // No bead is the answer; "Conferma" is then locked until "avanti", which comes last.
    QTest::newRow("Form4, waiting for avanti")
        << "Form4" << QList<double>{0.0, 0.0, 0.0}
        << QStringList{"Bot_u", "Bot_ricomincia", "BottoneAvanti", "BottoneVoce"};
    for (const char *nome :
         {"Form5", "Form6", "Form7", "Form8", "Form17", "Form18", "Form19", "Form26", "Form27"})
        QTest::newRow(nome) << nome << qualsiasi << testo;
    for (const char *nome : {"Form12", "Form13", "Form14"})
        QTest::newRow(nome) << nome << qualsiasi << conferma;
    // Here "avanti" starts enabled.
    QTest::newRow("Form15") << "Form15" << qualsiasi
                            << QStringList{"Comando(0)", "Comando(1)", "Comando(2)",
                                           "BottoneAvanti", "BottoneVoce"};
}

// A screen reached from the menu has the keyboard on its first control, with nothing done to
// give it there; Tab goes round the controls in reading order from it: the answer first, then
// the buttons. Enter on the focused "Conferma" judges.
void TestIngressi::tabInOrdine()
{
    QFETCH(QString, schermata);
    QFETCH(QList<double>, risolto);
    QFETCH(QStringList, ordine);
    Banco banco;
    // Draws enough for any start, or those that start the screen and give it a right answer.
    const QList<double> qualsiasi{0.3, 0.6, 0.2, 0.7, 0.4, 0.5, 0.1, 0.8, 0.3, 0.6, 0.2, 0.7};
    Schermata *s = ApriDalMenu(banco, schermata, risolto.isEmpty() ? qualsiasi : risolto);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    QWidget *fuoco = QApplication::focusWidget();
    QVERIFY2(fuoco && s->isAncestorOf(fuoco),
             qPrintable(QStringLiteral("the keyboard is on ") +
                        (fuoco ? fuoco->objectName() : QStringLiteral("nothing"))));
    QCOMPARE(fuoco->objectName(), ordine.constFirst());
    if (!risolto.isEmpty()) {
        Controllo<QPushButton>(s, "BottoneConferma")->click();
        QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    }
    // From wherever the keyboard is now, once round.
    const qsizetype da = ordine.indexOf(QApplication::focusWidget()->objectName());
    QVERIFY2(da >= 0, qPrintable(QApplication::focusWidget()->objectName()));
    QStringList attesi;
    for (qsizetype i = 0; i <= ordine.size(); ++i)
        attesi << ordine[(da + i) % ordine.size()];
    QStringList visti{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < ordine.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visti << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visti, attesi);

    if (!ordine.contains(QStringLiteral("BottoneConferma")))
        return;
    while (QApplication::focusWidget()->objectName() != QLatin1String("BottoneConferma"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    banco.casuale.aggiungi({0.5, 0.5});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(banco.stato().ContaEsatti + banco.stato().ContaErrati, 1);
}

void TestIngressi::ogniControlloColDito_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QList<double>>("estratti");
    // What the finger taps, one after another: a control's name, or "barra:" and a menu bar
    // item, or "menu:" and an item of the open menu.
    QTest::addColumn<QStringList>("tocchi");
    // What the taps did: a control's accessible name, or a count.
    QTest::addColumn<QString>("oggetto");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("a brick") << "Form12" << QList<double>{2.5 / 7}
                             << QStringList{"Label5(0)", "Label5(1)"} << "TorreBambino"
                             << "la tua torre di 2 mattoncini";
    QTest::newRow("a sign") << "Form15" << QList<double>{0.75, 0.25, 0.0}
                            << QStringList{"Comando(1)"} << "errati"
                            << "1";
    QTest::newRow("Conferma") << "Form4" << QList<double>{0.0, 0.0, 0.0}
                              << QStringList{"BottoneConferma"} << "esatti"
                              << "1";
    QTest::newRow("Ricomincia") << "Form12" << QList<double>{2.5 / 7}
                                << QStringList{"Label5(0)", "Bot_ricomincia"} << "TorreBambino"
                                << "la tua torre senza mattoncini";
    QTest::newRow("avanti") << "Form15" << QList<double>{0.75, 0.25, 0.0, 0.35, 0.65, 0.0}
                            << QStringList{"BottoneAvanti"} << "EtNumero(1)"
                            << "6";
    QTest::newRow("the menu bar") << "Form15" << QList<double>{0.75, 0.25, 0.0}
                                  << QStringList{"Comando(1)", "barra:MenuAzzera"} << "errati"
                                  << "0";
    QTest::newRow("the menu of types, Form26")
        << "Form26" << QList<double>{0.0, 0.0, 0.5, 0.0, 0.0, 0.5, 0.0}
        << QStringList{"barra:mnuTipo", "menu:mnuaddendo"} << "mnuaddendo"
        << "checked";
    QTest::newRow("the menu of types, Form27")
        << "Form27" << QList<double>{0.0, 0.5, 0.5, 0.0, 0.5, 0.5, 0.0}
        << QStringList{"barra:mnuTipo", "menu:mnuaddendo"} << "mnuaddendo"
        << "checked";
    QTest::newRow("the box of Esci")
        << "Form17" << QList<double>{0.0, 0.45} << QStringList{"barra:mnuEsci"} << "domande"
        << "1";
}

// A finger's tap on a touch screen works every control as a click does.
void TestIngressi::ogniControlloColDito()
{
    QFETCH(QString, schermata);
    QFETCH(QList<double>, estratti);
    QFETCH(QStringList, tocchi);
    QFETCH(QString, oggetto);
    QFETCH(QString, atteso);
    Banco banco;
    for (double r : estratti)
        banco.casuale.aggiungi({r});
    banco.dialoghi.risposte.push_back(false);
    Schermata *s = banco.apri(schermata);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    const std::unique_ptr<QPointingDevice> dispositivo(QTest::createTouchDevice());
    const auto tocca = [&](QWidget *dove, const QPoint &punto) {
        QTest::touchEvent(dove, dispositivo.get()).press(0, punto);
        QTest::touchEvent(dove, dispositivo.get()).release(0, punto);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    };
    for (const QString &tocco : tocchi) {
        if (tocco.startsWith(QLatin1String("barra:"))) {
            QMenuBar *barra = s->menuBar();
            auto *voce = Controllo<QAction>(s, tocco.mid(6));
            QVERIFY(voce);
            tocca(barra, barra->actionGeometry(voce).center());
        } else if (tocco.startsWith(QLatin1String("menu:"))) {
            QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            auto *voce = Controllo<QAction>(menu, tocco.mid(5));
            QVERIFY(voce);
            tocca(menu, menu->actionGeometry(voce).center());
        } else {
            QWidget *controllo = Controllo(s, tocco);
            QVERIFY(controllo);
            tocca(controllo, controllo->rect().center());
        }
    }
    if (oggetto == QLatin1String("esatti"))
        QCOMPARE(QString::number(banco.stato().ContaEsatti), atteso);
    else if (oggetto == QLatin1String("errati"))
        QCOMPARE(QString::number(banco.stato().ContaErrati), atteso);
    else if (oggetto == QLatin1String("domande"))
        QTRY_COMPARE(QString::number(banco.dialoghi.visti.size()), atteso);
    else if (atteso == QLatin1String("checked"))
        QVERIFY(Controllo<QAction>(s, oggetto)->isChecked());
    else
        QCOMPARE(QAccessible::queryAccessibleInterface(Controllo(s, oggetto))
                     ->text(QAccessible::Name)
                     .simplified(),
                 atteso);
}

void TestIngressi::boxColDito_data()
{
    QTest::addColumn<QString>("bottone");
    QTest::addColumn<bool>("si");
    QTest::newRow("Sì") << "&Sì" << true;
    QTest::newRow("No") << "&No" << false;
}

// The question box answered by a finger: a tap on its button is the answer.
void TestIngressi::boxColDito()
{
    QFETCH(QString, bottone);
    QFETCH(bool, si);
    QWidget schermo;
    schermo.resize(800, 600);
    schermo.show();
    QVERIFY(QTest::qWaitForWindowActive(&schermo));
    const std::unique_ptr<QPointingDevice> dito(QTest::createTouchDevice());
    bool chiusaDalDito = false;
    GuardiaBox guardia([&](QMessageBox *box) {
        for (QAbstractButton *pulsante : box->buttons()) {
            if (pulsante->text() != bottone)
                continue;
            const QPoint centro = pulsante->rect().center();
            QTest::touchEvent(pulsante, dito.get()).press(0, centro);
            QTest::touchEvent(pulsante, dito.get()).release(0, centro);
        }
        chiusaDalDito = !box->isVisible();
    });
    DialoghiQt dialoghi;
    const bool risposta = dialoghi.chiedi(&schermo, QStringLiteral("Vuoi tornare al menù?"));
    QVERIFY2(guardia.problema().isEmpty(), qPrintable(guardia.problema()));
    QVERIFY(chiusaDalDito);
    QCOMPARE(risposta, si);
}

void TestIngressi::tocchiVeloci_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<bool>("attende");
    QTest::addColumn<QList<double>>("estratti");
    // The controls tapped, one after another, and the pause between two taps.
    QTest::addColumn<QStringList>("tocchi");
    QTest::addColumn<int>("pausa");
    // What the taps did: "palline", "esatti", "errati", or a control's accessible name.
    QTest::addColumn<QString>("oggetto");
    QTest::addColumn<QString>("atteso");
    const QStringList treU{"Bot_u", "Bot_u", "Bot_u"};
    // Within the double-click interval and well beyond it: every tap is a bead.
    QTest::newRow("u, 190 ms apart")
        << "Form4" << true << QList<double>{0.0, 0.35} << treU << 190 << "palline"
        << "3";
    QTest::newRow("u, 600 ms apart")
        << "Form4" << true << QList<double>{0.0, 0.35} << treU << 600 << "palline"
        << "3";
    QTest::newRow("bricks, 190 ms apart")
        << "Form12" << true << QList<double>{2.5 / 7}
        << QStringList{"Label5(0)", "Label5(1)", "Label5(2)"} << 190 << "TorreBambino"
        << "la tua torre di 3 mattoncini";
    // 7 > 2: ">" is right, "<" wrong.
    QTest::newRow("a wrong sign, then the right one")
        << "Form15" << true << QList<double>{0.75, 0.25, 0.0, 0.0}
        << QStringList{"Comando(1)", "Comando(0)"} << 190 << "esatti"
        << "1";
    // The exercise stays after a wrong answer: a second try on the same sign is one more answer.
    QTest::newRow("the same wrong sign twice")
        << "Form15" << true << QList<double>{0.75, 0.25, 0.0, 0.0}
        << QStringList{"Comando(1)", "Comando(1)"} << 190 << "errati"
        << "2";
    QTest::newRow("the same wrong sign twice, prosegui mode")
        << "Form15" << false << QList<double>{0.75, 0.25, 0.0, 0.0}
        << QStringList{"Comando(1)", "Comando(1)"} << 190 << "errati"
        << "2";
    // A right answer in "prosegui" mode draws the next exercise at once, here the same one: the
    // second tap of a double tap is not an answer to it.
    QTest::newRow("the right sign twice, prosegui mode")
        << "Form15" << false << QList<double>{0.75, 0.25, 0.0, 0.0, 0.75, 0.25, 0.0, 0.0}
        << QStringList{"Comando(0)", "Comando(0)"} << 190 << "esatti"
        << "1";
}

// A child's finger taps quickly, one tap after another on the controls made for it, with the
// program's filter in front of the window: each tap counts, even the second of two within the
// double-click interval (Qt then sends the control a double click, not a press).
void TestIngressi::tocchiVeloci()
{
    QFETCH(QString, schermata);
    QFETCH(bool, attende);
    QFETCH(QList<double>, estratti);
    QFETCH(QStringList, tocchi);
    QFETCH(int, pausa);
    QFETCH(QString, oggetto);
    QFETCH(QString, atteso);
    // The program's own filter of what hands send, in front of every window as in the program.
    FiltroIngressi filtro;
    qApp->installEventFilter(&filtro);
    Banco banco;
    banco.stato().AttendiBottone = attende;
    for (double r : estratti)
        banco.casuale.aggiungi({r});
    Schermata *s = banco.apri(schermata);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    // Well past the moment the screen appeared, and past the last tap of an earlier case: Qt
    // takes a touch up to about 600 ms after another for the second of a double tap.
    QTest::qWait(1500);
    const std::unique_ptr<QPointingDevice> dito(QTest::createTouchDevice());
    for (qsizetype i = 0; i < tocchi.size(); ++i) {
        if (i > 0)
            QTest::qWait(pausa);
        QWidget *controllo = Controllo(s, tocchi[i]);
        QVERIFY(controllo);
        const QPoint centro = controllo->rect().center();
        QTest::touchEvent(controllo, dito.get()).press(0, centro);
        QTest::touchEvent(controllo, dito.get()).release(0, centro);
    }
    QTest::qWait(50);
    QString visto;
    if (oggetto == QLatin1String("palline"))
        visto = QString::number(Palline(s));
    else if (oggetto == QLatin1String("esatti"))
        visto = QString::number(banco.stato().ContaEsatti);
    else if (oggetto == QLatin1String("errati"))
        visto = QString::number(banco.stato().ContaErrati);
    else
        visto = QAccessible::queryAccessibleInterface(Controllo(s, oggetto))
                    ->text(QAccessible::Name)
                    .simplified();
    QCOMPARE(visto, atteso);
}

QTEST_MAIN(TestIngressi)
#include "tst_ingressi.moc"
