// The one-wire abacus: building a number on it, and reading it in words or in digits.
#include "Banco.h"
#include "NumeroIniziale.h"
#include "Tavolozza.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <limits>

namespace {

// The background colour that `r` draws from palette C.
QColor Colore(double r)
{
    // The draw gives a position from 0 and the + 1 turns it into a palette entry counted from 1: r
    // = 2.5 / 18 gives 2, hence entry 3, and r = 16.5 / 18 gives 16, hence entry 17.
    return Design::ColoreVB(TavolozzaSfondi(Tavolozza::C, Estrai(r, 18) + 1));
}

// The beads pal_u(0)..pal_u(8), bottom first: "1" shown, "0" hidden.
QString Palline(QObject *schermata)
{
    QString palline;
    // The controls are read one by one by index, so the string also shows which beads are lit: a
    // gap or a bead lit from the top fails the comparison even when the total is right.
    for (int k = 0; k < 9; ++k)
        palline += Visibile(schermata, QStringLiteral("pal_u(%1)").arg(k)) ? QLatin1Char('1')
                                                                           : QLatin1Char('0');
    return palline;
}

// The wire as it should look with n beads on: PrimeAccese(3) is "111000000". n must be from 0 to
// 9, because the zeros fill up what is left of nine places.
QString PrimeAccese(int n)
{
    return QString(n, QLatin1Char('1')) + QString(9 - n, QLatin1Char('0'));
}

// Sends `volte` full press and release pairs to "Bot_u" itself, without passing through the
// window. form4Palline also tries the road through the window, and form4DoppioClicDueVolte the
// double clicks.
void Premi(QObject *schermata, Qt::MouseButton bottone, int volte = 1)
{
    auto *u = Controllo<QWidget>(schermata, "Bot_u");
    for (int i = 0; i < volte; ++i) {
        QTest::mousePress(u, bottone);
        QTest::mouseRelease(u, bottone);
    }
}

// Clicks the middle of the control with that name. A disabled widget ignores the click, and
// form4AttesaLasciaUeRicomincia counts on that to prove that a locked "Conferma" does nothing.
void Clic(QObject *schermata, const char *nome)
{
    QTest::mouseClick(Controllo<QWidget>(schermata, nome), Qt::LeftButton);
}

// What the screen had done when a sound started.
struct AlSuono {
    // The texts of the two counter labels at that moment. They show whether the screen updates a
    // label before or after it starts the sound.
    QString esatti;
    QString errati;
    // No count is negative, so -1 means that no sound has started: a test that expects 0 here
    // can't pass on an untouched record.
    qint16 contaErrati = -1;
    // The flags start false, so a check that a face is hidden would pass without a sound. The
    // tests pair it with a check that the other face is shown, which does need one.
    bool facciaRide = false;
    bool facciaTriste = false;
    bool fuocoInText1 = false;
};

// Hooks the bench's player so that every sound that starts overwrites `visto` with the state of
// the screen at that instant. Call it after the screen is open and before the action under test.
// `visto` is held by reference, so it must still exist whenever a sound starts.
void Osserva(Banco &banco, Schermata *s, AlSuono &visto)
{
    banco.suonatore.alSuono = [s, &visto, &banco] {
        visto.esatti = Testo(s, "EtichettaEsatti");
        visto.errati = Testo(s, "EtichettaErrati");
        visto.contaErrati = banco.stato().ContaErrati;
        visto.facciaRide = Visibile(s, "ComandoIconaSi");
        visto.facciaTriste = Visibile(s, "ComandoIconaNo");
        // A window may have no focused widget, so the pointer is tested before its name is read.
        visto.fuocoInText1 = s->focusWidget() && s->focusWidget()->objectName() == "Text1";
    };
}

} // namespace

// Qt Test runs the slots in the order declared, and a slot with a twin ending in _data once for
// each row of that table. The tests that need a screen build their own Banco, so counters, queued
// draws and sounds don't pass from one test to the next. Draws are queued before the action that
// uses them, in the order the screen takes them; an empty queue afterwards shows that they were
// all used.
class TestAbaco : public QObject {
    Q_OBJECT

private slots:
    void numeroIniziale_data();
    void numeroIniziale();

    // Form4 gives the number in words and wants it built with beads.
    void form4Apertura_data();
    void form4Apertura();
    void form4Palline();
    void form4DoppioClicDueVolte_data();
    void form4DoppioClicDueVolte();
    void form4TastieraNonFaNiente();
    void form4ZeroConfermatoVuoto();
    void form4SbagliataDueVolte();
    void form4AttesaLasciaUeRicomincia();
    void form4Automatico();

    // Form5 and Form6 go the other way: the beads are given and the number is typed, in words on
    // Form5 and in digits on Form6.
    void letturaApertura_data();
    void letturaApertura();
    void letturaRisposte_data();
    void letturaRisposte();
    void letturaGiustaInAttesa_data();
    void letturaGiustaInAttesa();
    void letturaSbagliata_data();
    void letturaSbagliata();
    void letturaAutomatico();

    void posti_data();
    void posti();
    void filoSopraLePalline();
    void registro_data();
    void registro();
};

