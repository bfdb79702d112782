// The three screens where the child builds the missing tower of bricks.
#include "Banco.h"
#include "Mattoncino.h"
#include "TorreMancante.h"

#include <QImage>
#include <limits>

namespace {

// Background that the tests expect on all three screens, both when an exercise opens and after the
// next one has been drawn.
const QColor VerdeChiaro(192, 255, 192);
// Brick colours keep red in the lowest byte, so 0x000000FF is red, not blue;
// disabilitatoUgualeAbilitato checks that such a brick is really painted Qt::red.
constexpr quint32 Rosso = 0x000000FF;
constexpr quint32 Bianco = 0x00FFFFFF;
// The largest double below 1, standing for the top end of a random draw in [0, 1). It must still
// give the highest left tower, 7, and not spill over to 8.
const double QuasiUno = 1.0 - std::numeric_limits<double>::epsilon() / 2;

// A brick is found by its object name, column plus index in brackets: column "Label5" and index 3
// look up "Label5(3)". Index 0 is the bottom brick.
Mattoncino *Mattone(QObject *s, const char *colonna, int i)
{
    return Controllo<Mattoncino>(s, QStringLiteral("%1(%2)").arg(QLatin1String(colonna)).arg(i));
}

// The height of a given tower: bricks 0 to h - 1 shown, all others hidden; -1 for any other
// picture, such as a gap or a brick left over from the exercise before.
int AltezzaMostrata(QObject *s, const char *colonna)
{
    // Counts shown bricks from the bottom, then requires the rest to be hidden. With bricks 0, 1
    // and 3 shown the count stops at 2 and brick 3 gives -1; a fully hidden column gives 0. The
    // bound is tested before the lookup, so index 9 is not asked for.
    int altezza = 0;
    while (altezza < 9 && !Mattone(s, colonna, altezza)->isHidden())
        ++altezza;
    for (int i = altezza; i < 9; ++i)
        if (!Mattone(s, colonna, i)->isHidden())
            return -1;
    return altezza;
}

// The bricks the child has coloured, checked against the invariant of the column: red and
// disabled from the bottom, then white, with only the lowest white brick enabled. -1 if broken.
int Colorati(QObject *s)
{
    // Counts the red run from the bottom, then checks the whole column against it. With three red
    // bricks, 0 to 2 must be red and disabled, 3 white and enabled, 4 to 8 white and disabled.
    // With nine red no index equals the count, so every brick must be disabled.
    int rossi = 0;
    while (rossi < 9 && Mattone(s, "Label5", rossi)->colore() == Rosso)
        ++rossi;
    for (int i = 0; i < 9; ++i) {
        Mattoncino *m = Mattone(s, "Label5", i);
        if (m->isHidden() || m->colore() != (i < rossi ? Rosso : Bianco) ||
            m->isEnabled() != (i == rossi))
            return -1;
    }
    return rossi;
}

// Sends a real mouse click rather than calling a handler, so a disabled brick drops it just as it
// would for the child.
void Clicca(QObject *s, const char *colonna, int i, Qt::MouseButton tasto = Qt::LeftButton)
{
    QTest::mouseClick(Mattone(s, colonna, i), tasto);
}

// Clicks upwards from brick 0, because each click enables the brick above it; any other order
// would lose clicks. Zero builds nothing.
void Costruisci(QObject *s, int mattoncini)
{
    for (int i = 0; i < mattoncini; ++i)
        Clicca(s, "Label5", i);
}

// Clicks through the widget, so pressing a disabled button has no effect; attesaDopoRispostaGiusta
// relies on this.
void Premi(QObject *s, const char *pulsante)
{
    QTest::mouseClick(Controllo<QWidget>(s, QString::fromLatin1(pulsante)), Qt::LeftButton);
}

// Paints the widget into an image. The fixed format matters because QImage comparison also looks
// at the format, and it leaves alpha out of the result.
QImage Aspetto(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs each test once for every row of the slot with the same name plus "_data". Except
// for altezze, each run builds its own Banco, so counters, played sounds and scripted random
// values start afresh. Those values must be queued before the action that draws them.
class TestTorri : public QObject {
    Q_OBJECT

private slots:
    void altezze_data();
    void altezze();
    void torriMostrate_data();
    void torriMostrate();
    void soloIlMattoncinoPiuBassoRisponde();
    void noveMattonciniPoiBasta();
    void zeroENoveSempreSbagliati_data();
    void zeroENoveSempreSbagliati();
    void confermaRipetutaContaDueVolte();
    void attesaDopoRispostaGiusta();
    void disabilitatoUgualeAbilitato();
    void postiEScala();
    void registro_data();
    void registro();
};

void TestTorri::altezze_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("sinistra");

    // The range from 0 to 1 falls into seven equal steps for left heights 1 to 7. The rows test
    // both ends and both sides of the first boundary; 0.5 times 7 is 3.5, which lies in the fourth
    // step.
    QTest::newRow("0") << 0.0 << 1;
    QTest::newRow("just below 1/7") << (1.0 / 7 - 1e-12) << 1;
    QTest::newRow("just above 1/7") << (1.0 / 7 + 1e-12) << 2;
    QTest::newRow("half") << 0.5 << 4;
    QTest::newRow("near 1") << QuasiUno << 7;
}

// The three heights are always consecutive. A left tower of at most 7 keeps the right one at 9 or
// less, which is all a column can show.
void TestTorri::altezze()
{
    QFETCH(double, r);
    QFETCH(int, sinistra);
    const AltezzeTorri a = AltezzeDa(r);
    QCOMPARE(a.sinistra, qint16(sinistra));
    QCOMPARE(a.daTrovare, qint16(sinistra + 1));
    QCOMPARE(a.destra, qint16(sinistra + 2));
}

void TestTorri::torriMostrate_data()
{
    QTest::addColumn<QString>("schermata");
    // The first value is drawn when the screen opens, the second when the right answer brings the
    // next exercise.
    QTest::addColumn<double>("primo");
    QTest::addColumn<double>("secondo");
    // Heights of the left and right towers for the two draws; 0 for a column never shown.
    QTest::addColumn<int>("sinistra1");
    QTest::addColumn<int>("destra1");
    QTest::addColumn<int>("sinistra2");
    QTest::addColumn<int>("destra2");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("istruzione");

    const QString centrale = QStringLiteral("Clicca sui mattoncini della torre centrale per "
                                            "colorarli, poi premi il bottone 'conferma'.");
    const QString torre = QStringLiteral(
        "Clicca sui mattoncini della torre per colorarli, poi premi il bottone 'conferma'.");
    QTest::newRow("Form12 lowest then highest")
        << "Form12" << 0.0 << QuasiUno << 1 << 3 << 7 << 9 << "Trova la torre in mezzo" << centrale;
    // Going from tall to short shows that old bricks are hidden again: any of the 7 or 9 left over
    // would spoil the heights 1 and 3.
    QTest::newRow("Form12 highest then lowest")
        << "Form12" << QuasiUno << 0.0 << 7 << 9 << 1 << 3 << "Trova la torre in mezzo" << centrale;
    QTest::newRow("Form13 left only")
        << "Form13" << QuasiUno << 0.0 << 7 << 0 << 1 << 0 << "Trova la torre seguente" << torre;
    QTest::newRow("Form14 right only")
        << "Form14" << 0.0 << QuasiUno << 0 << 3 << 0 << 9 << "trova la torre precedente" << torre;
}

// Opening the screen and, in automatic mode, a right answer that brings the next exercise.
void TestTorri::torriMostrate()
{
    QFETCH(QString, schermata);
    QFETCH(double, primo);
    QFETCH(double, secondo);
    QFETCH(int, sinistra1);
    QFETCH(int, destra1);
    QFETCH(int, sinistra2);
    QFETCH(int, destra2);
    QFETCH(QString, titolo);
    QFETCH(QString, istruzione);

    Banco banco;
    // Set before the screen opens, since "avanti" is expected to be hidden from the start.
    banco.stato().AttendiBottone = false;
    // One value only: a colour drawn as well would run the scripted source dry.
    Schermata *s = banco.apri(schermata, {primo});
    // Stops the test here if the screen did not open, before the pointer is used.
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    QCOMPARE(Testo(s, "EtichettaNumero"), titolo);
    QCOMPARE(Testo(s, "Label6"), istruzione);
    QCOMPARE(s->sfondo(), VerdeChiaro);
    QVERIFY(!Visibile(s, "BottoneAvanti"));
    QVERIFY(Abilitato(s, "BottoneConferma"));
    // ComandoIconaNo is already showing before any answer has been given.
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "ComandoIconaSi"));
    QCOMPARE(AltezzaMostrata(s, "Label3"), sinistra1);
    QCOMPARE(AltezzaMostrata(s, "Label4"), destra1);
    QCOMPARE(Colorati(s), 0);

    // The wanted tower is one brick taller than the left one, one shorter than the right one.
    const int voluta = sinistra1 ? sinistra1 + 1 : destra1 - 1;
    // For example, Form13 with 7 on the left needs 8 bricks, while Form14 with no left tower and 3
    // on the right needs 2.
    Costruisci(s, voluta);
    banco.casuale.aggiungi({0.0, secondo}); // the success sound, then the next exercise
    Premi(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(!Visibile(s, "ComandoIconaNo"));
    QCOMPARE(banco.suonatore.suonati, QStringList{"/programma/suoni/si1.wav"});
    // The next exercise is already in place when the click returns: new towers and an empty
    // column, without "avanti" being pressed.
    QCOMPARE(AltezzaMostrata(s, "Label3"), sinistra2);
    QCOMPARE(AltezzaMostrata(s, "Label4"), destra2);
    QCOMPARE(Colorati(s), 0);
    QVERIFY(Abilitato(s, "BottoneConferma"));
    QCOMPARE(s->sfondo(), VerdeChiaro);
    // Nothing left over means the confirmation drew exactly the two values queued for it.
    QVERIFY(banco.casuale.valori.empty());
}

