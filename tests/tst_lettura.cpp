// The two screens that ask to write a number in digits and in letters.
#include "Banco.h"
#include "Tavolozza.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// Maps a colour draw to the background it should give: one of 18 equal slots, shifted by one
// because the palette index passed on starts at 1. A draw of 0.3 gives 0.3 * 18 = 5.4, slot 5, so
// index 6.
QColor ColoreB(double r)
{
    return Design::ColoreVB(TavolozzaSfondi(Tavolozza::B, Estrai(r, 18) + 1));
}

// The answer box of either screen. It is typed as QLineEdit so that tests can clear it, insert
// into it and compare it with the focus widget.
QLineEdit *Casella(QObject *schermata)
{
    return Controllo<QLineEdit>(schermata, QStringLiteral("Text1"));
}

// A key that types `carattere` as a keyboard would, press and release.
void Digita(QWidget *controllo, Qt::Key tasto, const QString &carattere)
{
    // The text travels in the event beside the key code, so the same key can carry "è" or "È". The
    // events live on the stack, which is fine because sendEvent delivers them before it returns.
    QKeyEvent pressione(QEvent::KeyPress, tasto, Qt::NoModifier, carattere);
    QCoreApplication::sendEvent(controllo, &pressione);
    QKeyEvent rilascio(QEvent::KeyRelease, tasto, Qt::NoModifier, carattere);
    QCoreApplication::sendEvent(controllo, &rilascio);
}

// The index is the number itself, so the order must stay 0 to 9. Form7 shows these words as they
// are; for Form8 they are lowered and typed as the answer.
const QStringList Parole = {"ZERO",   "UNO", "DUE",   "TRE",  "QUATTRO",
                            "CINQUE", "SEI", "SETTE", "OTTO", "NOVE"};

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus "_data". Each test
// builds its own Banco, so counters, sounds and queued draws start afresh. Random values are
// queued before the action that uses them, in the order in which the screen will take them.
class TestLettura : public QObject {
    Q_OBJECT

private slots:
    void estrazioni_data();
    void estrazioni();
    void ogniNumero_data();
    void ogniNumero();
    void risposte_data();
    void risposte();
    void incollatoNonCambia_data();
    void incollatoNonCambia();
    void accentiPassanoInvariati();
    void attesaDopoRispostaGiusta_data();
    void attesaDopoRispostaGiusta();
    void automaticoProsegueSubito_data();
    void automaticoProsegueSubito();
    void rispostaSbagliataTieneEsercizio_data();
    void rispostaSbagliataTieneEsercizio();
    void aperturaDalMenu_data();
    void aperturaDalMenu();
    void postiA800x600_data();
    void postiA800x600();
    void registro_data();
    void registro();
};

// Rows of the two draws made on opening and what they must lead to. Form7 has nine numbers from 1
// and Form8 ten from 0, so the same draw can mean different numbers: 0.0 gives 1 on one and 0 on
// the other.
void TestLettura::estrazioni_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("rColore");
    QTest::addColumn<double>("rNumero");
    QTest::addColumn<int>("n");
    QTest::addColumn<QColor>("sfondo");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<int>("rimescolate");

    // Colour first, then the number: swapping the two draws changes n in every row.
    QTest::newRow("Form7 lowest draw is 1")
        << "Form7" << 0.3 << 0.0 << 1 << ColoreB(0.3) << "UNO" << 0;
    // 0.35 * 9 = 3.15, cut to 3, plus 1 makes 4.
    QTest::newRow("Form7 draws 4") << "Form7" << 0.9 << 0.35 << 4 << ColoreB(0.9) << "QUATTRO" << 0;
    // A draw just under 1 must stay on the last number: 8.99... is cut to 8, plus 1 makes 9, never
    // 10.
    QTest::newRow("Form7 near 1 draws 9")
        << "Form7" << 0.0 << 0.9999999999 << 9 << ColoreB(0.0) << "NOVE" << 0;
    // The middle of the third colour slot. The colour is written out here instead of coming from
    // ColoreB, so a wrong palette entry can't hide behind the same lookup on both sides.
    QTest::newRow("Form7 palette B never red")
        << "Form7" << 2.5 / 18 << 0.5 << 5 << QColor(255, 192, 192) << "CINQUE" << 0;
    // Form8 shows its number with a blank in front, and its opening reseeds the generator once,
    // which Form7 does not do.
    QTest::newRow("Form8 draws 0") << "Form8" << 0.3 << 0.0 << 0 << ColoreB(0.3) << " 0" << 1;
    QTest::newRow("Form8 draws 5") << "Form8" << 0.9 << 0.5 << 5 << ColoreB(0.9) << " 5" << 1;
    QTest::newRow("Form8 near 1 draws 9")
        << "Form8" << 0.0 << 0.9999999999 << 9 << ColoreB(0.0) << " 9" << 1;
    // Slot 16 of 0 to 17, again with the colour written out rather than looked up.
    QTest::newRow("Form8 palette B never blue")
        << "Form8" << 16.5 / 18 << 0.5 << 5 << QColor(255, 192, 255) << " 5" << 1;
}