// The rows fix how typed text becomes a number. Spaces, tabs and line feeds are skipped wherever
// they stand, one sign may come before the digits, one point may follow, and the first character
// that doesn't fit ends the reading. What was read up to there counts, and nothing read counts as
// 0. `letto` is the number written back in its plain form, `giusto` whether it equals `atteso`.
void TestAbaco::numeroIniziale_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("letto");
    QTest::addColumn<qint64>("atteso");
    QTest::addColumn<bool>("giusto");

    // Right for 7.
    QTest::newRow("7") << "7"
                       << "7" << qint64(7) << true;
    QTest::newRow("leading zero") << "07"
                                  << "7" << qint64(7) << true;
    QTest::newRow("spaces around") << " 7 "
                                   << "7" << qint64(7) << true;
    QTest::newRow("tab and line feed") << "\t7\n"
                                       << "7" << qint64(7) << true;
    // Zeros at the end of the fraction carry no value: they are dropped, and the point with them,
    // so the text comes back as "7".
    QTest::newRow("7.0 equals 7") << "7.0"
                                  << "7" << qint64(7) << true;
    QTest::newRow("letter stops") << "7a"
                                  << "7" << qint64(7) << true;
    // The comma is not a decimal separator but a character that ends the reading, so "7,5" counts
    // as 7. The Form6 rows further down rest on this.
    QTest::newRow("comma stops") << "7,5"
                                 << "7" << qint64(7) << true;
    QTest::newRow("plus sign") << "+7"
                               << "7" << qint64(7) << true;
    QTest::newRow("point at the end") << "7."
                                      << "7" << qint64(7) << true;
    QTest::newRow("no exponent") << "7e0"
                                 << "7" << qint64(7) << true;
    QTest::newRow("second point stops") << "7.0.5"
                                        << "7" << qint64(7) << true;
    QTest::newRow("sign after the digits stops") << "7-"
                                                 << "7" << qint64(7) << true;
    // A carriage return is not among the skipped blanks. If it were, this would read as 78.
    QTest::newRow("carriage return after stops") << "7\r8"
                                                 << "7" << qint64(7) << true;
    QTest::newRow("a thousand zeros, then 7")
        << QString(1000, QLatin1Char('0')) + QLatin1Char('7') << "7" << qint64(7) << true;
    QTest::newRow("7 and a thousand zeros after the point")
        << QStringLiteral("7.") + QString(1000, QLatin1Char('0')) << "7" << qint64(7) << true;

    // Wrong for 7.
    QTest::newRow("-7") << "-7"
                        << "-7" << qint64(7) << false;
    QTest::newRow("7.5") << "7.5"
                         << "7.5" << qint64(7) << false;
    QTest::newRow("77") << "77"
                        << "77" << qint64(7) << false;
    // A blank between digits is skipped and does not end the number, so the two sevens join.
    QTest::newRow("7 7 reads as 77") << "7 7"
                                     << "77" << qint64(7) << false;
    QTest::newRow("letter first") << "a7"
                                  << "0" << qint64(7) << false;
    QTest::newRow("a word") << "sette"
                            << "0" << qint64(7) << false;
    QTest::newRow(".5") << ".5"
                        << "0.5" << qint64(7) << false;
    // The leading 0 is a good digit and the x ends the reading, which leaves 0 and not 7.
    QTest::newRow("no hexadecimal") << "0x7"
                                    << "0" << qint64(7) << false;
    QTest::newRow("no &H prefix") << "&H7"
                                  << "0" << qint64(7) << false;
    // The reading ends at the e, with 1 already read. Taken as an exponent, the number would be
    // too large for a double.
    QTest::newRow("exponent not taken") << "1e400"
                                        << "1" << qint64(7) << false;
    QTest::newRow("two signs") << "+-7"
                               << "0" << qint64(7) << false;
    // Once the point is read a sign no longer fits, so the reading ends before any digit and gives
    // 0.
    QTest::newRow("sign after the point") << ".-7"
                                          << "0" << qint64(7) << false;
    QTest::newRow("carriage return first") << "\r7"
                                           << "0" << qint64(7) << false;
    QTest::newRow("no-break space first")
        << QString::fromUtf8("\u00a07") << "0" << qint64(7) << false;
    // This is the Arabic-Indic seven. QChar::isDigit() accepts it, so the reader has to test for
    // the plain digits 0 to 9.
    QTest::newRow("digit of another script")
        << QString::fromUtf8("\u0667") << "0" << qint64(7) << false;
    QTest::newRow("emoji first") << QString::fromUtf8("😀7") << "0" << qint64(7) << false;
    // A double can't hold this difference and would round the number to exactly 7, so the
    // comparison has to work on the digits.
    QTest::newRow("a hair above 7") << "7.0000000000000000001"
                                    << "7.0000000000000000001" << qint64(7) << false;
    QTest::newRow("a thousand sevens")
        << QString(1000, QLatin1Char('7')) << QString(1000, QLatin1Char('7')) << qint64(7) << false;
    // This is 2^64 + 7. Arithmetic that wraps at 64 bits would end up at 7 and call the answer
    // right.
    QTest::newRow("past 64 bits") << "18446744073709551623"
                                  << "18446744073709551623" << qint64(7) << false;

    // Zero and signs.
    QTest::newRow("empty reads 0") << ""
                                   << "0" << qint64(0) << true;
    QTest::newRow("only blanks") << " \t\n"
                                 << "0" << qint64(0) << true;
    QTest::newRow("only a point") << "."
                                  << "0" << qint64(0) << true;
    QTest::newRow("only a sign") << "-"
                                 << "0" << qint64(0) << true;
    // Zero has no sign in the plain form: "-0" comes back as "0" and equals 0.
    QTest::newRow("minus zero is zero") << "-0"
                                        << "0" << qint64(0) << true;
    QTest::newRow("minus zero point zero") << "-0.000"
                                           << "0" << qint64(0) << true;
    QTest::newRow("blank after the sign") << "- 7"
                                          << "-7" << qint64(-7) << true;
    // The text is "-.5", compared with 0. Cut to a whole number it would match, so the row proves
    // that the fraction counts; the missing zero before the point is written back.
    QTest::newRow("-7 is not 7 even as a number") << "-.5"
                                                  << "-0.5" << qint64(0) << false;
    // The magnitude of this number is one more than the largest qint64, so code that reads the
    // digits first and then changes the sign in 64 bits would overflow.
    QTest::newRow("smallest 64-bit number")
        << "-9223372036854775808"
        << "-9223372036854775808" << std::numeric_limits<qint64>::min() << true;
}

