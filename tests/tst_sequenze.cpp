// The three screens that ask for the missing number of a run.
#include "Banco.h"
#include "NumeroMancante.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The background colour that `r` draws from palette A or B.
QColor Colore(Tavolozza variante, double r)
{
    // Maps a raw draw to the colour a screen should show. Pass the same r that was queued for the
    // colour, or the comparison fails even when the screen is right. The + 1 makes the palette
    // index start from one.
    return Design::ColoreVB(TavolozzaSfondi(variante, Estrai(r, 18) + 1));
}

} // namespace

// Qt Test runs the private slots in order and calls each one once per row of its matching _data
// slot. Every test that opens a screen builds its own Banco, so counters, queued draws, dialogs
// and sounds never carry over. The usual path is to queue the draws, act through controls found by
// object name, then read both the shared state and the labels. Draws are used in the order queued,
// so each must be queued before the action that needs it.
class TestSequenze : public QObject {
    Q_OBJECT

private slots:
    void testi_data();
    void testi();
    void ordineDelleEstrazioni_data();
    void ordineDelleEstrazioni();
    void attesaDopoRispostaGiusta_data();
    void attesaDopoRispostaGiusta();
    void avantiDaTastiera();
    void automaticoProsegueSubito();
    void rispostaSbagliataTieneEsercizio();
    void invioSuCasellaVuotaNonConta();
    void testoEnormeIncollato();
    void invioTenutoContaUnaVolta();
    void informazioniENoLascianoTutto();
    void esciSiAzzeraETornaAlMenu();
    void chiusuraDallaFinestraChiede();
    void azzeraConteggio();
    void suoniDelleRisposte_data();
    void suoniDelleRisposte();
    void postiA800x600();
    void registro_data();
    void registro();
};

void TestSequenze::testi_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QString>("risolto");

    // The enum travels through the table as int, which needs no metatype registration. testi()
    // casts it back, and the type in QFETCH has to match the one in addColumn.
    const int mezzo = int(Mancante::InMezzo), seguente = int(Mancante::Seguente),
              precedente = int(Mancante::Precedente);
    QTest::newRow("middle 5") << mezzo << 5 << " 4 _______ 6"
                              << " 4  5  6";
    // Lowest n: the run then starts from 0, which must be printed and not dropped.
    QTest::newRow("middle 1") << mezzo << 1 << " 0 _______ 2"
                              << " 0  1  2";
    QTest::newRow("middle 8") << mezzo << 8 << " 7 _______ 9"
                              << " 7  8  9";
    QTest::newRow("following 5") << seguente << 5 << " 4 ___"
                                 << " 4  5";
    QTest::newRow("following 1") << seguente << 1 << " 0 ___"
                                 << " 0  1";
    // Only this kind reaches 9. The other two show n + 1, so they stop at 8 to keep the upper
    // neighbour a single digit.
    QTest::newRow("following 9") << seguente << 9 << " 8 ___"
                                 << " 8  9";
    // The question has two spaces before and after the gap, while the solved text has one leading
    // space and two between the numbers. The comparison is exact, so these spaces are part of what
    // is tested.
    QTest::newRow("preceding 5") << precedente << 5 << "  ___  6"
                                 << " 5  6";
    QTest::newRow("preceding 8") << precedente << 8 << "  ___  9"
                                 << " 8  9";
}

void TestSequenze::testi()
{
    QFETCH(int, tipo);
    QFETCH(int, n);
    QFETCH(QString, domanda);
    QFETCH(QString, risolto);
    // Both texts come from plain functions of kind and n, so no screen is opened here.
    QCOMPARE(TestoDomanda(Mancante(tipo), n), domanda);
    QCOMPARE(TestoRisolto(Mancante(tipo), n), risolto);
}