// Checks a screen just after it opens: number, colour, empty focused box, and the "No" icon
// showing before anything has been answered.
void TestLettura::estrazioni()
{
    QFETCH(QString, schermata);
    QFETCH(double, rColore);
    QFETCH(double, rNumero);
    QFETCH(int, n);
    QFETCH(QColor, sfondo);
    QFETCH(QString, mostrato);
    QFETCH(int, rimescolate);

    Banco banco;
    Schermata *s = banco.apri(schermata, {rColore, rNumero});
    // Stops the row here if no screen opened; the lines below use the pointer.
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    // QCOMPARE wants the same type on both sides, hence the cast to the state's 16-bit integer.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(n));
    QCOMPARE(s->sfondo(), sfondo);
    QCOMPARE(Testo(s, "EtichettaNumero"), mostrato);
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "ComandoIconaSi"));
    QCOMPARE(s->focusWidget(), Casella(s));
    QCOMPARE(banco.casuale.rimescolate, rimescolate);
    // Both queued values must have been taken; one left over would mean that the screen drew less
    // than a colour and a number.
    QVERIFY(banco.casuale.valori.empty());
}

// Covers the whole range of both screens, with the right answer for each number.
void TestLettura::ogniNumero_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<QString>("risposta");

    // Starts at 1 because Form7 never asks for zero.
    for (int n = 1; n <= 9; ++n)
        QTest::addRow("Form7 %d", n) << "Form7" << n << Parole[n] << QString::number(n);
    // The answers are typed in small letters, so these rows also depend on Form8 turning them into
    // capitals.
    for (int n = 0; n <= 9; ++n)
        QTest::addRow("Form8 %d", n) << "Form8" << n << FormaConSegno(n) << Parole[n].toLower();
}

// Works backwards from the wanted number to the draw that produces it, then answers it correctly.
void TestLettura::ogniNumero()
{
    QFETCH(QString, schermata);
    QFETCH(int, n);
    QFETCH(QString, mostrato);
    QFETCH(QString, risposta);

    Banco banco;
    const double quanti = schermata == "Form7" ? 9 : 10;
    const int minimo = schermata == "Form7" ? 1 : 0;
    // The added half aims at the middle of the number's slot, where rounding can't tip it into a
    // neighbour. For 4 on Form7: (4 - 1 + 0.5) / 9 = 0.389, and 0.389 * 9 = 3.5, cut to 3, plus 1
    // gives 4.
    Schermata *s = banco.apri(schermata, {0.0, (n - minimo + 0.5) / quanti});
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(n));
    QCOMPARE(Testo(s, "EtichettaNumero"), mostrato);

    // A right answer draws once to choose its sound, so the value must be waiting before the
    // answer is given.
    banco.casuale.aggiungi({0.0});
    Rispondi(s, risposta);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
}

