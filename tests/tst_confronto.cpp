// The screen where the child chooses ">", "<" or "=" between two numbers.
#include "Banco.h"
#include "Confronto.h"
#include "Tavolozza.h"

#include <QLabel>
#include <limits>

namespace {

// Drives the screen "Form15" through a Banco: a test queues draws, opens the screen, clicks signs
// or BottoneAvanti, then reads labels, icons, counters, sounds and background. An exercise takes
// three draws in order: first number, second number, colour. A right answer takes one more, for
// the success sound, while a wrong one takes none, so the draws must be queued before the click
// that uses them. The signs are numbered 0 for ">", 1 for "<" and 2 for "=", both as button
// indexes and as results of SegnoTra. Tests that open the screen build their own Banco, so
// counters, sounds and draws start afresh.
const double QuasiUno = 1.0 - std::numeric_limits<double>::epsilon() / 2;

// The background colour that `r` draws from palette A.
QColor Colore(double r)
{
    // Estrai gives 0 to 17 and the palette entries count from 1, hence the + 1: a draw of 2.5 / 18
    // gives 2, so entry 3, which is red in palette A.
    return Design::ColoreVB(TavolozzaSfondi(Tavolozza::A, Estrai(r, 18) + 1));
}

// The draw that gives the number n (0 to 9).
double Da(int n)
{
    // The half puts the draw in the middle of the tenth that belongs to n, away from rounding at
    // its edges: 7 gives 0.75, and 0.75 * 10 = 7.5 falls back to 7.
    return (n + 0.5) / 10;
}

// Sends a mouse event to the centre of the button instead of calling its slot, so a disabled
// button ignores it just as it would ignore the child.
void ScegliSegno(QObject *s, int segno)
{
    QTest::mouseClick(Controllo<QWidget>(s, QStringLiteral("Comando(%1)").arg(segno)),
                      Qt::LeftButton);
}

void Avanti(QObject *s)
{
    QTest::mouseClick(Controllo<QWidget>(s, QStringLiteral("BottoneAvanti")), Qt::LeftButton);
}

// True when the three buttons all agree with `abilitati`. With a mixed state both
// SegniAbilitati(s, true) and SegniAbilitati(s, false) are false, so the one is not the negation
// of the other.
bool SegniAbilitati(QObject *s, bool abilitati)
{
    for (int i = 0; i < 3; ++i)
        if (Abilitato(s, QStringLiteral("Comando(%1)").arg(i)) != abilitati)
            return false;
    return true;
}

} // namespace

class TestConfronto : public QObject {
    Q_OBJECT

private slots:
    void segnoTra_data();
    void segnoTra();
    void ordineDelleEstrazioni_data();
    void ordineDelleEstrazioni();
    void segnoRisoltoInAttesa_data();
    void segnoRisoltoInAttesa();
    void avantiPrimaDiRispondere();
    void automaticoNonMostraIlSegno();
    void numeriUgualiSoloUguale();
    void aspettoEPosti();
    void registro_data();
    void registro();
};

void TestConfronto::segnoTra_data()
{
    QTest::addColumn<int>("primo");
    QTest::addColumn<int>("secondo");
    QTest::addColumn<int>("segno");

    QTest::newRow("greater") << 5 << 3 << 0;
    QTest::newRow("smaller") << 3 << 5 << 1;
    QTest::newRow("equal") << 4 << 4 << 2;
    QTest::newRow("9 > 0") << 9 << 0 << 0;
    QTest::newRow("0 < 9") << 0 << 9 << 1;
    QTest::newRow("0 = 0") << 0 << 0 << 2;
    QTest::newRow("9 = 9") << 9 << 9 << 2;
    // Numbers one apart, at the top of the range, catch a comparison that is off by one.
    QTest::newRow("neighbours") << 8 << 9 << 1;
}

// Checks the rule by itself, with no screen, so a failure here points at SegnoTra and not at the
// buttons.
void TestConfronto::segnoTra()
{
    QFETCH(int, primo);
    QFETCH(int, secondo);
    QFETCH(int, segno);
    QCOMPARE(SegnoTra(primo, secondo), segno);
}