void TestSequenze::ordineDelleEstrazioni_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("primo");
    QTest::addColumn<double>("secondo");
    QTest::addColumn<int>("n");
    QTest::addColumn<QColor>("sfondo");
    QTest::addColumn<QString>("domanda");

    // Form17 draws the colour first; the others draw n first. Each row would give another
    // number and colour if the order were swapped.
    QTest::newRow("Form17 colour then n")
        << "Form17" << 0.0 << 0.5 << 5 << Colore(Tavolozza::B, 0.0) << " 4 _______ 6";
    // The top of the range for n: 0.999999 of eight values gives 8. If n took the 0.12 instead, it
    // would be int(0.12 * 8) + 1 = 1.
    QTest::newRow("Form17 highest n")
        << "Form17" << 0.12 << 0.999999 << 8 << Colore(Tavolozza::B, 0.12) << " 7 _______ 9";
    QTest::newRow("Form18 n then colour")
        << "Form18" << 0.5 << 0.0 << 5 << Colore(Tavolozza::A, 0.0) << " 4 ___";
    // Form18 picks among nine values, so the same 0.999999 gives 9 here and 8 on the other two
    // screens.
    QTest::newRow("Form18 draws 9")
        << "Form18" << 0.999999 << 0.12 << 9 << Colore(Tavolozza::A, 0.12) << " 8 ___";
    // 2.5 / 18 falls in the middle of the third of eighteen equal parts, so rounding cannot push
    // it into a neighbouring colour. The colour is written out here instead of going through
    // Colore(), which checks the palette itself.
    QTest::newRow("Form18 palette A gives red")
        << "Form18" << 0.0 << 2.5 / 18 << 1 << QColor(255, 0, 0) << " 0 ___";
    // The same two draws as the row above, so the different colour comes from the palette alone.
    QTest::newRow("Form19 palette B never red")
        << "Form19" << 0.0 << 2.5 / 18 << 1 << QColor(255, 192, 192) << "  ___  2";
    QTest::newRow("Form19 n then colour")
        << "Form19" << 0.999999 << 0.0 << 8 << Colore(Tavolozza::B, 0.0) << "  ___  9";
}

void TestSequenze::ordineDelleEstrazioni()
{
    QFETCH(QString, schermata);
    QFETCH(double, primo);
    QFETCH(double, secondo);
    QFETCH(int, n);
    QFETCH(QColor, sfondo);
    QFETCH(QString, domanda);

    Banco banco;
    Schermata *s = banco.apri(schermata, {primo, secondo});
    // Stops the test here if the screen did not open, before s is dereferenced.
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    // QCOMPARE wants the same type on both sides, hence the cast to the counter's qint16.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(n));
    QCOMPARE(s->sfondo(), sfondo);
    QCOMPARE(Testo(s, "EtichettaNumero"), domanda);
    QCOMPARE(Testo(s, "Text1"), QString());
    // The "no" face is already showing on a fresh screen, before any answer.
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "ComandoIconaSi"));
    // An empty queue shows that opening used both draws. A value left over would shift every later
    // draw by one.
    QVERIFY(banco.casuale.valori.empty());
}

void TestSequenze::attesaDopoRispostaGiusta_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("risolto");
    QTest::newRow("Form17") << "Form17"
                            << " 4  5  6";
    QTest::newRow("Form18") << "Form18"
                            << " 4  5";
    QTest::newRow("Form19") << "Form19"
                            << " 5  6";
}