// What is typed and what the box then holds are separate columns because they differ on Form8,
// which capitalises. Form7 judges the value of the number read, Form8 the word itself.
void TestLettura::risposte_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("rNumero");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<bool>("giusta");

    // "SETTE" on display.
    const double sette = 0.7;
    // 0.7 * 9 = 6.3, cut to 6, plus 1 makes 7.
    QTest::newRow("7") << "Form7" << sette << "7"
                       << "7" << true;
    QTest::newRow("leading zero") << "Form7" << sette << "07"
                                  << "07" << true;
    QTest::newRow("spaces around") << "Form7" << sette << " 7 "
                                   << " 7 " << true;
    // Reading stops at the first character that is not part of the number, so the sign does no
    // harm here. The same sign after a word on Form8 makes the answer wrong.
    QTest::newRow("sign after the digit") << "Form7" << sette << "7!"
                                          << "7!" << true;
    // Text without digits counts as 0, which is not among the numbers of Form7, so copying the
    // word on display can't pass.
    QTest::newRow("the words read as 0") << "Form7" << sette << "SETTE"
                                         << "SETTE" << false;
    QTest::newRow("no capitals on Form7") << "Form7" << sette << "sette"
                                          << "sette" << false;
    // The whole run of digits is read, not just the first one.
    QTest::newRow("77") << "Form7" << sette << "77"
                        << "77" << false;

    // " 5" on display.
    const double cinque = 0.5;
    // 0.5 * 10 = 5, with no 1 added on Form8.
    QTest::newRow("typed lower case") << "Form8" << cinque << "cinque"
                                      << "CINQUE" << true;
    QTest::newRow("capitals") << "Form8" << cinque << "CINQUE"
                              << "CINQUE" << true;
    QTest::newRow("mixed case") << "Form8" << cinque << "Cinque"
                                << "CINQUE" << true;
    // Spaces at the ends are ignored in the comparison but stay in the box; a space within the
    // word is not forgiven.
    QTest::newRow("spaces at both ends") << "Form8" << cinque << "  cinque  "
                                         << "  CINQUE  " << true;
    QTest::newRow("digit") << "Form8" << cinque << "5"
                           << "5" << false;
    QTest::newRow("sign after") << "Form8" << cinque << "cinque!"
                                << "CINQUE!" << false;
    QTest::newRow("space inside") << "Form8" << cinque << "cin que"
                                  << "CIN QUE" << false;
    QTest::newRow("another number") << "Form8" << cinque << "sei"
                                    << "SEI" << false;
}

// Types an answer key by key, then presses Enter, looking at the box both before and after.
// Exactly one of the two counters may move.
void TestLettura::risposte()
{
    QFETCH(QString, schermata);
    QFETCH(double, rNumero);
    QFETCH(QString, digitato);
    QFETCH(QString, casella);
    QFETCH(bool, giusta);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, rNumero});
    QTest::keyClicks(Casella(s), digitato);
    // The capitals are in the box as they are typed, before any Enter.
    QCOMPARE(Testo(s, "Text1"), casella);

    // A wrong answer plays a fixed sound and needs no draw, so a value is queued only for the
    // right ones.
    if (giusta)
        banco.casuale.aggiungi({0.0}); // the success sound
    QTest::keyClick(Casella(s), Qt::Key_Return);
    QCOMPARE(banco.stato().ContaEsatti, qint16(giusta ? 1 : 0));
    QCOMPARE(banco.stato().ContaErrati, qint16(giusta ? 0 : 1));
    QCOMPARE(Visibile(s, "ComandoIconaSi"), giusta);
    // The whole list is compared, so a second sound for the same answer would fail too. The draw
    // of 0.0 picks the first success sound.
    QCOMPARE(banco.suonatore.suonati,
             QStringList{giusta ? "/programma/suoni/si1.wav" : "/programma/suoni/no.wav"});
    QCOMPARE(Testo(s, "Text1"), casella);
}

// Capitals come from typing alone: text that enters the box in another way keeps its case, and the
// comparison then takes the case seriously.
void TestLettura::incollatoNonCambia_data()
{
    QTest::addColumn<bool>("appunti");
    QTest::addColumn<QString>("primaDigitato");
    QTest::addColumn<QString>("incollato");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<bool>("giusta");

    QTest::newRow("lower case from the clipboard") << true << ""
                                                   << "cinque"
                                                   << "cinque" << false;
    QTest::newRow("lower case inserted") << false << ""
                                         << "cinque"
                                         << "cinque" << false;
    // The typed "cin" becomes "CIN" and the pasted "que" stays small, so the box holds "CINque",
    // which is not accepted.
    QTest::newRow("typed, then pasted") << true << "cin"
                                        << "que"
                                        << "CINque" << false;
    QTest::newRow("capitals from the clipboard") << true << ""
                                                 << " CINQUE "
                                                 << " CINQUE " << true;
}