void TestConfronto::ordineDelleEstrazioni_data()
{
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<double>("r3");
    QTest::addColumn<QString>("primo");
    QTest::addColumn<QString>("secondo");
    QTest::addColumn<QColor>("sfondo");

    // Each row would show other numbers or another colour if the draws came in another order.
    QTest::newRow("0 and 9, red") << 0.0 << QuasiUno << 2.5 / 18 << "0"
                                  << "9" << QColor(255, 0, 0);
    // QuasiUno is the largest double below 1, so it must give the last digit, 9, and not 10. The
    // colour draw 16.5 / 18 gives 16, so entry 17, blue.
    QTest::newRow("9 and 0, blue") << QuasiUno << 0.0 << 16.5 / 18 << "9"
                                   << "0" << QColor(0, 0, 255);
    QTest::newRow("3 and 7, first colour") << 0.3 << 0.7 << 0.0 << "3"
                                           << "7" << Colore(0.0);
}

// Opens the screen with three known draws and checks the state before any answer: both numbers
// written, the sign between them hidden, the "no" icon shown and the three signs clickable.
void TestConfronto::ordineDelleEstrazioni()
{
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(double, r3);
    QFETCH(QString, primo);
    QFETCH(QString, secondo);
    QFETCH(QColor, sfondo);

    Banco banco;
    Schermata *s = banco.apri("Form15", {r1, r2, r3});
    QVERIFY(s);
    QCOMPARE(Testo(s, "EtNumero(0)"), primo);
    QCOMPARE(Testo(s, "EtNumero(1)"), secondo);
    QCOMPARE(s->sfondo(), sfondo);
    QVERIFY(!Visibile(s, "Label3"));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "ComandoIconaSi"));
    QVERIFY(SegniAbilitati(s, true));
    QCOMPARE(Testo(s, "Comando(0)"), QStringLiteral(">"));
    QCOMPARE(Testo(s, "Comando(1)"), QStringLiteral("<"));
    QCOMPARE(Testo(s, "Comando(2)"), QStringLiteral("="));
    // An empty queue proves that opening the exercise took exactly the three draws, with none left
    // over to shift the next exercise.
    QVERIFY(banco.casuale.valori.empty());
}

void TestConfronto::segnoRisoltoInAttesa_data()
{
    QTest::addColumn<int>("primo");
    QTest::addColumn<int>("secondo");
    QTest::addColumn<int>("segno");
    QTest::addColumn<QString>("scritto");

    QTest::newRow(">") << 7 << 2 << 0 << ">";
    QTest::newRow("<") << 0 << 1 << 1 << "<";
    QTest::newRow("=") << 9 << 9 << 2 << "=";
}

// Follows a right answer in the mode that waits for BottoneAvanti: the solved sign stays on view
// and the signs are locked until the click that brings the next exercise.
void TestConfronto::segnoRisoltoInAttesa()
{
    QFETCH(int, primo);
    QFETCH(int, secondo);
    QFETCH(int, segno);
    QFETCH(QString, scritto);

    Banco banco;
    Schermata *s = banco.apri("Form15", {Da(primo), Da(secondo), 0.0});
    // The draw for the success sound. Here 0.25 picks si2.wav; in numeriUgualiSoloUguale a draw
    // near 1 picks si4.wav.
    banco.casuale.aggiungi({0.25});
    ScegliSegno(s, segno);
    // The counter is a qint16 and QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // A counted value is written with a leading space in the place of the sign; a counter not yet
    // touched reads "0", as avantiPrimaDiRispondere checks.
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QCOMPARE(banco.suonatore.suonati, QStringList{"/programma/suoni/si2.wav"});
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(!Visibile(s, "ComandoIconaNo"));
    QVERIFY(Visibile(s, "Label3"));
    QCOMPARE(Testo(s, "Label3"), scritto);
    QVERIFY(SegniAbilitati(s, false));
    QVERIFY(Abilitato(s, "BottoneAvanti"));

    // The signs take no clicks until "avanti".
    for (int i = 0; i < 3; ++i)
        ScegliSegno(s, i);
    // Three more clicks, one of them on the right sign, must leave both counters as they were.
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));

    // Queued before the click, because "avanti" draws the next exercise during it: 1, 6 and the
    // colour of 0.5.
    banco.casuale.aggiungi({Da(1), Da(6), 0.5});
    Avanti(s);
    QVERIFY(!Visibile(s, "Label3"));
    QVERIFY(SegniAbilitati(s, true));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QCOMPARE(Testo(s, "EtNumero(0)"), QStringLiteral("1"));
    QCOMPARE(Testo(s, "EtNumero(1)"), QStringLiteral("6"));
    QCOMPARE(s->sfondo(), Colore(0.5));
    // The icon tells of the last answer, so it stays after the exercise has changed.
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    QVERIFY(banco.casuale.valori.empty());
}