void TestSequenze::attesaDopoRispostaGiusta()
{
    QFETCH(QString, schermata);
    QFETCH(QString, risolto);

    Banco banco;
    banco.stato().ContaEsatti = 12; // whatever an earlier screen left is zeroed on opening
    // With both draws at 0.5 the number is 5 on all three screens, whichever is drawn first and
    // whether there are eight or nine values: int(0.5 * 8) + 1 and int(0.5 * 9) + 1 are both 5. So
    // the rows need only the solved text.
    Schermata *s = banco.apri(schermata, {0.5, 0.5});
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));

    banco.casuale.aggiungi({0.0}); // the success sound
    Rispondi(s, "5");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // A counted label carries a leading space, while a zero is shown as "0" without one.
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QCOMPARE(Testo(s, "EtichettaNumero"), risolto);
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(!Visibile(s, "ComandoIconaNo"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    // The box is locked but keeps the answer, so a second answer cannot be counted for the same
    // exercise.
    QVERIFY(!Abilitato(s, "Text1"));
    QCOMPARE(Testo(s, "Text1"), QStringLiteral("5"));

    // Keys go nowhere while the solved run is shown.
    Rispondi(s, "5");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "Text1"), QStringLiteral("5"));

    // "avanti": a new exercise, the box empty and enabled, the laughing face still there.
    banco.casuale.aggiungi({0.0, 0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "BottoneAvanti"), Qt::LeftButton);
    // A draw of 0.0 gives 1, which differs from the earlier 5 and so proves that a new exercise
    // was drawn.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(1));
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    // Asks the screen for its focus widget, which works even when the test window is not the
    // active one.
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestSequenze::avantiDaTastiera()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    banco.casuale.aggiungi({0.0});
    Rispondi(s, "5");
    auto *avanti = Controllo<QWidget>(s, "BottoneAvanti");
    // The right answer locks the text box, so focus has to move to the button for the keyboard to
    // carry on.
    QCOMPARE(s->focusWidget(), avanti);

    // A held Enter on "avanti" goes on once, when it is let go.
    banco.casuale.aggiungi({0.0, 0.0});
    QTest::keyPress(avanti, Qt::Key_Return);
    // The last argument marks the event as auto-repeat. QTest::keyPress cannot set that flag, so
    // the event is built and sent by hand.
    QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    QCoreApplication::sendEvent(avanti, &ripetuto);
    // Neither the press nor the repeat has moved on yet: the number is still 5.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(5));
    QTest::keyRelease(avanti, Qt::Key_Return);
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(1));
    QVERIFY(Abilitato(s, "Text1"));
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    // One step used exactly the two draws queued for it.
    QVERIFY(banco.casuale.valori.empty());
}

void TestSequenze::automaticoProsegueSubito()
{
    Banco banco;
    // Set before the screen opens, so it starts without the "avanti" button.
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    QVERIFY(!Visibile(s, "BottoneAvanti"));

    // Sound, then the next exercise at once: colour, then n.
    banco.casuale.aggiungi({0.0, 0.99, 0.0});
    Rispondi(s, "5");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // Colour and n get different draws to pin their order. Swapped, n would be int(0.99 * 8) + 1 =
    // 8 instead of 1.
    QCOMPARE(s->sfondo(), Colore(Tavolozza::B, 0.99));
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(1));
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 0 _______ 2"));
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Abilitato(s, "Text1"));
    // The laughing face belongs to the answer just given, and the new exercise does not reset it.
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestSequenze::rispostaSbagliataTieneEsercizio()
{
    Banco banco;
    Schermata *s = banco.apri("Form18", {0.5, 0.0});
    // Text that is not a number is judged wrong. No draw is queued, because the wrong-answer sound
    // is a fixed file, unlike the right-answer one.
    Rispondi(s, "abc");
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 1"));
    QCOMPARE(Testo(s, "Text1"), QStringLiteral("abc"));
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 4 ___"));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(Abilitato(s, "Text1"));
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));

    // The same text again counts again; "7 7" reads as 77.
    QTest::keyClick(Controllo<QWidget>(s, "Text1"), Qt::Key_Return);
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    // One sound for each wrong answer, in order.
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/no.wav"}));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
}

void TestSequenze::invioSuCasellaVuotaNonConta()
{
    Banco banco;
    Schermata *s = banco.apri("Form19", {0.5, 0.0});
    // Enter on an empty box is ignored altogether: no count, no sound and no change to the label.
    Rispondi(s, QString());
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QVERIFY(banco.suonatore.suonati.isEmpty());
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral("0"));
}

void TestSequenze::testoEnormeIncollato()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    // Taken as QLineEdit, not QWidget, because insert() puts the whole text in at once, as a paste
    // does, without a key event per character.
    auto *text1 = Controllo<QLineEdit>(s, "Text1");
    // A hundred thousand digits, control characters and emoji: judged, never an error.
    text1->insert(QString(100000, QLatin1Char('5')) + QString::fromUtf8("\x01😀"));
    QTest::keyClick(text1, Qt::Key_Return);
    // The wanted number is 5 and the text is nearly all fives, so a check that looked only at the
    // first digit would wrongly accept it.
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 4 _______ 6"));
    QVERIFY(Abilitato(s, "Text1"));
}