void TestAbaco::numeroIniziale()
{
    QFETCH(QString, testo);
    QFETCH(QString, letto);
    QFETCH(qint64, atteso);
    QFETCH(bool, giusto);
    const NumeroLetto numero = LeggiNumeroIniziale(testo);
    // Both checks use the same reading: the text shows what was understood, and vale() whether
    // that is the wanted number. A failure in one alone tells which half went wrong.
    QCOMPARE(numero.testo(), letto);
    QCOMPARE(numero.vale(atteso), giusto);
}

void TestAbaco::form4Apertura_data()
{
    QTest::addColumn<double>("colore");
    QTest::addColumn<double>("numero");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QColor>("sfondo");

    // The colour is drawn first, then the number; swapping them would give another row.
    QTest::newRow("seven") << 0.0 << 0.75 << 7 << "SETTE" << Colore(0.0);
    // 16.5 / 18 is the middle of the seventeenth of eighteen equal parts, away from the edges
    // where rounding could tip the draw into the next entry. The colour is written out here
    // instead of taken from Colore(), so the palette itself is checked too.
    QTest::newRow("zero, palette C light violet for entry 17")
        << 16.5 / 18 << 0.0 << 0 << "ZERO" << QColor(255, 192, 255);
    // 0.999999 stands for the top of the draw: ten times it is 9.99999, which is cut to 9, so the
    // number can't reach ten.
    QTest::newRow("nine, palette C still red for entry 3")
        << 2.5 / 18 << 0.999999 << 9 << "NOVE" << QColor(255, 0, 0);
}

void TestAbaco::form4Apertura()
{
    QFETCH(double, colore);
    QFETCH(double, numero);
    QFETCH(int, n);
    QFETCH(QString, parola);
    QFETCH(QColor, sfondo);

    Banco banco;
    // Two draws are queued, the colour and then the number. Form4 takes ten times the second and
    // cuts it, so 0.75 gives 7.
    Schermata *s = banco.apri("Form4", {colore, numero});
    // QVERIFY leaves the test when it fails, so the lines below don't use a null screen.
    QVERIFY(s);
    QCOMPARE(s->objectName(), QStringLiteral("Form4"));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(n));
    QCOMPARE(Testo(s, "EtichettaNumero"), parola);
    QCOMPARE(s->sfondo(), sfondo);
    // The wire starts empty whatever number is asked, which is why "ZERO" is already answered by
    // an untouched wire.
    QCOMPARE(Palline(s), PrimeAccese(0));
    QVERIFY(Visibile(s, "FiloAbaco(2)"));
    QCOMPARE(Testo(s, "Bot_u"), QStringLiteral("u"));
    QCOMPARE(Testo(s, "Bot_ricomincia"), QStringLiteral("Ricomincia"));
    QCOMPARE(Testo(s, "BottoneConferma"), QStringLiteral("Conferma"));
    QCOMPARE(Testo(s, "Label3"),
             QStringLiteral("Click sinistro per inserire le palline, click destro per toglierle."));
    // The "No" face is on show before any answer. Seeing it is therefore no proof of a wrong
    // answer unless the counter or the sound is checked with it.
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "ComandoIconaSi"));
    QVERIFY(Visibile(s, "BottoneAvanti"));
    // "avanti" is visible but locked until a right answer. With AttendiBottone false it isn't
    // shown at all, as form4Automatico checks.
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QVERIFY(Abilitato(s, "BottoneConferma"));
    // Both queued draws have been used by the opening.
    QVERIFY(banco.casuale.valori.empty());
}