// Brings text in by two routes, the paste shortcut and a direct insert, with 5 on display each
// time.
void TestLettura::incollatoNonCambia()
{
    QFETCH(bool, appunti);
    QFETCH(QString, primaDigitato);
    QFETCH(QString, incollato);
    QFETCH(QString, casella);
    QFETCH(bool, giusta);

    Banco banco;
    Schermata *s = banco.apri("Form8", {0.0, 0.5});
    QLineEdit *text1 = Casella(s);
    QTest::keyClicks(text1, primaDigitato);
    if (appunti) {
        QGuiApplication::clipboard()->setText(incollato);
        QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
    } else {
        // insert() changes the text without any key event, so a conversion tied to keys does not
        // see it.
        text1->insert(incollato);
    }
    QCOMPARE(text1->text(), casella);

    if (giusta)
        banco.casuale.aggiungi({0.0});
    QTest::keyClick(text1, Qt::Key_Return);
    QCOMPARE(banco.stato().ContaEsatti, qint16(giusta ? 1 : 0));
    QCOMPARE(banco.stato().ContaErrati, qint16(giusta ? 0 : 1));
    QCOMPARE(text1->text(), casella);
}

// Accented letters are left as they come, small or capital, while plain letters typed beside them
// are raised. The number on display is 3.
void TestLettura::accentiPassanoInvariati()
{
    Banco banco;
    Schermata *s = banco.apri("Form8", {0.0, 0.3});
    QLineEdit *text1 = Casella(s);
    QTest::keyClicks(text1, "tr");
    Digita(text1, Qt::Key_Egrave, QStringLiteral("è"));
    Digita(text1, Qt::Key_Agrave, QStringLiteral("à"));
    Digita(text1, Qt::Key_Egrave, QStringLiteral("È"));
    // Only "tr" has changed: "è" and "à" stay small and "È" stays capital.
    QCOMPARE(text1->text(), QStringLiteral("TRèàÈ"));

    // Backspace must still work through the key handling; three presses remove the three accented
    // letters one by one.
    QTest::keyClick(text1, Qt::Key_Backspace);
    QTest::keyClick(text1, Qt::Key_Backspace);
    QTest::keyClick(text1, Qt::Key_Backspace);
    QCOMPARE(text1->text(), QStringLiteral("TR"));

    // "trè" is not "TRE".
    Digita(text1, Qt::Key_Egrave, QStringLiteral("è"));
    QTest::keyClick(text1, Qt::Key_Return);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(text1->text(), QStringLiteral("TRè"));
}

void TestLettura::attesaDopoRispostaGiusta_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("casella");
    QTest::addColumn<QString>("dopoAvanti");

    QTest::newRow("Form7") << "Form7"
                           << "CINQUE"
                           << "5"
                           << "5"
                           << "UNO";
    QTest::newRow("Form8") << "Form8"
                           << " 5"
                           << "cinque"
                           << "CINQUE"
                           << " 0";
}

// The course with the "avanti" button: a right answer freezes the exercise, and the next one is
// drawn only when the button is clicked.
void TestLettura::attesaDopoRispostaGiusta()
{
    QFETCH(QString, schermata);
    QFETCH(QString, mostrato);
    QFETCH(QString, digitato);
    QFETCH(QString, casella);
    QFETCH(QString, dopoAvanti);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.5});
    QVERIFY(Visibile(s, "BottoneAvanti"));
    // The button is in view from the start but can't be used to skip an exercise that is still
    // unsolved.
    QVERIFY(!Abilitato(s, "BottoneAvanti"));

    banco.casuale.aggiungi({0.5}); // the success sound
    Rispondi(s, digitato);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(!Visibile(s, "ComandoIconaNo"));
    // The draw of 0.5 picks the third success sound, where 0.0 picks the first.
    QCOMPARE(banco.suonatore.suonati, QStringList{"/programma/suoni/si3.wav"});
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    QVERIFY(!Abilitato(s, "Text1"));
    // The box has just been disabled, so the focus has to move to the button for the keyboard to
    // go on working.
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "BottoneAvanti"));
    // The exercise and the answer stay on display.
    QCOMPARE(Testo(s, "EtichettaNumero"), mostrato);
    QCOMPARE(Testo(s, "Text1"), casella);

    // Keys go nowhere while the solved exercise is shown.
    Rispondi(s, digitato);
    // A second count here would mean that one exercise can be scored twice.
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "Text1"), casella);

    // "avanti": colour, then number; the box empty, enabled and focused; the face stays.
    banco.casuale.aggiungi({0.3, 0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "BottoneAvanti"), Qt::LeftButton);
    QCOMPARE(s->sfondo(), ColoreB(0.3));
    QCOMPARE(Testo(s, "EtichettaNumero"), dopoAvanti);
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    // Going on takes exactly the two values queued for it, with no further sound.
    QVERIFY(banco.casuale.valori.empty());
}