void TestSequenze::invioTenutoContaUnaVolta()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    auto *text1 = Controllo<QWidget>(s, "Text1");
    // A wrong answer is used on purpose: the box stays enabled with its text, so each extra Enter
    // could count again. A right one would lock the box and hide the problem.
    QTest::keyClicks(text1, "9");
    // A held key: one press, repeated release/press pairs, one last release.
    QTest::keyPress(text1, Qt::Key_Return);
    for (int i = 0; i < 20; ++i) {
        QKeyEvent rilascio(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QCoreApplication::sendEvent(text1, &rilascio);
        QKeyEvent pressione(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QCoreApplication::sendEvent(text1, &pressione);
    }
    QTest::keyRelease(text1, Qt::Key_Return);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));

    // A release whose press went elsewhere (a message box closed with Enter) counts nothing.
    QTest::keyRelease(text1, Qt::Key_Return);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
}

void TestSequenze::informazioniENoLascianoTutto()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    // Leaves a count, a typed text and a face on the screen, so that there is something to lose.
    Rispondi(s, "3");
    const QColor sfondo = s->sfondo();

    Scegli(s, "MenuInformazioni");
    // Only the question of mnuEsci takes an answer, here no. The information box is a plain
    // message and needs none.
    banco.dialoghi.risposte = {false};
    Scegli(s, "mnuEsci");

    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(2));
    QCOMPARE(banco.dialoghi.visti[0].testo,
             QStringLiteral("Autore  \r\n ----------------------- \r\nhttps://esempio.invalid\r\n"
                            "mail: posta@esempio.invalid"));
    QVERIFY(!banco.dialoghi.visti[0].domanda);
    QCOMPARE(banco.dialoghi.visti[1].testo, QStringLiteral("Vuoi tornare al menù?"));
    QVERIFY(banco.dialoghi.visti[1].domanda);

    // Nothing was drawn again and nothing changed.
    QCOMPARE(banco.corrente(), s);
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 4 _______ 6"));
    QCOMPARE(Testo(s, "Text1"), QStringLiteral("3"));
    QCOMPARE(s->sfondo(), sfondo);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
}

void TestSequenze::esciSiAzzeraETornaAlMenu()
{
    Banco banco;
    banco.stato().AttendiBottone = false;
    // Held in a QPointer because the screen is deleted during the test, and the pointer then turns
    // null by itself.
    QPointer<Schermata> s = banco.apri("Form18", {0.5, 0.0});
    Rispondi(s, "1");
    QCOMPARE(banco.stato().ContaErrati, qint16(1));

    banco.dialoghi.risposte = {true};
    banco.casuale.aggiungi({0.3}); // the menu's colour
    Scegli(s, "mnuEsci");
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    // The old screen still exists at this point but is already disabled, so it takes no more
    // input. Its deletion comes later through the event loop, which is why the next check waits.
    QVERIFY(!s->isEnabled());
    QTRY_VERIFY(s.isNull());
    // The menu keeps the mode chosen before.
    auto *automatico = Controllo<QAbstractButton>(banco.corrente(), "Option1(0)");
    QVERIFY(automatico->isChecked());
}

void TestSequenze::chiusuraDallaFinestraChiede()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    banco.dialoghi.risposte = {false};
    // close() is refused at once and the question comes later from the event loop, hence the
    // waiting comparison.
    QVERIFY(!s->close());
    QTRY_COMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QCOMPARE(banco.dialoghi.visti[0].testo, QStringLiteral("Vuoi tornare al menù?"));
    QCOMPARE(banco.corrente(), s);
    QVERIFY(!s->isHidden());

    banco.dialoghi.risposte = {true};
    banco.casuale.aggiungi({0.3});
    // Even when the answer will be yes, close() returns false: the menu takes over by the usual
    // way back, not by the window closing.
    QVERIFY(!s->close());
    QTRY_COMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
}