// "Avanti" is enabled when the screen opens, so the first exercise may be skipped unanswered. The
// skip counts as neither right nor wrong and plays no sound.
void TestConfronto::avantiPrimaDiRispondere()
{
    Banco banco;
    Schermata *s = banco.apri("Form15", {Da(2), Da(5), 0.0});
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));

    banco.casuale.aggiungi({Da(8), Da(4), 0.9});
    Avanti(s);
    QCOMPARE(Testo(s, "EtNumero(0)"), QStringLiteral("8"));
    QCOMPARE(Testo(s, "EtNumero(1)"), QStringLiteral("4"));
    QCOMPARE(s->sfondo(), Colore(0.9));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral("0"));
    QVERIFY(banco.suonatore.suonati.isEmpty());
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "Label3"));
    QVERIFY(SegniAbilitati(s, true));
    // From now on only a right answer enables it.
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    // 8 < 4 is wrong. No draw is queued for it, since the error sound takes none, and "avanti"
    // stays disabled.
    ScegliSegno(s, 1);
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    banco.casuale.aggiungi({0.0});
    ScegliSegno(s, 0);
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    QCOMPARE(Testo(s, "Label3"), QStringLiteral(">"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestConfronto::automaticoNonMostraIlSegno()
{
    Banco banco;
    // Set before the screen opens, which then shows no "avanti" button.
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri("Form15", {Da(3), Da(3), 0.0});
    QVERIFY(!Visibile(s, "BottoneAvanti"));

    // Sound, then the next exercise at once: two numbers and a colour.
    banco.casuale.aggiungi({0.0, Da(6), Da(0), 2.5 / 18});
    // The single click answers 3 = 3 and draws the next exercise, so the checks below already see
    // 6 and 0.
    ScegliSegno(s, 2);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "EtNumero(0)"), QStringLiteral("6"));
    QCOMPARE(Testo(s, "EtNumero(1)"), QStringLiteral("0"));
    QCOMPARE(s->sfondo(), QColor(255, 0, 0));
    QVERIFY(!Visibile(s, "Label3"));
    QVERIFY(SegniAbilitati(s, true));
    QVERIFY(Visibile(s, "ComandoIconaSi"));

    banco.casuale.aggiungi({0.0, Da(1), Da(2), 0.0});
    ScegliSegno(s, 0);
    QCOMPARE(banco.stato().ContaEsatti, qint16(2));
    QCOMPARE(Testo(s, "EtNumero(0)"), QStringLiteral("1"));
    QVERIFY(!Visibile(s, "Label3"));
    QVERIFY(banco.casuale.valori.empty());
}

// With 4 and 4 both ">" and "<" are errors. Each adds one to the wrong counter, and the exercise
// stays open until "=" is chosen.
void TestConfronto::numeriUgualiSoloUguale()
{
    Banco banco;
    Schermata *s = banco.apri("Form15", {Da(4), Da(4), 0.0});
    ScegliSegno(s, 0);
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 1"));
    ScegliSegno(s, 1);
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(Testo(s, "EtichettaErrati"), QStringLiteral(" 2"));
    QVERIFY(Visibile(s, "ComandoIconaNo"));
    QVERIFY(!Visibile(s, "Label3"));
    QVERIFY(SegniAbilitati(s, true));
    // The exercise stays.
    QCOMPARE(Testo(s, "EtNumero(0)"), QStringLiteral("4"));
    QCOMPARE(Testo(s, "EtNumero(1)"), QStringLiteral("4"));

    banco.casuale.aggiungi({QuasiUno});
    ScegliSegno(s, 2);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    // The list holds the sounds in the order played: two errors, then the success.
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/no.wav",
                          "/programma/suoni/si4.wav"}));
    QCOMPARE(Testo(s, "Label3"), QStringLiteral("="));
}