void TestAbaco::form4Palline()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.75});

    // An empty wire: taking off does nothing.
    Premi(s, Qt::RightButton);
    QCOMPARE(Palline(s), PrimeAccese(0));

    // Beads go on from the bottom up, one per left press.
    for (int n = 1; n <= 9; ++n) {
        // One press at a time, with a look at the whole wire after each, so a bead that lights out
        // of turn is caught at its own step and not hidden by the full wire at the end.
        Premi(s, Qt::LeftButton);
        QCOMPARE(Palline(s), PrimeAccese(n));
    }
    // A tenth press has no bead to show.
    Premi(s, Qt::LeftButton);
    QCOMPARE(Palline(s), PrimeAccese(9));

    // Right and middle take off the top bead; a left press puts it back.
    Premi(s, Qt::RightButton);
    QCOMPARE(Palline(s), PrimeAccese(8));
    Premi(s, Qt::MiddleButton);
    QCOMPARE(Palline(s), PrimeAccese(7));
    Premi(s, Qt::LeftButton);
    QCOMPARE(Palline(s), PrimeAccese(8));
    // Through the window system, where a right press also asks for a context menu: the bead
    // goes, and no menu opens.
    auto *u = Controllo<QWidget>(s, "Bot_u");
    // These events go to the native window, so Qt has to find the control under the point by
    // itself, as it does with a real mouse.
    QWindow *finestra = s->window()->windowHandle();
    // The point is in the coordinates of the screen but is used as a position in the window, so
    // the screen has to start at the window's top left corner.
    const QPoint centro = u->mapTo(s, u->rect().center());
    QTest::mousePress(finestra, Qt::RightButton, Qt::NoModifier, centro);
    QTest::mouseRelease(finestra, Qt::RightButton, Qt::NoModifier, centro);
    QCOMPARE(Palline(s), PrimeAccese(7));
    QVERIFY(!QApplication::activePopupWidget());
    QTest::mousePress(finestra, Qt::LeftButton, Qt::NoModifier, centro);
    QTest::mouseRelease(finestra, Qt::LeftButton, Qt::NoModifier, centro);
    QCOMPARE(Palline(s), PrimeAccese(8));

    // It is the press that counts, not the release.
    QTest::mousePress(u, Qt::RightButton);
    QCOMPARE(Palline(s), PrimeAccese(7));
    QTest::mouseRelease(u, Qt::RightButton);
    QCOMPARE(Palline(s), PrimeAccese(7));

    // "Ricomincia" empties the wire; the presses played nothing and counted nothing.
    Clic(s, "Bot_ricomincia");
    QCOMPARE(Palline(s), PrimeAccese(0));
    // Two presses after the reset must light beads 0 and 1. This proves that the count behind the
    // picture went back to zero too, and not just the picture.
    Premi(s, Qt::LeftButton, 2);
    QCOMPARE(Palline(s), PrimeAccese(2));
    QVERIFY(banco.suonatore.suonati.isEmpty());
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    // Emptying the wire doesn't draw a new number: 7 is still the one to build.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(7));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
}

void TestAbaco::form4DoppioClicDueVolte_data()
{
    QTest::addColumn<QString>("sequenza");
    // The beads wanted are not simply the P and D steps. "PRPDR" has three of them and gives two
    // beads, because its D follows a P with no release between; "PRDRPRDR" has four, each after a
    // release or at the start, and gives four.
    QTest::addColumn<int>("palline");
    // P press, R release, D double click. Qt's own events give P R P D R; a real X server
    // gives P R D R, with no second press: either way a quick double click is two beads.
    QTest::newRow("press then double click") << "PRPDR" << 2;
    QTest::newRow("double click in place of the press") << "PRDR" << 2;
    QTest::newRow("four quick clicks") << "PRDRPRDR" << 4;
}

void TestAbaco::form4DoppioClicDueVolte()
{
    QFETCH(QString, sequenza);
    QFETCH(int, palline);
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.75});
    auto *u = Controllo<QWidget>(s, "Bot_u");
    const QPoint centro = u->rect().center();
    for (const QChar passo : sequenza) {
        if (passo == QLatin1Char('P')) {
            QTest::mousePress(u, Qt::LeftButton);
        } else if (passo == QLatin1Char('R')) {
            QTest::mouseRelease(u, Qt::LeftButton);
        } else {
            // The double click is built by hand so that the sequence holds exactly the steps in
            // the row, with no press or release added around it.
            QMouseEvent doppio(QEvent::MouseButtonDblClick, centro, u->mapToGlobal(centro),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers the event before it returns and doesn't take ownership, so an
            // event on the stack will do.
            QCoreApplication::sendEvent(u, &doppio);
        }
    }
    QCOMPARE(Palline(s), PrimeAccese(palline));
}

void TestAbaco::form4TastieraNonFaNiente()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.75});
    // Three beads are a middle state: a key that added a bead, took one off or emptied the wire
    // would show alike.
    Premi(s, Qt::LeftButton, 3);
    // The cast to QAbstractButton is needed for click() and animateClick(), which QWidget doesn't
    // have.
    auto *u = Controllo<QAbstractButton>(s, "Bot_u");
    u->setFocus();
    QTest::keyClick(u, Qt::Key_Space);
    QTest::keyClick(u, Qt::Key_Return);
    u->click();
    u->animateClick();
    // animateClick() releases the button about 100 ms later, on a timer. Without this wait the
    // check below would run before the click had ended.
    QTest::qWait(200);
    QCOMPARE(Palline(s), PrimeAccese(3));
    QVERIFY(banco.suonatore.suonati.isEmpty());
}