void TestSequenze::azzeraConteggio()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    Rispondi(s, "4");
    banco.casuale.aggiungi({0.0});
    // The wrong "4" stays in the box, so without this Backspace the next answer would read "45".
    QTest::keyClick(Controllo<QWidget>(s, "Text1"), Qt::Key_Backspace);
    Rispondi(s, "5");
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 1"));

    Scegli(s, "MenuAzzera");
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral("0"));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral("0"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    // The solved exercise, the face and "avanti" stay.
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 4  5  6"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));
}

void TestSequenze::suoniDelleRisposte_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<QString>("file");
    QTest::newRow("0 gives si1") << 0.0 << "/programma/suoni/si1.wav";
    // Four sounds share the range equally, and 0.25 is exactly the first boundary: 0.25 * 4 = 1,
    // which already belongs to the second file.
    QTest::newRow("0.25 gives si2") << 0.25 << "/programma/suoni/si2.wav";
    QTest::newRow("0.7 gives si3") << 0.7 << "/programma/suoni/si3.wav";
    QTest::newRow("near 1 gives si4") << 0.9999999999 << "/programma/suoni/si4.wav";
}

void TestSequenze::suoniDelleRisposte()
{
    QFETCH(double, r);
    QFETCH(QString, file);
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.5});
    banco.casuale.aggiungi({r});
    // A leading zero is accepted: "05" counts as 5, so a success sound is played.
    Rispondi(s, "05");
    QCOMPARE(banco.suonatore.suonati, QStringList{file});
}

void TestSequenze::postiA800x600()
{
    Banco banco;
    Schermata *s = banco.apri("Form18", {0.5, 0.0});
    QCOMPARE(Controllo<QWidget>(s, "Text1")->geometry(), QRect(168, 182, 209, 145));
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaNo")->geometry(), QRect(392, 7, 57, 50));
    // The font must be set in pixels. One set in points would give -1 here, and its size would
    // change with the screen's resolution.
    QCOMPARE(Controllo<QWidget>(s, "EtichettaNumero")->font().pixelSize(), 35);
    QCOMPARE(s->windowTitle(), QStringLiteral("Scrivi il numero seguente"));
}

void TestSequenze::registro_data()
{
    // The kept fields include the screen, the question, the wanted number, the typed text and the
    // outcome. The question is stored in a shorter form than on screen: " 4 _______ 6" becomes "4
    // ___ 6".
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QStringList>("tenuta");

    // Five wanted on every screen; the answer is kept as typed.
    QTest::newRow("Form17 right") << "5"
                                  << QStringList{"Form17", "", "4 ___ 6", "5", "5", "giusta"};
    QTest::newRow("Form17 wrong") << "46"
                                  << QStringList{"Form17", "", "4 ___ 6", "5", "46", "sbagliata"};
    QTest::newRow("Form18 right, leading zero")
        << "05" << QStringList{"Form18", "", "4 ___", "5", "05", "giusta"};
    QTest::newRow("Form18 wrong") << "4"
                                  << QStringList{"Form18", "", "4 ___", "5", "4", "sbagliata"};
    QTest::newRow("Form19 right") << "5" << QStringList{"Form19", "", "___ 6", "5", "5", "giusta"};
    QTest::newRow("Form19 wrong") << "sei"
                                  << QStringList{"Form19", "", "___ 6", "5", "sei", "sbagliata"};
}

void TestSequenze::registro()
{
    QFETCH(QString, digitato);
    QFETCH(QStringList, tenuta);

    Banco banco;
    ScegliBambino(banco, QStringLiteral("Lia"));
    // The same draw for colour and number, whichever comes first.
    Schermata *s = banco.apri(tenuta.first(), {0.5, 0.5});
    // Only a right answer draws a sound. Queueing a draw for a wrong one would leave it unused.
    if (tenuta.last() == QLatin1String("giusta"))
        banco.casuale.aggiungi({0.0}); // the success sound
    Rispondi(s, digitato);

    const QList<QStringList> righe = RisposteTenute(banco);
    // One answer must leave exactly one row. This check also stops the test before first() is
    // called on an empty list.
    QCOMPARE(righe.size(), 1);
    ControllaRisposta(banco, righe.first(), tenuta);
}

// The class is defined in this source file, so the moc output must be included after it for
// Q_OBJECT to link.
QTEST_MAIN(TestSequenze)
#include "tst_sequenze.moc"