void TestTorri::soloIlMattoncinoPiuBassoRisponde()
{
    Banco banco;
    Schermata *s = banco.apri("Form12", {0.5}); // towers of 4 and 6, 5 wanted
    // Both bricks are above the lowest white one and therefore disabled, so nothing is coloured.
    Clicca(s, "Label5", 3);
    Clicca(s, "Label5", 1);
    QCOMPARE(Colorati(s), 0);
    // Brick 0 is enabled, so here it is the button that matters: only the left one colours.
    Clicca(s, "Label5", 0, Qt::RightButton);
    QCOMPARE(Colorati(s), 0);

    Clicca(s, "Label5", 0);
    Clicca(s, "Label5", 0); // red already: nothing more
    Clicca(s, "Label5", 2);
    QCOMPARE(Colorati(s), 1);
    Clicca(s, "Label5", 1);
    QCOMPARE(Colorati(s), 2);

    // The given towers ignore clicks and keep their colour.
    Clicca(s, "Label3", 0);
    // Index 5 is the top brick of a tower of 6.
    Clicca(s, "Label4", 5);
    QCOMPARE(Mattone(s, "Label3", 0)->colore(), Rosso);
    QCOMPARE(Mattone(s, "Label4", 5)->colore(), Rosso);
    QCOMPARE(AltezzaMostrata(s, "Label3"), 4);
    QCOMPARE(AltezzaMostrata(s, "Label4"), 6);
    QCOMPARE(Colorati(s), 2);

    // "Ricomincia" clears the column and nothing else.
    Premi(s, "Bot_ricomincia");
    QCOMPARE(Colorati(s), 0);
    QCOMPARE(AltezzaMostrata(s, "Label3"), 4);
    QCOMPARE(AltezzaMostrata(s, "Label4"), 6);
    QVERIFY(Abilitato(s, "BottoneConferma"));
    // Colouring and clearing make no sound; only a confirmation does.
    QVERIFY(banco.suonatore.suonati.isEmpty());
    Costruisci(s, 5);
    QCOMPARE(Colorati(s), 5);
    QVERIFY(banco.casuale.valori.empty());
}