void TestAbaco::form4ZeroConfermatoVuoto()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.0});
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral("ZERO"));
    AlSuono visto;
    Osserva(banco, s, visto);

    banco.casuale.aggiungi({0.7}); // the success sound
    Clic(s, "BottoneConferma");
    // The queued 0.7 picks si3.wav. In letturaGiustaInAttesa 0.3 picks si2.wav, so the draw does
    // choose among the success sounds.
    QCOMPARE(banco.suonatore.suonati, QStringList{"/programma/suoni/si3.wav"});
    // Faces, count and label come before the sound.
    QVERIFY(visto.facciaRide);
    QVERIFY(!visto.facciaTriste);
    // Once a count has been written the label has a space before the digit, while the untouched
    // label reads "0" without one, as form4SbagliataDueVolte shows.
    QCOMPARE(visto.esatti, QStringLiteral(" 1"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    // Waiting: only "Conferma" is locked.
    QVERIFY(!Abilitato(s, "BottoneConferma"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    QVERIFY(Abilitato(s, "Bot_u"));
    QVERIFY(Abilitato(s, "Bot_ricomincia"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestAbaco::form4SbagliataDueVolte()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.75});
    Premi(s, Qt::LeftButton, 6);
    AlSuono visto;
    Osserva(banco, s, visto);

    // Nothing is queued first, because a wrong answer plays no.wav without a draw.
    Clic(s, "BottoneConferma");
    // The sound comes after the faces but before the count and its label.
    QVERIFY(visto.facciaTriste);
    QVERIFY(!visto.facciaRide);
    // The order matters: Form4 raises the count after it starts the sound, while Form5 and Form6
    // do it before, as letturaSbagliata checks.
    QCOMPARE(visto.contaErrati, qint16(0));
    QCOMPARE(visto.errati, QStringLiteral("0"));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 1"));

    // The same wrong wire again counts again; the beads and the number stay.
    Clic(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 2"));
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/no.wav"}));
    QCOMPARE(Palline(s), PrimeAccese(6));
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral("SETTE"));
    QVERIFY(Abilitato(s, "BottoneConferma"));

    // "Ricomincia" leaves the face, the counters and the number as they are.
    Clic(s, "Bot_ricomincia");
    QCOMPARE(Palline(s), PrimeAccese(0));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(7));

    // Built right at last.
    Premi(s, Qt::LeftButton, 7);
    // The right answer will draw its sound, so a value must be in the queue before the click.
    banco.casuale.aggiungi({0.0});
    Clic(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // A right answer doesn't wipe out the earlier mistakes: both counters go on side by side.
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
}

void TestAbaco::form4AttesaLasciaUeRicomincia()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.75});
    Premi(s, Qt::LeftButton, 7);
    banco.casuale.aggiungi({0.0});
    Clic(s, "BottoneConferma");
    QVERIFY(!Abilitato(s, "BottoneConferma"));

    // The beads stay and can still be changed; nothing can be confirmed.
    QCOMPARE(Palline(s), PrimeAccese(7));
    Premi(s, Qt::RightButton);
    QCOMPARE(Palline(s), PrimeAccese(6));
    Clic(s, "Bot_ricomincia");
    QCOMPARE(Palline(s), PrimeAccese(0));
    Premi(s, Qt::LeftButton, 2);
    // Two beads are wrong for 7, so a "Conferma" that still worked would raise ContaErrati to 1
    // and fail the check below.
    Clic(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));

    // "avanti": colour, then number; the wire emptied, "Conferma" back, "avanti" off.
    banco.casuale.aggiungi({0.5, 0.25});
    Clic(s, "BottoneAvanti");
    QCOMPARE(s->sfondo(), Colore(0.5));
    // Ten times 0.25 is 2.5, cut to 2.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(2));
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral("DUE"));
    QCOMPARE(Palline(s), PrimeAccese(0));
    QVERIFY(Abilitato(s, "BottoneConferma"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    // The new exercise keeps the face of the last answer: "avanti" doesn't bring back the one
    // shown at the opening.
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());

    // The count restarts from the bottom bead.
    Premi(s, Qt::LeftButton);
    QCOMPARE(Palline(s), PrimeAccese(1));
}