void TestLettura::automaticoProsegueSubito_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("nuovo");

    QTest::newRow("Form7") << "Form7"
                           << "5"
                           << "NOVE";
    QTest::newRow("Form8") << "Form8"
                           << "cinque"
                           << " 9";
}

// The course without the button: one right answer runs through the sound and straight into the
// next exercise.
void TestLettura::automaticoProsegueSubito()
{
    QFETCH(QString, schermata);
    QFETCH(QString, digitato);
    QFETCH(QString, nuovo);

    Banco banco;
    // Must be set before the screen opens, since the button is expected to be hidden from the
    // start.
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri(schermata, {0.0, 0.5});
    QVERIFY(!Visibile(s, "BottoneAvanti"));

    // Sound, then the next exercise at once: colour, then number.
    banco.casuale.aggiungi({0.0, 0.6, 0.9999999999});
    Rispondi(s, digitato);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(s->sfondo(), ColoreB(0.6));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(9));
    QCOMPARE(Testo(s, "EtichettaNumero"), nuovo);
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Abilitato(s, "Text1"));
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    // The happy face outlives the solved exercise, though the new one is already on display.
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestLettura::rispostaSbagliataTieneEsercizio_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("mostrato");
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("casella");

    QTest::newRow("Form7") << "Form7"
                           << "CINQUE"
                           << "6"
                           << "6";
    QTest::newRow("Form8") << "Form8"
                           << " 5"
                           << "cinqe"
                           << "CINQE";
}

// A wrong answer leaves everything as it was, text included, so that the child can correct it. No
// draws are queued, since neither a new exercise nor a success sound is due.
void TestLettura::rispostaSbagliataTieneEsercizio()
{
    QFETCH(QString, schermata);
    QFETCH(QString, mostrato);
    QFETCH(QString, digitato);
    QFETCH(QString, casella);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.5});
    // Kept from before the answer, to show that the background is not drawn again.
    const QColor sfondo = s->sfondo();
    Rispondi(s, digitato);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 1"));
    QCOMPARE(Testo(s, "Text1"), casella);
    QCOMPARE(Testo(s, "EtichettaNumero"), mostrato);
    // The draw of 0.5 means 5 on both screens: 4.5 cut to 4 plus 1 on Form7, and 5 itself on
    // Form8.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(5));
    QCOMPARE(s->sfondo(), sfondo);
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(Abilitato(s, "Text1"));
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));

    // The same text again counts again; an empty box counts nothing.
    QTest::keyClick(Casella(s), Qt::Key_Return);
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    Casella(s)->clear();
    QTest::keyClick(Casella(s), Qt::Key_Return);
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    // Three presses of Enter, two sounds: the one on the empty box is silent as well as uncounted.
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/no.wav"}));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
}

void TestLettura::aperturaDalMenu_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<int>("rimescolate");

    QTest::newRow("in cifre") << "Command6"
                              << "Form7" << 0;
    QTest::newRow("in lettere") << "Command22"
                                << "Form8" << 1;
}

// Goes from the menu to the exercise, back, and in again, to show that the second opening behaves
// like the first.
void TestLettura::aperturaDalMenu()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, schermata);
    QFETCH(int, rimescolate);

    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QVERIFY(Abilitato(menu, pulsante));
    // Queued only after the menu has taken its own value, or the menu would use up the colour
    // meant for the exercise.
    banco.casuale.aggiungi({0.0, 0.5});
    QTest::mouseClick(Controllo<QWidget>(menu, pulsante), Qt::LeftButton);
    QCOMPARE(banco.corrente()->objectName(), schermata);
    QCOMPARE(banco.casuale.rimescolate, rimescolate);

    // Every opening loads the screen afresh, and reseeds again where the screen does so.
    banco.dialoghi.risposte = {true};
    // Going back opens the menu again, and that needs one value. The "yes" to the question about
    // leaving is prepared first, because the question is asked within the call to Scegli.
    banco.casuale.aggiungi({0.0});
    Scegli(banco.corrente(), "mnuEsci");
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    banco.casuale.aggiungi({0.0, 0.5});
    QTest::mouseClick(Controllo<QWidget>(banco.corrente(), pulsante), Qt::LeftButton);
    QCOMPARE(banco.corrente()->objectName(), schermata);
    // Opening twice doubles the count: 0 stays 0 for Form7, and 1 becomes 2 for Form8.
    QCOMPARE(banco.casuale.rimescolate, 2 * rimescolate);
    QVERIFY(banco.casuale.valori.empty());
}