void TestTorri::noveMattonciniPoiBasta()
{
    Banco banco;
    Schermata *s = banco.apri("Form14", {QuasiUno}); // a right tower of nine
    QCOMPARE(AltezzaMostrata(s, "Label4"), 9);
    // Only 8 are wanted here, but the column does not stop at the right answer: it can be filled
    // to the top.
    Costruisci(s, 9);
    QCOMPARE(Colorati(s), 9);
    for (int i = 0; i < 9; ++i) {
        QVERIFY(!Mattone(s, "Label5", i)->isEnabled());
        Clicca(s, "Label5", i);
    }
    QCOMPARE(Colorati(s), 9);
}

void TestTorri::zeroENoveSempreSbagliati_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("mattoncini");

    // The wanted height runs from 2 to 8, so an empty column and a full one are wrong for every
    // draw.
    QTest::newRow("none, 2 wanted") << "Form12" << 0.0 << 0;
    QTest::newRow("none, 8 wanted") << "Form13" << QuasiUno << 0;
    QTest::newRow("nine, 8 wanted") << "Form14" << QuasiUno << 9;
    QTest::newRow("nine, 2 wanted") << "Form12" << 0.0 << 9;
    // Seven is also the height of the left tower, so merely copying the given tower counts as
    // wrong.
    QTest::newRow("one short of 8") << "Form12" << QuasiUno << 7;
}