void TestAbaco::form4Automatico()
{
    Banco banco;
    // Set before the screen opens, so that it opens without "avanti" and goes on by itself after a
    // right answer.
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri("Form4", {0.0, 0.35});
    QVERIFY(!Visibile(s, "BottoneAvanti"));
    Premi(s, Qt::LeftButton, 3);

    // The success sound, then the next exercise at once: colour, then number.
    banco.casuale.aggiungi({0.0, 0.99, 0.85});
    Clic(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QCOMPARE(s->sfondo(), Colore(0.99));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(8));
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral("OTTO"));
    QCOMPARE(Palline(s), PrimeAccese(0));
    // In this mode there is no pause, so "Conferma" must be ready at once for the next number.
    QVERIFY(Abilitato(s, "BottoneConferma"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestAbaco::letturaApertura_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("numero");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("label3");

    QTest::newRow("Form5 r 0 gives one bead, never none")
        << "Form5" << 0.0 << 1 << "Scrivi il numero in lettere ";
    // The beads run from 1 to 9: nine times the draw, cut, plus one. 0.5 gives 4.5, then 4, then
    // 5.
    QTest::newRow("Form5 r 0.5") << "Form5" << 0.5 << 5 << "Scrivi il numero in lettere ";
    // Nine times 0.999999 is just under 9 and is cut to 8, so the top of the draw gives nine beads
    // and not ten.
    QTest::newRow("Form6 r near 1 gives nine")
        << "Form6" << 0.999999 << 9 << "Scrivi il numero in cifre";
    QTest::newRow("Form6 r 0.8") << "Form6" << 0.8 << 8 << "Scrivi il numero in cifre";
}

void TestAbaco::letturaApertura()
{
    QFETCH(QString, schermata);
    QFETCH(double, numero);
    QFETCH(int, n);
    QFETCH(QString, label3);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.3, numero});
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    QCOMPARE(s->sfondo(), Colore(0.3));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(n));
    QCOMPARE(Palline(s), PrimeAccese(n));
    QCOMPARE(Testo(s, "Label3"), label3);
    QCOMPARE(Testo(s, "Text1"), QString());
    // The focus is in the box from the start, so the child can type without clicking first.
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QVERIFY(banco.casuale.valori.empty());

    // "u" is only part of the picture here.
    Premi(s, Qt::LeftButton, 2);
    Premi(s, Qt::RightButton, 3);
    Premi(s, Qt::MiddleButton);
    // On Form4 the same presses would have changed the wire; here the beads are the question and
    // must stay.
    QCOMPARE(Palline(s), PrimeAccese(n));
    QVERIFY(banco.suonatore.suonati.isEmpty());
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
}

void TestAbaco::letturaRisposte_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("digitato");
    // What the box holds after the answer. Form5 turns letters into capitals as part of the entry,
    // Form6 leaves the text as typed; blanks stay on both.
    QTest::addColumn<QString>("nellaCasella");
    QTest::addColumn<bool>("giusto");

    // Seven beads on both screens.
    QTest::newRow("Form5 small letters become capitals") << "Form5"
                                                         << "sette"
                                                         << "SETTE" << true;
    QTest::newRow("Form5 spaces around") << "Form5"
                                         << "  sette "
                                         << "  SETTE " << true;
    QTest::newRow("Form5 digits are wrong") << "Form5"
                                            << "7"
                                            << "7" << false;
    QTest::newRow("Form5 space inside") << "Form5"
                                        << "set te"
                                        << "SET TE" << false;
    QTest::newRow("Form6 7") << "Form6"
                             << "7"
                             << "7" << true;
    // Form6 reads the box with the rules of the numeroIniziale rows: the comma ends the reading
    // and 7 is left, though the box still shows "7,5".
    QTest::newRow("Form6 comma stops the reading") << "Form6"
                                                   << "7,5"
                                                   << "7,5" << true;
    QTest::newRow("Form6 7.0") << "Form6"
                               << "7.0"
                               << "7.0" << true;
    QTest::newRow("Form6 letters not turned to capitals") << "Form6"
                                                          << "7a"
                                                          << "7a" << true;
    QTest::newRow("Form6 minus 7") << "Form6"
                                   << "-7"
                                   << "-7" << false;
    QTest::newRow("Form6 7 7 reads as 77") << "Form6"
                                           << "7 7"
                                           << "7 7" << false;
    QTest::newRow("Form6 word") << "Form6"
                                << "sette"
                                << "sette" << false;
    // Spaces alone read as 0, which can't be right because there is at least one bead. They count
    // as a wrong answer, unlike a truly empty box, which letturaSbagliata shows is ignored.
    QTest::newRow("Form6 only spaces") << "Form6"
                                       << "   "
                                       << "   " << false;
}

void TestAbaco::letturaRisposte()
{
    QFETCH(QString, schermata);
    QFETCH(QString, digitato);
    QFETCH(QString, nellaCasella);
    QFETCH(bool, giusto);

    Banco banco;
    // Nine times 0.7 is 6.3, cut to 6, plus one: seven beads on both screens.
    Schermata *s = banco.apri(schermata, {0.0, 0.7});
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(7));
    // A right answer alone draws a sound. A value queued for a wrong one would stay in the queue
    // and fail the last check of this test.
    if (giusto)
        banco.casuale.aggiungi({0.0});
    Rispondi(s, digitato);
    QCOMPARE(Testo(s, "Text1"), nellaCasella);
    QCOMPARE(banco.stato().ContaEsatti, qint16(giusto ? 1 : 0));
    QCOMPARE(banco.stato().ContaErrati, qint16(giusto ? 0 : 1));
    QVERIFY(banco.casuale.valori.empty());
}

void TestAbaco::letturaGiustaInAttesa_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("risposta");
    QTest::newRow("Form5") << "Form5"
                           << "TRE";
    QTest::newRow("Form6") << "Form6"
                           << "3";
}