// Each QRect is x, y, width, height, not two corners, and is measured from the control's parent.
void TestLettura::postiA800x600_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QRect>("text1");
    QTest::addColumn<QRect>("label3");
    QTest::addColumn<QString>("istruzione");
    QTest::addColumn<QRect>("avanti");

    QTest::newRow("Form7") << "Form7" << QRect(168, 192, 209, 145) << QRect(161, 350, 225, 36)
                           << "Scrivi il numero in cifre" << QRect(424, 280, 129, 65);
    QTest::newRow("Form8") << "Form8" << QRect(34, 116, 468, 96) << QRect(76, 221, 379, 43)
                           << "Scrivi il numero in lettere" << QRect(368, 224, 129, 65);
}

// Pins the places of the controls: those that differ between the screens come from the row, those
// they share are written here.
void TestLettura::postiA800x600()
{
    QFETCH(QString, schermata);
    QFETCH(QRect, text1);
    QFETCH(QRect, label3);
    QFETCH(QString, istruzione);
    QFETCH(QRect, avanti);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.5});
    QCOMPARE(Controllo<QWidget>(s, "Text1")->geometry(), text1);
    // The mask drops the vertical flags, so only the horizontal alignment is judged.
    QCOMPARE(Casella(s)->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(Controllo<QWidget>(s, "Label3")->geometry(), label3);
    QCOMPARE(Testo(s, "Label3"), istruzione);
    // pixelSize() gives -1 for a font set in points, so this also demands a size set in pixels.
    QCOMPARE(Controllo<QWidget>(s, "Label3")->font().pixelSize(), 16);
    QCOMPARE(Controllo<QWidget>(s, "BottoneAvanti")->geometry(), avanti);
    QCOMPARE(Controllo<QWidget>(s, "EtichettaNumero")->geometry(), QRect(14, 63, 596, 85));
    QCOMPARE(Controllo<QLabel>(s, "EtichettaNumero")->alignment() & Qt::AlignHorizontal_Mask,
             Qt::Alignment(Qt::AlignLeft));
    // Both faces have the same rectangle, so they would cover each other if shown together.
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaNo")->geometry(), QRect(399, 7, 57, 50));
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaSi")->geometry(), QRect(399, 7, 57, 50));
    QCOMPARE(Controllo<QWidget>(s, "EtichettaEsatti")->geometry(), QRect(80, 16, 65, 41));
}

// The expected record does double duty: its first entry names the screen to open, its last says
// whether the answer is right. The others include the number as shown, the right answer and the
// answer given.
void TestLettura::registro_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QStringList>("tenuta");

    // "SETTE" and " 7" on display; the answer is kept as the box holds it.
    QTest::newRow("Form7 right") << "07" << QStringList{"Form7", "", "SETTE", "7", "07", "giusta"};
    QTest::newRow("Form7 wrong, the words")
        << "sette" << QStringList{"Form7", "", "SETTE", "7", "sette", "sbagliata"};
    // The number shown is kept without its leading blank, while the answer is kept in the capitals
    // that the box made of it.
    QTest::newRow("Form8 right, typed small")
        << "sette" << QStringList{"Form8", "", "7", "SETTE", "SETTE", "giusta"};
    // Here the blank belongs to the answer, and it is kept.
    QTest::newRow("Form8 wrong, with a space")
        << " otto" << QStringList{"Form8", "", "7", "SETTE", " OTTO", "sbagliata"};
}

void TestLettura::registro()
{
    QFETCH(QString, digitato);
    QFETCH(QStringList, tenuta);

    Banco banco;
    ScegliBambino(banco, QStringLiteral("Lia"));
    Schermata *s = banco.apri(tenuta.first(), {0.0, 0.7});
    if (tenuta.last() == QLatin1String("giusta"))
        banco.casuale.aggiungi({0.0}); // the success sound
    Rispondi(s, digitato);

    const QList<QStringList> righe = RisposteTenute(banco);
    // One answer, one record. A failed comparison leaves the test here, so first() is not called
    // on an empty list.
    QCOMPARE(righe.size(), 1);
    ControllaRisposta(banco, righe.first(), tenuta);
}

// Creates the QApplication that widgets need before it runs the tests.
QTEST_MAIN(TestLettura)
#include "tst_lettura.moc"