void TestConfronto::aspettoEPosti()
{
    Banco banco;
    Schermata *s = banco.apri("Form15", {Da(0), Da(5), 11.5 / 18}); // a cyan background
    auto *numero = Controllo<QLabel>(s, "EtNumero(0)");
    QCOMPARE(numero->geometry(), QRect(64, 152, 137, 73));
    QCOMPARE(Controllo<QWidget>(s, "EtNumero(1)")->geometry(), QRect(320, 152, 145, 73));
    QCOMPARE(numero->font().pixelSize(), 48);
    // alignment() also carries the vertical flags, so the test looks for one bit instead of
    // comparing the whole value.
    QVERIFY(numero->alignment() & Qt::AlignHCenter);
    // Opaque white with black digits, whatever the screen's colour.
    const QImage immagine = numero->grab().toImage();
    QCOMPARE(immagine.pixelColor(2, 2), QColor(Qt::white));
    QCOMPARE(immagine.pixelColor(immagine.width() - 3, immagine.height() - 3), QColor(Qt::white));
    QCOMPARE(numero->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(s->sfondo(), QColor(0, 255, 255));

    auto *segno = Controllo<QLabel>(s, "Label3");
    QCOMPARE(segno->geometry(), QRect(208, 128, 97, 121));
    QCOMPARE(segno->font().pixelSize(), 96);
    QVERIFY(segno->alignment() & Qt::AlignRight);
    QCOMPARE(Controllo<QWidget>(s, "Comando(0)")->geometry(), QRect(63, 280, 113, 78));
    QCOMPARE(Controllo<QWidget>(s, "Comando(2)")->font().pixelSize(), 96);
    // The sign is taller than its button's line: it stays centred, whole, not cut at the bottom.
    const QImage bottone = Controllo<QWidget>(s, "Comando(0)")->grab().toImage();
    // First and last row with a dark pixel, that is, the top and bottom of the drawn sign. Eight
    // columns on each side are left out, to keep the button's edges from counting as ink.
    int primaRiga = -1, ultimaRiga = -1;
    for (int y = 0; y < bottone.height(); ++y)
        for (int x = 8; x < bottone.width() - 8; ++x)
            if (bottone.pixelColor(x, y).lightness() < 60) {
                if (primaRiga < 0)
                    primaRiga = y;
                ultimaRiga = y;
            }
    // If no dark pixel is found primaRiga is still -1 and this fails, so a blank button cannot
    // pass.
    QVERIFY(primaRiga > 4);
    QVERIFY(ultimaRiga < bottone.height() - 5);
    // The middle of the ink may be at most 7 pixels from the middle of the button: for a height of
    // 78 it must fall between rows 32 and 46.
    QVERIFY(qAbs((primaRiga + ultimaRiga) / 2 - bottone.height() / 2) < 8);
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaNo")->geometry(), QRect(56, 28, 57, 50));
    QCOMPARE(Controllo<QWidget>(s, "BottoneAvanti")->geometry(), QRect(504, 288, 129, 65));
}

void TestConfronto::registro_data()
{
    QTest::addColumn<int>("primo");
    QTest::addColumn<int>("secondo");
    // The button clicked: 0 ">", 1 "<", 2 "=".
    QTest::addColumn<int>("segno");
    QTest::addColumn<QStringList>("tenuta");

    // The fields of `tenuta` are the screen, the type (empty here), the question with "?" for the
    // sign, the expected sign, the chosen one and the outcome.
    QTest::newRow("smaller, right")
        << 3 << 5 << 1 << QStringList{"Form15", "", "3 ? 5", "<", "<", "giusta"};
    QTest::newRow("smaller, wrong")
        << 3 << 5 << 0 << QStringList{"Form15", "", "3 ? 5", "<", ">", "sbagliata"};
    QTest::newRow("greater, right")
        << 9 << 0 << 0 << QStringList{"Form15", "", "9 ? 0", ">", ">", "giusta"};
    QTest::newRow("equal, wrong") << 4 << 4 << 1
                                  << QStringList{"Form15", "", "4 ? 4", "=", "<", "sbagliata"};
    QTest::newRow("equal, right") << 4 << 4 << 2
                                  << QStringList{"Form15", "", "4 ? 4", "=", "=", "giusta"};
}

// One click must leave exactly one kept answer, whether right or wrong.
void TestConfronto::registro()
{
    QFETCH(int, primo);
    QFETCH(int, secondo);
    QFETCH(int, segno);
    QFETCH(QStringList, tenuta);

    Banco banco;
    ScegliBambino(banco, QStringLiteral("Lia"));
    Schermata *s = banco.apri("Form15", {Da(primo), Da(secondo), 0.0});
    // Only a right answer draws a sound, so a wrong row queues nothing.
    if (tenuta.last() == QLatin1String("giusta"))
        banco.casuale.aggiungi({0.0}); // the success sound
    ScegliSegno(s, segno);

    const QList<QStringList> righe = RisposteTenute(banco);
    QCOMPARE(righe.size(), 1);
    ControllaRisposta(banco, righe.first(), tenuta);
}

// Makes the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestConfronto)
#include "tst_confronto.moc"