void TestAbaco::letturaGiustaInAttesa()
{
    QFETCH(QString, schermata);
    QFETCH(QString, risposta);

    Banco banco;
    // Nine times 0.25 is 2.25, cut to 2, plus one: three beads, hence the answers "TRE" and "3".
    Schermata *s = banco.apri(schermata, {0.0, 0.25});
    AlSuono visto;
    Osserva(banco, s, visto);

    banco.casuale.aggiungi({0.3});
    Rispondi(s, risposta);
    QCOMPARE(banco.suonatore.suonati, QStringList{"/programma/suoni/si2.wav"});
    // Faces, count and label come before the sound.
    QVERIFY(visto.facciaRide);
    QCOMPARE(visto.esatti, QStringLiteral(" 1"));
    // Solved: the beads and the answer stay, the box is locked until "avanti".
    QCOMPARE(Palline(s), PrimeAccese(3));
    QCOMPARE(Testo(s, "Text1"), risposta);
    // There is no "Conferma" to lock here, as on Form4: it is the box that closes, so the answer
    // can't be given twice.
    QVERIFY(!Abilitato(s, "Text1"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    Premi(s, Qt::LeftButton);
    QCOMPARE(Palline(s), PrimeAccese(3));

    // "avanti": colour, then the number of beads; the box empty, enabled and focused.
    banco.casuale.aggiungi({0.5, 0.999999});
    Clic(s, "BottoneAvanti");
    QCOMPARE(s->sfondo(), Colore(0.5));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(9));
    QCOMPARE(Palline(s), PrimeAccese(9));
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    // The box was disabled during the wait and had to give up the focus, so it must be enabled
    // again and then get it back.
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestAbaco::letturaSbagliata_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::newRow("Form5") << "Form5";
    QTest::newRow("Form6") << "Form6";
}

void TestAbaco::letturaSbagliata()
{
    QFETCH(QString, schermata);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.25});
    AlSuono visto;
    Osserva(banco, s, visto);

    // A click on "u" leaves the typing in the box; a wrong answer counts, keeps the focus in
    // the box and shows the count, all before the sound.
    Rispondi(s, "x");
    // The press on "u" must not take the focus away from the box, or the Enter that follows would
    // not be meant for it.
    Premi(s, Qt::LeftButton);
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    // Enter again on the same text counts as a second mistake. `visto` is overwritten by each
    // sound, so the checks below look at the second one.
    QTest::keyClick(Controllo<QWidget>(s, "Text1"), Qt::Key_Return);
    QVERIFY(visto.facciaTriste);
    QVERIFY(!visto.facciaRide);
    // The count is already 2 when the second sound starts. On Form4 it would still be 1 at this
    // point.
    QCOMPARE(visto.contaErrati, qint16(2));
    QVERIFY(visto.fuocoInText1);
    QCOMPARE(visto.errati, QStringLiteral(" 2"));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 2"));
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/no.wav"}));
    QCOMPARE(Testo(s, "Text1"), schermata == "Form5" ? QStringLiteral("X") : QStringLiteral("x"));
    QCOMPARE(Palline(s), PrimeAccese(3));

    // Enter on an empty box counts nothing.
    Controllo<QLineEdit>(s, "Text1")->clear();
    // An empty answer stands for Enter alone on the box just cleared.
    Rispondi(s, QString());
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(banco.suonatore.suonati.size(), 2);
}

void TestAbaco::letturaAutomatico()
{
    Banco banco;
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri("Form6", {0.0, 0.25});
    QVERIFY(!Visibile(s, "BottoneAvanti"));

    // The success sound, then the next exercise at once: colour, then the beads.
    banco.casuale.aggiungi({0.0, 0.99, 0.0});
    Rispondi(s, "3");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(s->sfondo(), Colore(0.99));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(1));
    QCOMPARE(Palline(s), PrimeAccese(1));
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestAbaco::posti_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QRect>("posto");
    // The height of the control's font in pixels; -1 for the beads and the wire, where there is no
    // text to measure.
    QTest::addColumn<int>("pixelCarattere");

    // The beads go up by 28 pixels each: from 318 for pal_u(0) to 94 for pal_u(8) is 224, that is
    // 8 steps of 28. They are 29 pixels high, so neighbours share one row.
    QTest::newRow("Form4 lowest bead") << "Form4"
                                       << "pal_u(0)" << QRect(204, 318, 29, 29) << -1;
    QTest::newRow("Form4 highest bead") << "Form4"
                                        << "pal_u(8)" << QRect(204, 94, 29, 29) << -1;
    QTest::newRow("Form4 wire with its margin") << "Form4"
                                                << "FiloAbaco(2)" << QRect(216, 45, 6, 302) << -1;
    QTest::newRow("Form4 u") << "Form4"
                             << "Bot_u" << QRect(184, 352, 65, 49) << 32;
    QTest::newRow("Form4 number") << "Form4"
                                  << "EtichettaNumero" << QRect(24, 8, 409, 41) << 24;
    QTest::newRow("Form4 Conferma") << "Form4"
                                    << "BottoneConferma" << QRect(480, 256, 127, 66) << 19;
    QTest::newRow("Form4 avanti") << "Form4"
                                  << "BottoneAvanti" << QRect(480, 328, 129, 65) << 19;
    QTest::newRow("Form5 lowest bead") << "Form5"
                                       << "pal_u(0)" << QRect(133, 238, 29, 29) << -1;
    QTest::newRow("Form5 box") << "Form5"
                               << "Text1" << QRect(210, 176, 393, 57) << 35;
    QTest::newRow("Form5 avanti") << "Form5"
                                  << "BottoneAvanti" << QRect(400, 256, 129, 65) << 19;
    QTest::newRow("Form6 box") << "Form6"
                               << "Text1" << QRect(296, 184, 121, 89) << 64;
    QTest::newRow("Form6 label") << "Form6"
                                 << "Label3" << QRect(240, 288, 199, 18) << 16;
    QTest::newRow("Form6 u") << "Form6"
                             << "Bot_u" << QRect(113, 272, 65, 49) << 32;
}