void TestTorri::zeroENoveSempreSbagliati()
{
    QFETCH(QString, schermata);
    QFETCH(double, r);
    QFETCH(int, mattoncini);

    Banco banco;
    Schermata *s = banco.apri(schermata, {r});
    Costruisci(s, mattoncini);
    // No random value is queued: a wrong answer plays the fixed no.wav and draws nothing, and the
    // bricks stay as they were.
    Premi(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.suonatore.suonati, QStringList{"/programma/suoni/no.wav"});
    QCOMPARE(Colorati(s), mattoncini);
}

void TestTorri::confermaRipetutaContaDueVolte()
{
    Banco banco;
    Schermata *s = banco.apri("Form13", {0.5}); // left tower of 4, 5 wanted
    Costruisci(s, 4);
    Premi(s, "BottoneConferma");
    // The same unchanged tower is confirmed again, and "Conferma" is still enabled after an error,
    // so it counts as a second one.
    Premi(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 2"));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "ComandoIconaSi"));
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/no.wav"}));
    QCOMPARE(Colorati(s), 4);

    // The tower stays, so one more brick makes it right.
    Clicca(s, "Label5", 4);
    // Only the sound is drawn, because in wait mode the next exercise is not drawn until "avanti".
    // Here 0.7 picks si3.wav, where 0.0 picks si1.wav.
    banco.casuale.aggiungi({0.7});
    Premi(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(banco.suonatore.suonati.last(), QStringLiteral("/programma/suoni/si3.wav"));
}

void TestTorri::attesaDopoRispostaGiusta()
{
    // The mode is not set here: a new Banco starts in wait mode, as the visible "avanti" shows.
    Banco banco;
    Schermata *s = banco.apri("Form12", {0.0}); // towers of 1 and 3, 2 wanted
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    // "avanti" starts disabled: a click draws nothing (the scripted source would run dry).
    Premi(s, "BottoneAvanti");
    QCOMPARE(AltezzaMostrata(s, "Label3"), 1);

    Costruisci(s, 2);
    banco.casuale.aggiungi({0.0});
    Premi(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // The two buttons swap roles after a right answer; with "Conferma" disabled the same exercise
    // cannot be counted twice.
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    QVERIFY(!Abilitato(s, "BottoneConferma"));
    QVERIFY(Abilitato(s, "Bot_ricomincia"));

    // The column and "Ricomincia" keep working; nothing can be confirmed.
    Clicca(s, "Label5", 2);
    QCOMPARE(Colorati(s), 3);
    Premi(s, "Bot_ricomincia");
    QCOMPARE(Colorati(s), 0);
    // A right tower is built again, so only the disabled button keeps the count and the sounds at
    // one.
    Costruisci(s, 2);
    Premi(s, "BottoneConferma");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    QCOMPARE(banco.suonatore.suonati.size(), 1);
    QCOMPARE(AltezzaMostrata(s, "Label3"), 1);

    // "avanti": a new exercise and an empty column, "Conferma" back, the laughing face kept.
    banco.casuale.aggiungi({QuasiUno});
    Premi(s, "BottoneAvanti");
    QCOMPARE(AltezzaMostrata(s, "Label3"), 7);
    QCOMPARE(AltezzaMostrata(s, "Label4"), 9);
    QCOMPARE(Colorati(s), 0);
    QVERIFY(Abilitato(s, "BottoneConferma"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QCOMPARE(s->sfondo(), VerdeChiaro);
    QVERIFY(banco.casuale.valori.empty());
}

void TestTorri::disabilitatoUgualeAbilitato()
{
    Banco banco;
    Schermata *s = banco.apri("Form12", {0.5});
    Mattoncino *primo = Mattone(s, "Label5", 0);
    Mattoncino *secondo = Mattone(s, "Label5", 1);
    QVERIFY(primo->isEnabled());
    QVERIFY(!secondo->isEnabled());
    // Taken before the click below, while brick 0 is white and enabled. Brick 1 is white but
    // disabled and must match it pixel for pixel, without the greying Qt usually gives disabled
    // widgets.
    const QImage biancoAbilitato = Aspetto(primo);
    QCOMPARE(Aspetto(secondo), biancoAbilitato);
    // Bordered: a black edge around the colour.
    QCOMPARE(biancoAbilitato.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(biancoAbilitato.pixelColor(biancoAbilitato.width() - 1, biancoAbilitato.height() / 2),
             QColor(Qt::black));
    QCOMPARE(biancoAbilitato.pixelColor(biancoAbilitato.rect().center()), QColor(Qt::white));

    // A brick the child coloured (disabled) looks like a brick of a given tower (enabled).
    Clicca(s, "Label5", 0);
    QVERIFY(!primo->isEnabled());
    QVERIFY(Mattone(s, "Label3", 0)->isEnabled());
    const QImage rossoDisabilitato = Aspetto(primo);
    QCOMPARE(rossoDisabilitato, Aspetto(Mattone(s, "Label3", 0)));
    QCOMPARE(rossoDisabilitato.pixelColor(rossoDisabilitato.rect().center()), QColor(Qt::red));
}

void TestTorri::postiEScala()
{
    Banco banco;
    Schermata *s = banco.apri("Form12", {QuasiUno});
    // Bricks are 33 high but placed 32 apart, counting up from y = 400: brick 4 is at 400 - 4 * 32
    // = 272 and brick 8 at 400 - 8 * 32 = 144. The extra pixel is the shared border.
    QCOMPARE(Mattone(s, "Label3", 0)->geometry(), QRect(40, 400, 33, 33));
    QCOMPARE(Mattone(s, "Label5", 8)->geometry(), QRect(120, 144, 33, 33));
    QCOMPARE(Mattone(s, "Label4", 4)->geometry(), QRect(216, 272, 33, 33));
    // Neighbouring bricks share their border line.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(Mattone(s, "Label5", i + 1)->geometry().bottom(),
                 Mattone(s, "Label5", i)->geometry().top());
    QCOMPARE(Controllo<QWidget>(s, "Bot_ricomincia")->geometry(), QRect(480, 224, 127, 66));
    QCOMPARE(Controllo<QWidget>(s, "BottoneConferma")->geometry(), QRect(483, 296, 127, 66));
    QCOMPARE(Controllo<QWidget>(s, "BottoneAvanti")->geometry(), QRect(480, 376, 129, 65));
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaNo")->geometry(), QRect(525, 98, 57, 50));
    QCOMPARE(Controllo<QWidget>(s, "EtichettaNumero")->font().pixelSize(), 24);
    QCOMPARE(Controllo<QWidget>(s, "Label6")->font().pixelSize(), 16);

    // On a screen twice as large the bricks and their border lines double.
    s->resize(1600, 1300);
    // Waits for the new size, since a window system may apply a resize later.
    QTRY_COMPARE(s->size(), QSize(1600, 1300));
    QCOMPARE(Mattone(s, "Label5", 0)->width(), 66);
    QCOMPARE(Mattone(s, "Label5", 0)->height(), 66);
    const QImage grande = Aspetto(Mattone(s, "Label5", 0));
    // The border is now two pixels wide: columns 0 and 1 are black and column 2 is already white.
    // Row 33 is halfway down the 66, away from the top and bottom edges.
    QCOMPARE(grande.pixelColor(1, 33), QColor(Qt::black));
    QCOMPARE(grande.pixelColor(2, 33), QColor(Qt::white));
}

void TestTorri::registro_data()
{
    // The bricks coloured before "Conferma".
    QTest::addColumn<int>("mattoncini");
    // The row expected in the register. Its first field also names the screen to open and its last
    // decides whether a sound must be queued; the fourth and fifth are the wanted and the built
    // heights.
    QTest::addColumn<QStringList>("tenuta");

    // Towers of 4 and 6 where shown, 5 wanted.
    QTest::newRow("Form12 right") << 5
                                  << QStringList{"Form12", "", "torri: 4 ? 6", "5", "5", "giusta"};
    QTest::newRow("Form12 wrong") << 4 << QStringList{"Form12", "",  "torri: 4 ? 6",
                                                      "5",      "4", "sbagliata"};
    QTest::newRow("Form13 right") << 5
                                  << QStringList{"Form13", "", "torri: 4 ?", "5", "5", "giusta"};
    QTest::newRow("Form13 wrong") << 6
                                  << QStringList{"Form13", "", "torri: 4 ?", "5", "6", "sbagliata"};
    QTest::newRow("Form14 right") << 5
                                  << QStringList{"Form14", "", "torri: ? 6", "5", "5", "giusta"};
    // An empty column is recorded as the answer "0", not as a missing one.
    QTest::newRow("Form14 wrong, nothing built")
        << 0 << QStringList{"Form14", "", "torri: ? 6", "5", "0", "sbagliata"};
}

void TestTorri::registro()
{
    QFETCH(int, mattoncini);
    QFETCH(QStringList, tenuta);

    Banco banco;
    // The child is chosen before the screen opens and the answer is given.
    ScegliBambino(banco, QStringLiteral("Lia"));
    Schermata *s = banco.apri(tenuta.first(), {0.5});
    Costruisci(s, mattoncini);
    if (tenuta.last() == QLatin1String("giusta"))
        banco.casuale.aggiungi({0.0}); // the success sound
    Premi(s, "BottoneConferma");

    const QList<QStringList> righe = RisposteTenute(banco);
    // One confirmation must leave one row. A failed comparison ends the test, so first() is not
    // called on an empty list.
    QCOMPARE(righe.size(), 1);
    ControllaRisposta(banco, righe.first(), tenuta);
}

// Bricks are widgets and need the full QApplication this macro creates. The moc file is included
// after it because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestTorri)
#include "tst_torri.moc"