void TestAbaco::posti()
{
    QFETCH(QString, schermata);
    QFETCH(QString, controllo);
    QFETCH(QRect, posto);
    QFETCH(int, pixelCarattere);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.5});
    auto *w = Controllo<QWidget>(s, controllo);
    QCOMPARE(w->geometry(), posto);
    if (pixelCarattere > 0)
        QCOMPARE(w->font().pixelSize(), pixelCarattere);

    // At twice the size every piece of the abacus doubles.
    Design::Applica(s->area(), QSize(1600, 1200));
    QCOMPARE(w->geometry(),
             QRect(posto.x() * 2, posto.y() * 2, posto.width() * 2, posto.height() * 2));
}

void TestAbaco::filoSopraLePalline()
{
    Banco banco;
    Schermata *s = banco.apri("Form4", {0.0, 0.5});
    // With two beads on, the wire crosses lit beads below and hidden ones above, so one picture
    // can show both cases.
    Premi(s, Qt::LeftButton, 2);
    // grab() paints the area with all its children, so the picture shows what really lies on top.
    // The points below are in the area's own pixels, which needs a device pixel ratio of 1.
    const QImage immagine = s->area()->grab().toImage();
    const QColor blu(0, 0, 255), nero(0, 0, 0);
    // Bead 0 stands at x 204..232, y 318..346: blue beside the wire, the wire black over its
    // middle.
    QCOMPARE(immagine.pixelColor(210, 332), blu);
    QCOMPARE(immagine.pixelColor(227, 332), blu);
    QCOMPARE(immagine.pixelColor(219, 332), nero);
    // Bead 1, shown; bead 2, hidden: the background shows beside the wire.
    QCOMPARE(immagine.pixelColor(210, 304), blu);
    QCOMPARE(immagine.pixelColor(210, 276), s->sfondo());
    QCOMPARE(immagine.pixelColor(219, 276), nero);
}

void TestAbaco::registro_data()
{
    // On Form4 the answer is the beads put on before "Conferma"; elsewhere, the text typed.
    QTest::addColumn<QString>("risposta");
    // The row expected in the register: the first item is the screen to open, then come the
    // exercise, the wanted answer, the given one and the outcome. registro() uses the first to
    // choose how to answer and the last to know whether a sound will be drawn.
    QTest::addColumn<QStringList>("tenuta");

    // Seven wanted on every screen.
    QTest::newRow("Form4 right") << "7" << QStringList{"Form4", "", "abaco: 7", "7", "7", "giusta"};
    QTest::newRow("Form4 wrong") << "6"
                                 << QStringList{"Form4", "", "abaco: 7", "7", "6", "sbagliata"};
    // The answer is kept in capitals because Form5 has already changed it in the box.
    QTest::newRow("Form5 right, typed small")
        << "sette" << QStringList{"Form5", "", "abaco 7 → lettere", "SETTE", "SETTE", "giusta"};
    QTest::newRow("Form5 wrong, digits")
        << "7" << QStringList{"Form5", "", "abaco 7 → lettere", "SETTE", "7", "sbagliata"};
    // The given answer is kept word for word, "7,5", even though it was read as 7 and judged
    // right.
    QTest::newRow("Form6 right, kept as typed")
        << "7,5" << QStringList{"Form6", "", "abaco 7 → cifre", "7", "7,5", "giusta"};
    QTest::newRow("Form6 wrong") << "8" << QStringList{"Form6", "",  "abaco 7 → cifre",
                                                       "7",     "8", "sbagliata"};
}

void TestAbaco::registro()
{
    QFETCH(QString, risposta);
    QFETCH(QStringList, tenuta);

    Banco banco;
    // The child is chosen before the screen opens, so the answer is given with somebody already
    // playing.
    ScegliBambino(banco, QStringLiteral("Lia"));
    // 0.75 gives seven on both kinds of screen: 7.5 cut to 7 on Form4, and 6.75 cut to 6, plus
    // one, on the others.
    Schermata *s = banco.apri(tenuta.first(), {0.0, 0.75});
    if (tenuta.last() == QLatin1String("giusta"))
        banco.casuale.aggiungi({0.0}); // the success sound
    if (tenuta.first() == QLatin1String("Form4")) {
        // On Form4 the answer is a number of beads, so the text of the row must be a whole number
        // from 0 to 9.
        Premi(s, Qt::LeftButton, risposta.toInt());
        Clic(s, "BottoneConferma");
    } else {
        Rispondi(s, risposta);
    }

    const QList<QStringList> righe = RisposteTenute(banco);
    // One answer must leave exactly one row. A failed QCOMPARE leaves the test, so first() below
    // isn't called on an empty list.
    QCOMPARE(righe.size(), 1);
    ControllaRisposta(banco, righe.first(), tenuta);
}

// Supplies main() with the application object that the widgets need. The .moc file is included
// after it because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_MAIN(TestAbaco)
#include "tst_abaco.moc"
