// The addition and subtraction screens: the exercises drawn, their menu of types and the answers.
#include "Banco.h"
#include "SchermataOperazione.h"

#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// The largest draw below 1.
const double QuasiUno = std::nextafter(1.0, 0.0);
// Palette A alone gives pure blue for this draw: proof that the screen uses palette A.
const double DrawBlu = 16.5 / 18;
// Compared with sfondo() wherever a test feeds DrawBlu as the colour draw. Tests that do not look
// at the background feed 0.0 in that place instead.
const QColor Blu(0, 0, 255);

// True when the menu item named voce is ticked. An item that is not found reads as unticked, so a
// wrong name makes a positive check fail instead of dereferencing null.
bool Spuntata(QObject *schermata, const char *voce)
{
    auto *azione = Controllo<QAction>(schermata, QString::fromLatin1(voce));
    return azione && azione->isChecked();
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name with _data
// fills a table. The slots on the two operations call the question functions with fixed draws;
// those on the screens build a fresh Banco, so counters, queued draws and played sounds do not
// pass from one row to the next. Nearly all expectations rest on the order in which draws are
// consumed: colour, r1, r2, then r3 if the type needs it.
class TestAritmetica : public QObject {
    Q_OBJECT

private slots:
    void addizioni_data();
    void addizioni();
    void sottrazioni_data();
    void sottrazioni();
    void numeriSempreNeiLimiti();
    void apertura_data();
    void apertura();
    void rispostaGiustaInAttesa_data();
    void rispostaGiustaInAttesa();
    void automaticoProsegueSubito();
    void rispostaZero_data();
    void rispostaZero();
    void sceltaDelTipo_data();
    void sceltaDelTipo();
    void sceltaDelTipoARisoltoMostrato_data();
    void sceltaDelTipoARisoltoMostrato();
    void riaperturaTornaAlResto();
    void posti_data();
    void posti();
    void registro_data();
    void registro();
    void registroSoloLeRisposte_data();
    void registroSoloLeRisposte();
};

// Checks the current row of a table made with colonneQuesito against one operation.
static void VerificaQuesito(bool (*estraeForma)(qint16),
                            Quesito (*quesito)(qint16, double, double, double))
{
    // QFETCH needs the exact type given to addColumn, so whole numbers travel as int and are
    // narrowed to qint16 only at the calls and comparisons.
    QFETCH(int, tipo);
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(double, r3);
    QFETCH(bool, terza);
    QFETCH(int, base);
    QFETCH(int, risposta);
    QFETCH(QString, domanda);
    QFETCH(QString, soluzione);

    // The screen must know beforehand whether to take a third draw, so this answer has to agree
    // with the way the question is then built from the same type.
    QCOMPARE(estraeForma(qint16(tipo)), terza);
    // r3 is passed even when the type does not use it. The rows with type 1 or -1 and r3 = 0.99
    // would give another text if it were read. A failed comparison returns from this helper only,
    // which is enough because both callers do nothing after it.
    const Quesito q = quesito(qint16(tipo), r1, r2, r3);
    // The base is the sum for an addition and the first number for a subtraction. It equals the
    // expected answer only when that number is the one hidden.
    QCOMPARE(q.NumeroDaTrovare, qint16(base));
    QCOMPARE(q.RispostaAttesa, qint16(risposta));
    QCOMPARE(q.domanda, domanda);
    QCOMPARE(q.TestoSoluzione, soluzione);
}

// Each row: the draws (r3 only read when the type asks for a third draw) and what they give.
static void colonneQuesito()
{
    // The names, types and order here must match both the values streamed by each newRow and the
    // QFETCH lines of VerificaQuesito.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<double>("r3");
    QTest::addColumn<bool>("terza");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("risposta");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QString>("soluzione");
}

void TestAritmetica::addizioni_data()
{
    // The rows fit n = 4 + floor(6 * r1) and a = floor(n * r2), with b = n - a: 0.5 gives 4 + 3 =
    // 7, then floor(3.5) = 3, then 4. The texts are compared with their exact spacing, blanks
    // included.
    colonneQuesito();
    // n = 7, a = 3, b = 4 from r1 = 0.5 and r2 = 0.5.
    QTest::newRow("sum 4 + 3") << 1 << 0.5 << 0.5 << 0.99 << false << 7 << 7
                               << " 4 +  3 = _________"
                               << " 4 +  3 =  7";
    // With type 2 the hidden addend is a, here 3, and r3 only decides its place: below 0.5 it
    // stands second, from 0.5 up it stands first.
    QTest::newRow("addend: second")
        << 2 << 0.5 << 0.5 << 0.0 << true << 7 << 3 << " 4 + ________ =  7"
        << " 4 +  3 =  7";
    // Exactly 0.5 already belongs to the upper half; the row with 0.49 holds the other side of the
    // border.
    QTest::newRow("addend: first")
        << 2 << 0.5 << 0.5 << 0.5 << true << 7 << 3 << " ________ +  4 =  7"
        << " 3 +  4 =  7";
    QTest::newRow("addend: first, r3 near 1")
        << 2 << 0.5 << 0.5 << QuasiUno << true << 7 << 3 << " ________ +  4 =  7"
        << " 3 +  4 =  7";
    QTest::newRow("addend: second, r3 below half")
        << 2 << 0.5 << 0.5 << 0.49 << true << 7 << 3 << " 4 + ________ =  7"
        << " 4 +  3 =  7";
    // Type 3 splits r3 in thirds: sum, second addend hidden, first addend hidden. The draws 0.33,
    // 0.34 and 0.67 sit just beside the two borders.
    QTest::newRow("mixed: sum") << 3 << 0.5 << 0.5 << 0.33 << true << 7 << 7
                                << " 4 +  3 = _________"
                                << " 4 +  3 =  7";
    QTest::newRow("mixed: second addend")
        << 3 << 0.5 << 0.5 << 0.34 << true << 7 << 3 << " 4 + ________ =  7"
        << " 4 +  3 =  7";
    QTest::newRow("mixed: first addend")
        << 3 << 0.5 << 0.5 << 0.67 << true << 7 << 3 << " ________ +  4 =  7"
        << " 3 +  4 =  7";
    // r1 = 0 gives the smallest sum, 4, and r2 = 0 gives a = 0, which is allowed as the second
    // addend of a sum.
    QTest::newRow("lowest draws: 4 + 0")
        << 1 << 0.0 << 0.0 << 0.0 << false << 4 << 4 << " 4 +  0 = _________"
        << " 4 +  0 =  4";
    // With draws just below 1, n stops at 9 and a at n - 1 = 8, so b is still 1. A draw rounded up
    // to the next whole number would show here as 10 or as 0 + 9.
    QTest::newRow("highest draws: 1 + 8")
        << 1 << QuasiUno << QuasiUno << 0.0 << false << 9 << 9 << " 1 +  8 = _________"
        << " 1 +  8 =  9";
    QTest::newRow("9 + 0") << 1 << QuasiUno << 0.0 << 0.0 << false << 9 << 9
                           << " 9 +  0 = _________"
                           << " 9 +  0 =  9";
    // r1 = 0.2 gives 4 + floor(1.2) = 5. The hidden addend can be 0, so 0 is a valid answer that
    // the screen has to accept.
    QTest::newRow("second addend 0")
        << 2 << 0.2 << 0.0 << 0.0 << true << 5 << 0 << " 5 + ________ =  5"
        << " 5 +  0 =  5";
    QTest::newRow("first addend 0")
        << 3 << QuasiUno << 0.0 << QuasiUno << true << 9 << 0 << " ________ +  9 =  9"
        << " 0 +  9 =  9";
}

void TestAritmetica::addizioni()
{
    VerificaQuesito(AddizioneEstraeForma, QuesitoAddizione);
}

void TestAritmetica::sottrazioni_data()
{
    // The rows fit n = 1 + floor(9 * r1) and s = 1 + floor(n * r2), with d = n - s: 0.7 gives 1 +
    // floor(6.3) = 7, then 0.3 gives 1 + floor(2.1) = 3, and d = 4.
    colonneQuesito();
    // n = 7, s = 3, d = 4 from r1 = 0.7 and r2 = 0.3.
    QTest::newRow("result 7 - 3") << -1 << 0.7 << 0.3 << 0.99 << false << 7 << 4
                                  << " 7 -  3 = _________"
                                  << " 7 -  3 =  4";
    // Finding a number splits r3 in thirds. The lowest third hides s after the first number, the
    // middle one swaps s and d and asks for the result, and the top one keeps the swap and hides
    // the first number.
    QTest::newRow("middle number")
        << 0 << 0.7 << 0.3 << 0.0 << true << 7 << 3 << " 7 - ________ =  4"
        << " 7 -  3 =  4";
    // With s and d swapped, 7 - 3 = 4 becomes 7 - 4 = 3, so the answer is s again. The trailing
    // blanks of this form belong to the expected text.
    QTest::newRow("reversed result")
        << 0 << 0.7 << 0.3 << 0.5 << true << 7 << 3 << " 7 -  4 = ________  "
        << " 7 -  4 =  3";
    // Here the hidden number is n itself, so base and answer are both 7. Unlike the others, this
    // question does not begin with a blank.
    QTest::newRow("first number") << 0 << 0.7 << 0.3 << QuasiUno << true << 7 << 7
                                  << "_____ -  4 =  3"
                                  << " 7 -  4 =  3";
    // Type 1 behaves as type 0 does: only -1 asks for the plain result. r3 = 0.34 also marks the
    // start of the middle third.
    QTest::newRow("any type but -1 finds a number")
        << 1 << 0.7 << 0.3 << 0.34 << true << 7 << 3 << " 7 -  4 = ________  "
        << " 7 -  4 =  3";
    QTest::newRow("middle number, r3 just below a third")
        << 0 << 0.7 << 0.3 << 0.33 << true << 7 << 3 << " 7 - ________ =  4"
        << " 7 -  3 =  4";
    QTest::newRow("reversed result, r3 just below two thirds")
        << 0 << 0.7 << 0.3 << 0.66 << true << 7 << 3 << " 7 -  4 = ________  "
        << " 7 -  4 =  3";
    // s is at least 1 and at most n, so with n = 1 the result is 0. That is a valid answer for the
    // plain result.
    QTest::newRow("lowest draws: 1 - 1")
        << -1 << 0.0 << 0.0 << 0.0 << false << 1 << 0 << " 1 -  1 = _________"
        << " 1 -  1 =  0";
    QTest::newRow("highest draws: 9 - 9")
        << -1 << QuasiUno << QuasiUno << 0.0 << false << 9 << 0 << " 9 -  9 = _________"
        << " 9 -  9 =  0";
    QTest::newRow("9 - 1") << -1 << QuasiUno << 0.0 << 0.0 << false << 9 << 8
                           << " 9 -  1 = _________"
                           << " 9 -  1 =  8";
    // r2 near 1 makes s equal to n, hence d = 0. The 0 is shown and the number asked for is s = 5.
    QTest::newRow("0 in the middle's result")
        << 0 << 0.5 << QuasiUno << 0.0 << true << 5 << 5 << " 5 - ________ =  0"
        << " 5 -  5 =  0";
    // The same draws with the swap take 0 away and ask for 5. Since the three forms ask for s or
    // n, both at least 1, finding a number does not lead to the answer 0.
    QTest::newRow("0 taken away, reversed")
        << 0 << 0.5 << QuasiUno << 0.5 << true << 5 << 5 << " 5 -  0 = ________  "
        << " 5 -  0 =  5";
    QTest::newRow("0 taken away, first number")
        << 0 << 0.5 << QuasiUno << 0.9 << true << 5 << 5 << "_____ -  0 =  5"
        << " 5 -  0 =  5";
    QTest::newRow("first number 1") << 0 << 0.0 << 0.0 << 0.9 << true << 1 << 1 << "_____ -  0 =  1"
                                    << " 1 -  0 =  1";
}

void TestAritmetica::sottrazioni()
{
    VerificaQuesito(SottrazioneEstraeForma, QuesitoSottrazione);
}

void TestAritmetica::numeriSempreNeiLimiti()
{
    // Every draw on a fine grid, the ends included: the completed operation holds single digits
    // that add up (a negative number would show its sign), the sum stays in 4..9 with a shown
    // addend of at least 1, and "find a number" never asks for 0.
    const QRegularExpression addizione(QStringLiteral("^ ([0-9]) \\+  ([0-9]) =  ([0-9])$"));
    // The anchors and the single digit between fixed blanks make a two-digit or negative number
    // fail to match, so the range check comes with the match itself.
    const QRegularExpression sottrazione(QStringLiteral("^ ([0-9]) -  ([0-9]) =  ([0-9])$"));
    // toInt gives 0 for text that is not a number, so the match must be verified before this is
    // used.
    auto numero = [](const QRegularExpressionMatch &m, int i) {
        return m.captured(i).toInt();
    };
    std::vector<double> griglia;
    // The step of 1/60 lands on the sixths where the sum changes, for example 30/60, where n
    // passes from 6 to 7. QuasiUno is added because the loop stops at 59/60.
    for (int i = 0; i < 60; ++i)
        griglia.push_back(i / 60.0);
    griglia.push_back(QuasiUno);
    for (double r1 : griglia) {
        for (double r2 : griglia) {
            // One value for each third of r3, which also covers both halves, so every form of
            // question is met for each pair r1, r2.
            for (double r3 : {0.0, 0.5, QuasiUno}) {
                for (qint16 tipo : {1, 2, 3}) {
                    const Quesito q = QuesitoAddizione(tipo, r1, r2, r3);
                    const auto m = addizione.match(q.TestoSoluzione);
                    QVERIFY2(m.hasMatch(), qPrintable(q.TestoSoluzione));
                    // The numbers are read back from the solution text, so what the pupil sees is
                    // checked and not just the fields of the Quesito.
                    QCOMPARE(numero(m, 1) + numero(m, 2), numero(m, 3));
                    QCOMPARE(numero(m, 3), int(q.NumeroDaTrovare));
                    QVERIFY(q.NumeroDaTrovare >= 4 && q.NumeroDaTrovare <= 9);
                    // The addend shown in the question is the one that is never 0.
                    const int mostrato = q.domanda.startsWith(QStringLiteral(" ________"))
                                             ? numero(m, 2)
                                             : numero(m, 1);
                    // For a plain sum both addends are visible and the second may be 0, as in 4 +
                    // 0. The first is then n - a, still at least 1, which is why group 1 is the
                    // one tested.
                    QVERIFY2(mostrato >= 1, qPrintable(q.domanda));
                }
                for (qint16 tipo : {-1, 0}) {
                    const Quesito q = QuesitoSottrazione(tipo, r1, r2, r3);
                    const auto m = sottrazione.match(q.TestoSoluzione);
                    QVERIFY2(m.hasMatch(), qPrintable(q.TestoSoluzione));
                    QCOMPARE(numero(m, 1) - numero(m, 2), numero(m, 3));
                    QCOMPARE(numero(m, 1), int(q.NumeroDaTrovare));
                    QVERIFY(q.NumeroDaTrovare >= 1);
                    // Only for type 0: the plain result may be 0, as in 1 - 1.
                    if (tipo == 0)
                        QVERIFY2(q.RispostaAttesa >= 1, qPrintable(q.domanda));
                }
            }
        }
    }
}

void TestAritmetica::apertura_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QStringList>("voci");

    QTest::newRow("Form26") << "Form26" << 0.5 << 0.5 << " 4 +  3 = _________"
                            << QStringList{"trova la somma", "trova un addendo", "misti"};
    // The caption of the second item ends with a blank. The registry keeps the same type without
    // it, as registro_data expects.
    QTest::newRow("Form27") << "Form27" << 0.7 << 0.3 << " 7 -  3 = _________"
                            << QStringList{"trova il resto", "trova un numero "};
}

void TestAritmetica::apertura()
{
    QFETCH(QString, schermata);
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(QString, domanda);
    QFETCH(QStringList, voci);

    Banco banco;
    // The colour is drawn first, then r1 and r2; no third draw for the type at opening.
    Schermata *s = banco.apri(schermata, {DrawBlu, r1, r2});
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    // Opening a screen reshuffles the random source once.
    QCOMPARE(banco.casuale.rimescolate, 1);
    // An empty queue shows that all the prepared draws were taken. A value left over means that
    // the screen made fewer draws than the type calls for.
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(s->sfondo(), Blu);
    QCOMPARE(Testo(s, "EtichettaNumero"), domanda);
    QCOMPARE(Testo(s, "Text1"), QString());
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    // In waiting mode the button is visible from the start but disabled, and becomes usable only
    // once the exercise is solved.
    QVERIFY(Visibile(s, "BottoneAvanti"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));

    // The menu of types stands between "Azzera conteggio" and "Informazioni".
    QStringList barra;
    for (QAction *voce : s->menuBar()->actions())
        barra << voce->objectName();
    QCOMPARE(barra, QStringList({"MenuAzzera", "mnuTipo", "MenuInformazioni", "mnuEsci"}));
    QCOMPARE(Controllo<QAction>(s, "mnuTipo")->text(),
             QStringLiteral("Scegli il tipo di esercizio        "));
    // The name mnuTipo leads both to the entry on the bar and to the menu it opens; the type asked
    // of Controllo chooses between them.
    auto *tipi = Controllo<QMenu>(s, "mnuTipo");
    QVERIFY(tipi);
    QStringList didascalie;
    QList<bool> spunte;
    for (QAction *voce : tipi->actions()) {
        didascalie << voce->text();
        spunte << voce->isChecked();
        QVERIFY(voce->isCheckable());
    }
    QCOMPARE(didascalie, voci);
    // One tick in all, and on the first item: together the two checks say that the screen opens
    // with its first type and no other.
    QCOMPARE(spunte.count(true), 1);
    QVERIFY(spunte.first());
}

void TestAritmetica::rispostaGiustaInAttesa_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<double>("r1");
    QTest::addColumn<double>("r2");
    QTest::addColumn<QString>("risposta");
    QTest::addColumn<QString>("soluzione");
    QTest::addColumn<QString>("seguente");

    // The next question comes from r1 = r2 = 0, the lowest draws: 4 + 0 for the addition, 1 - 1
    // for the subtraction.
    QTest::newRow("Form26") << "Form26" << 0.5 << 0.5 << "7"
                            << " 4 +  3 =  7"
                            << " 4 +  0 = _________";
    QTest::newRow("Form27") << "Form27" << 0.7 << 0.3 << "4"
                            << " 7 -  3 =  4"
                            << " 1 -  1 = _________";
}

void TestAritmetica::rispostaGiustaInAttesa()
{
    QFETCH(QString, schermata);
    QFETCH(double, r1);
    QFETCH(double, r2);
    QFETCH(QString, risposta);
    QFETCH(QString, soluzione);
    QFETCH(QString, seguente);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, r1, r2});
    // NumeroDaTrovare holds the sum or the first number, not the answer.
    QCOMPARE(banco.stato().NumeroDaTrovare, qint16(7));
    // 3 is one of the numbers in both operations but the answer to neither. A wrong answer takes
    // no draw, so nothing is queued for it.
    Rispondi(s, "3");
    QCOMPARE(banco.stato().ContaErrati, qint16(1));

    // One Backspace removes the single wrong digit. Otherwise the right answer would be added to
    // it, giving for example 37.
    QTest::keyClick(Controllo<QWidget>(s, "Text1"), Qt::Key_Backspace);
    // Queued before answering, because the sound is chosen while the answer is being handled. The
    // draw 0.0 gives si1.wav.
    banco.casuale.aggiungi({0.0}); // the success sound
    Rispondi(s, risposta);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral(" 1"));
    QVERIFY(Visibile(s, "ComandoIconaSi"));
    // Once solved, the completed operation takes the place of the question, and the box stays
    // locked with the answer in it until "avanti".
    QCOMPARE(Testo(s, "EtichettaNumero"), soluzione);
    QVERIFY(!Abilitato(s, "Text1"));
    QCOMPARE(Testo(s, "Text1"), risposta);
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    QCOMPARE(banco.suonatore.suonati,
             QStringList({"/programma/suoni/no.wav", "/programma/suoni/si1.wav"}));

    // Colour, r1 and r2 of the next exercise, which is made only when the button is clicked.
    banco.casuale.aggiungi({0.0, 0.0, 0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "BottoneAvanti"), Qt::LeftButton);
    QCOMPARE(Testo(s, "EtichettaNumero"), seguente);
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QCOMPARE(Testo(s, "Text1"), QString());
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    QVERIFY(banco.casuale.valori.empty());
}

void TestAritmetica::automaticoProsegueSubito()
{
    Banco banco;
    // Set before opening, because the screen already shows or hides the button according to it
    // when it appears.
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri("Form27", {0.0, 0.7, 0.3});
    QVERIFY(!Visibile(s, "BottoneAvanti"));

    // The sound, then the next exercise at once: colour, r1, r2.
    banco.casuale.aggiungi({0.0, DrawBlu, QuasiUno, 0.0});
    // This one call consumes all four draws: the answer is counted, the sound chosen and the new
    // exercise shown, with r1 near 1 giving 9 and r2 = 0 giving 1. The solved state is therefore
    // not seen from here.
    Rispondi(s, "4");
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(s->sfondo(), Blu);
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 9 -  1 = _________"));
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(banco.casuale.valori.empty());
}

// Zero is the delicate answer, because text that is not a number also converts to 0. A letter must
// count as wrong even when 0 is right, while "00" is right because the value is compared and not
// the text.
void TestAritmetica::rispostaZero_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("giusta");

    QTest::newRow("Form26 0") << "Form26"
                              << "0" << true;
    QTest::newRow("Form26 a letter is not 0") << "Form26"
                                              << "x" << false;
    QTest::newRow("Form26 5 is the sum, not the addend") << "Form26"
                                                         << "5" << false;
    QTest::newRow("Form27 0") << "Form27"
                              << "0" << true;
    QTest::newRow("Form27 a letter is not 0") << "Form27"
                                              << "x" << false;
    QTest::newRow("Form27 00") << "Form27"
                               << "00" << true;
    QTest::newRow("Form27 1 is wrong") << "Form27"
                                       << "1" << false;
}

void TestAritmetica::rispostaZero()
{
    QFETCH(QString, schermata);
    QFETCH(QString, testo);
    QFETCH(bool, giusta);

    Banco banco;
    Schermata *s = nullptr;
    // The two screens reach an answer of 0 differently. A sum is at least 4, so the addition has
    // to change type to hide a 0, while the subtraction gets it from the type it opens with.
    if (schermata == QLatin1String("Form26")) {
        s = banco.apri(schermata, {0.0, 0.5, 0.5});
        // "trova un addendo" with a = 0 in the second place: 5 + ___ = 5.
        banco.casuale.aggiungi({0.0, 0.2, 0.0, 0.0});
        Scegli(s, "mnuaddendo");
        QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 5 + ________ =  5"));
    } else {
        // r1 = 0 makes the first number 1, and then s can only be 1 whatever r2 is: 1 + floor(0.5)
        // = 1.
        s = banco.apri(schermata, {0.0, 0.0, 0.5});
        QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" 1 -  1 = _________"));
    }
    // Only a right answer draws a sound. A value queued for a wrong one would be left over and
    // fail the last check.
    if (giusta)
        banco.casuale.aggiungi({0.0});
    Rispondi(s, testo);
    QCOMPARE(banco.stato().ContaEsatti, qint16(giusta ? 1 : 0));
    QCOMPARE(banco.stato().ContaErrati, qint16(giusta ? 0 : 1));
    // The box locks on a right answer only; after a wrong one the pupil can try again.
    QCOMPARE(Abilitato(s, "Text1"), !giusta);
    QVERIFY(banco.casuale.valori.empty());
}

void TestAritmetica::sceltaDelTipo_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("voce");
    QTest::addColumn<QList<double>>("estrazioni");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QString>("risposta");

    // The colour first, then r1 and r2, and r3 when the type needs it; distinct values, so a
    // draw taken out of turn shows in the text.
    QTest::newRow("Form26 addend")
        << "Form26"
        << "mnuaddendo" << QList<double>{DrawBlu, 0.5, 0.5, 0.9} << " ________ +  4 =  7"
        << "3";
    // r2 and r3 are told apart: 0.45 gives a = floor(3.15) = 3. With the two swapped, 0.4 would
    // give a = floor(2.8) = 2 and the text would show 5 in place of 4.
    QTest::newRow("Form26 mixed") << "Form26"
                                  << "mnuMisti" << QList<double>{DrawBlu, 0.5, 0.45, 0.4}
                                  << " 4 + ________ =  7"
                                  << "3";
    QTest::newRow("Form26 sum again, no third draw")
        << "Form26"
        << "mnusomma" << QList<double>{DrawBlu, 0.0, QuasiUno} << " 1 +  3 = _________"
        << "4";
    // On this screen mnuaddendo is the item that finds a number, not an addend. The two screens
    // share the names of their first two items.
    QTest::newRow("Form27 a number")
        << "Form27"
        << "mnuaddendo" << QList<double>{DrawBlu, 0.7, 0.3, QuasiUno} << "_____ -  4 =  3"
        << "7";
    QTest::newRow("Form27 result again, no third draw")
        << "Form27"
        << "mnusomma" << QList<double>{DrawBlu, 0.7, 0.3} << " 7 -  3 = _________"
        << "4";
}

void TestAritmetica::sceltaDelTipo()
{
    QFETCH(QString, schermata);
    QFETCH(QString, voce);
    QFETCH(QList<double>, estrazioni);
    QFETCH(QString, domanda);
    QFETCH(QString, risposta);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.0, 0.0});
    // The opening draws give 4 + 0 or 1 - 1, so 9 is wrong on both screens.
    Rispondi(s, "9");
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    // A copy taken before the choice, so that the later comparison shows that changing type plays
    // nothing.
    const QStringList suonati = banco.suonatore.suonati;

    // The choice makes a new exercise at once, so its draws must be in the queue before Scegli.
    for (double r : estrazioni)
        banco.casuale.aggiungi({r});
    Scegli(s, voce);
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(s->sfondo(), Blu);
    QCOMPARE(Testo(s, "EtichettaNumero"), domanda);
    QCOMPARE(Testo(s, "Text1"), QString());
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
    // The exercise dropped is not counted, and the face stays.
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.suonatore.suonati, suonati);
    QVERIFY(Visibile(s, "ComandoIconaNo"));

    auto *tipi = Controllo<QMenu>(s, "mnuTipo");
    // The ticks exclude each other: the chosen item gains its tick and the others lose theirs. The
    // rows that choose mnusomma again show that the ticked item stays ticked.
    for (QAction *azione : tipi->actions())
        QCOMPARE(azione->isChecked(), azione->objectName() == voce);

    // The next exercise keeps the type chosen, with as many draws.
    banco.casuale.aggiungi({0.0});
    Rispondi(s, risposta);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    // The same draws must give the same question. If the type went back to the first one, r3 would
    // remain in the queue or the text would differ.
    for (double r : estrazioni)
        banco.casuale.aggiungi({r});
    QTest::mouseClick(Controllo<QWidget>(s, "BottoneAvanti"), Qt::LeftButton);
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(Testo(s, "EtichettaNumero"), domanda);
}

void TestAritmetica::sceltaDelTipoARisoltoMostrato_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("risposta");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QString>("dopoAvanti");

    // Both choose their second item: r = (0, 0.5, 0.5, 0.5) after the type, then
    // (0, QuasiUno, 0, 0) after "avanti".
    QTest::newRow("Form26") << "Form26"
                            << "7"
                            << " ________ +  4 =  7"
                            << " 9 + ________ =  9";
    // From 0.5, 0.5, 0.5: n = 5, s = 3, d = 2, swapped to 5 - 2. After "avanti", n = 9, s = 1, d =
    // 8, and r3 = 0 hides s.
    QTest::newRow("Form27") << "Form27"
                            << "4"
                            << " 5 -  2 = ________  "
                            << " 9 - ________ =  8";
}

void TestAritmetica::sceltaDelTipoARisoltoMostrato()
{
    QFETCH(QString, schermata);
    QFETCH(QString, risposta);
    QFETCH(QString, domanda);
    QFETCH(QString, dopoAvanti);

    Banco banco;
    const bool addizione = schermata == QLatin1String("Form26");
    // The draws are those that make 7 and 4 the right answers of the two screens, so that the
    // exercise is already solved when the type changes.
    Schermata *s = banco.apri(schermata, {0.0, addizione ? 0.5 : 0.7, addizione ? 0.5 : 0.3});
    banco.casuale.aggiungi({0.0});
    Rispondi(s, risposta);
    QVERIFY(!Abilitato(s, "Text1"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));

    // Changing type on a solved exercise shows a new question and empties the box, but does not
    // unlock it. These draws are spent on a question that cannot be answered, and "avanti" makes
    // another with its own four.
    banco.casuale.aggiungi({0.0, 0.5, 0.5, 0.5});
    Scegli(s, "mnuaddendo");
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(Testo(s, "EtichettaNumero"), domanda);
    QCOMPARE(Testo(s, "Text1"), QString());
    QVERIFY(Spuntata(s, "mnuaddendo"));
    QVERIFY(!Spuntata(s, "mnusomma"));
    // Still solved: the box locked, "avanti" the way on, nothing counted.
    QVERIFY(!Abilitato(s, "Text1"));
    QVERIFY(Abilitato(s, "BottoneAvanti"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));

    banco.casuale.aggiungi({0.0, QuasiUno, 0.0, 0.0});
    QTest::mouseClick(Controllo<QWidget>(s, "BottoneAvanti"), Qt::LeftButton);
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(Testo(s, "EtichettaNumero"), dopoAvanti);
    QVERIFY(Abilitato(s, "Text1"));
    QVERIFY(!Abilitato(s, "BottoneAvanti"));
    QCOMPARE(s->focusWidget(), Controllo<QWidget>(s, "Text1"));
}

// The chosen type belongs to one opening of the screen: leaving for the menu and coming back
// starts again from the plain result.
void TestAritmetica::riaperturaTornaAlResto()
{
    Banco banco;
    Schermata *s = banco.apri("Form27", {0.0, 0.7, 0.3});
    banco.casuale.aggiungi({0.0, 0.7, 0.3, 0.0});
    Scegli(s, "mnuaddendo");

    // The reply to the exit dialog has to be ready before mnuEsci is chosen, since the question is
    // put during that call.
    banco.dialoghi.risposte = {true};
    banco.casuale.aggiungi({0.0}); // the menu's colour
    Scegli(s, "mnuEsci");
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));

    // Only three draws are prepared: with the type chosen earlier still in force, a fourth would
    // be needed.
    banco.casuale.aggiungi({0.0, 0.7, 0.3});
    QTest::mouseClick(Controllo<QWidget>(banco.corrente(), "Command9"), Qt::LeftButton);
    // The current screen is asked for again, because s refers to the one that was left.
    Schermata *di_nuovo = banco.corrente();
    QCOMPARE(di_nuovo->objectName(), QStringLiteral("Form27"));
    QVERIFY(banco.casuale.valori.empty());
    // One more than after a first opening.
    QCOMPARE(banco.casuale.rimescolate, 2);
    QCOMPARE(Testo(di_nuovo, "EtichettaNumero"), QStringLiteral(" 7 -  3 = _________"));
    QVERIFY(Spuntata(di_nuovo, "mnusomma"));
    QVERIFY(!Spuntata(di_nuovo, "mnuaddendo"));
}

void TestAritmetica::posti_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QRect>("text1");
    QTest::addColumn<QRect>("etichettaNumero");
    QTest::addColumn<QRect>("faccia");
    QTest::addColumn<QRect>("avanti");
    QTest::addColumn<QRect>("esatti");

    QTest::newRow("Form26") << "Form26" << QRect(175, 189, 209, 145) << QRect(28, 77, 596, 85)
                            << QRect(406, 14, 57, 50) << QRect(432, 272, 129, 65)
                            << QRect(101, 16, 65, 41);
    // Not a single shift of the first screen: the box, the face and the counter stand 14 pixels
    // further left, the question 20, and "avanti" 8 further left and 8 higher. Each place is
    // therefore written out.
    QTest::newRow("Form27") << "Form27" << QRect(161, 189, 209, 145) << QRect(8, 77, 596, 85)
                            << QRect(392, 14, 57, 50) << QRect(424, 264, 129, 65)
                            << QRect(87, 16, 65, 41);
}

void TestAritmetica::posti()
{
    QFETCH(QString, schermata);
    QFETCH(QRect, text1);
    QFETCH(QRect, etichettaNumero);
    QFETCH(QRect, faccia);
    QFETCH(QRect, avanti);
    QFETCH(QRect, esatti);

    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0, 0.5, 0.5});
    QCOMPARE(Controllo<QWidget>(s, "Text1")->geometry(), text1);
    QCOMPARE(Controllo<QWidget>(s, "EtichettaNumero")->geometry(), etichettaNumero);
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaSi")->geometry(), faccia);
    // The two faces share one place, since they stand for the two outcomes of an answer.
    QCOMPARE(Controllo<QWidget>(s, "ComandoIconaNo")->geometry(), faccia);
    QCOMPARE(Controllo<QWidget>(s, "BottoneAvanti")->geometry(), avanti);
    QCOMPARE(Controllo<QWidget>(s, "EtichettaEsatti")->geometry(), esatti);
    QCOMPARE(Controllo<QWidget>(s, "Text1")->font().pixelSize(), 48);
    // Only the horizontal part of the alignment is compared; the vertical one is masked out.
    QCOMPARE(Controllo<QLabel>(s, "EtichettaNumero")->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
}

void TestAritmetica::registro_data()
{
    // The item of the menu of types chosen after opening, none for the type a screen opens
    // with; the draws of the exercise shown by that choice, or by the opening.
    QTest::addColumn<QString>("voce");
    QTest::addColumn<QList<double>>("estrazioni");
    QTest::addColumn<QString>("digitato");
    // In order: screen, type, question, expected answer, typed answer and outcome. The question is
    // kept in a compact form, with single blanks and "___" for the hidden number, not as it is
    // drawn on the screen.
    QTest::addColumn<QStringList>("tenuta");

    // r1 = 0.5 and r2 = 0.5 give 4 + 3 = 7; r1 = 0.7 and r2 = 0.3 give 7 - 3 = 4.
    QTest::newRow("Form26 sum, right")
        << "" << QList<double>{0.0, 0.5, 0.5} << "7"
        << QStringList{"Form26", "trova la somma", "4 + 3 = ___", "7", "7", "giusta"};
    QTest::newRow("Form26 first addend, wrong")
        << "mnuaddendo" << QList<double>{0.0, 0.5, 0.5, 0.9} << "4"
        << QStringList{"Form26", "trova un addendo", "___ + 4 = 7", "3", "4", "sbagliata"};
    // The typed text is kept as it was entered, leading blank included, and still counts as right
    // because its value is 3.
    QTest::newRow("Form26 mixed, second addend, right")
        << "mnuMisti" << QList<double>{0.0, 0.5, 0.45, 0.4} << " 3"
        << QStringList{"Form26", "misti", "4 + ___ = 7", "3", " 3", "giusta"};
    QTest::newRow("Form27 result, wrong")
        << "" << QList<double>{0.0, 0.7, 0.3} << "3"
        << QStringList{"Form27", "trova il resto", "7 - 3 = ___", "4", "3", "sbagliata"};
    QTest::newRow("Form27 first number, right")
        << "mnuaddendo" << QList<double>{0.0, 0.7, 0.3, QuasiUno} << "7"
        << QStringList{"Form27", "trova un numero", "___ - 4 = 3", "7", "7", "giusta"};
    // 4 is the result before the swap, so it is the natural wrong answer to 7 - 4.
    QTest::newRow("Form27 reversed result, wrong")
        << "mnuaddendo" << QList<double>{0.0, 0.7, 0.3, 0.5} << "4"
        << QStringList{"Form27", "trova un numero", "7 - 4 = ___", "3", "4", "sbagliata"};
}

void TestAritmetica::registro()
{
    QFETCH(QString, voce);
    QFETCH(QList<double>, estrazioni);
    QFETCH(QString, digitato);
    QFETCH(QStringList, tenuta);

    Banco banco;
    ScegliBambino(banco, QStringLiteral("Lia"));
    // The opening takes three draws in any case. When an item is to be chosen, zeros feed this
    // first exercise, which is dropped without an answer.
    const QList<double> apertura = voce.isEmpty() ? estrazioni : QList<double>{0.0, 0.0, 0.0};
    for (double r : apertura)
        banco.casuale.aggiungi({r});
    Schermata *s = banco.apri(tenuta.first());
    if (!voce.isEmpty()) {
        for (double r : estrazioni)
            banco.casuale.aggiungi({r});
        Scegli(s, voce);
    }
    // Checked before the sound is queued, so that a draw left over from the exercise cannot be
    // taken for the sound.
    QVERIFY(banco.casuale.valori.empty());
    if (tenuta.last() == QLatin1String("giusta"))
        banco.casuale.aggiungi({0.0}); // the success sound
    Rispondi(s, digitato);

    const QList<QStringList> righe = RisposteTenute(banco);
    // One row only, even when a first exercise was dropped by changing type.
    QCOMPARE(righe.size(), 1);
    ControllaRisposta(banco, righe.first(), tenuta);
}

namespace {

// The rows that `sql` reads from the registro's file once everything queued is in, each value
// as text (NULL as empty). The registro exports answers only, without their mode, and no
// events, so the file is read here, on a connection of the test's own.
QList<QStringList> RigheDelFile(Banco &banco, const QString &sql)
{
    // The registry writes from a queue, so it is emptied into the file before the file is read.
    banco.archivio.registro.svuota();
    QList<QStringList> righe;
    // A name of its own keeps this connection apart from the default one and from any the registry
    // uses.
    const QString connessione = QStringLiteral("lettura di prova");
    {
        // The inner block destroys the query and the database handle before removeDatabase, which
        // Qt requires: removing a connection still in use gives a warning and leaves its queries
        // unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connessione);
        db.setDatabaseName(banco.archivio.cartella.filePath(QStringLiteral("registro.sqlite")));
        // Options take effect only if set before open. Read-only access means that the test cannot
        // change the file or create a missing one.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        // QVERIFY cannot be used here, because it leaves with a bare return and this function
        // returns a value. qFail records the failure and goes on; the query then has no rows and
        // the result is an empty list.
        if (!db.open() || !q.exec(sql))
            QTest::qFail(qPrintable(db.lastError().text() + q.lastError().text()), __FILE__,
                         __LINE__);
        while (q.next()) {
            QStringList riga;
            for (int i = 0; i < q.record().count(); ++i)
                riga << q.value(i).toString();
            righe << riga;
        }
    }
    // Frees the name, which the next call uses again.
    QSqlDatabase::removeDatabase(connessione);
    return righe;
}

} // namespace

void TestAritmetica::registroSoloLeRisposte_data()
{
    // The same answers must leave the same rows in both modes; only the stored mode differs.
    QTest::addColumn<bool>("attende");
    QTest::newRow("waiting for avanti") << true;
    QTest::newRow("going on at once") << false;
}

void TestAritmetica::registroSoloLeRisposte()
{
    QFETCH(bool, attende);

    // Nobody chosen: the class has no children.
    Banco banco;
    banco.stato().AttendiBottone = attende;
    Schermata *s = banco.apri("Form26", {0.0, 0.5, 0.5});
    Rispondi(s, "6");
    QTest::keyClick(Controllo<QWidget>(s, "Text1"), Qt::Key_Backspace);
    // The success sound, then the next exercise: at once, or on "avanti".
    banco.casuale.aggiungi({0.0, 0.0, 0.5, 0.5});
    // With waiting off this call takes all four draws; with waiting on it takes the sound alone,
    // and "avanti" takes the other three. Either way the next exercise is again 4 + 3.
    Rispondi(s, "7");

    // Neither "avanti", nor a type chosen, nor "Azzera conteggio" is an answer.
    if (attende)
        QTest::mouseClick(Controllo<QWidget>(s, "BottoneAvanti"), Qt::LeftButton);
    banco.casuale.aggiungi({0.0, 0.5, 0.5, 0.9});
    Scegli(s, "mnuaddendo");
    Scegli(s, "MenuAzzera");
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(Testo(s, "EtichettaNumero"), QStringLiteral(" ________ +  4 =  7"));
    // After the reset the counter shows "0" without the leading blank that a counted answer has,
    // as in " 1".
    QCOMPARE(Testo(s, "EtichettaEsatti"), QStringLiteral("0"));

    const QList<QStringList> righe = RisposteTenute(banco);
    // A failed comparison leaves the test, so the rows are indexed only when both exist.
    QCOMPARE(righe.size(), 2);
    ControllaRisposta(banco, righe[0],
                      {"Form26", "trova la somma", "4 + 3 = ___", "7", "6", "sbagliata"});
    ControllaRisposta(banco, righe[1],
                      {"Form26", "trova la somma", "4 + 3 = ___", "7", "7", "giusta"});
    // A wrong answer leaves the question on display, and its time runs on.
    QVERIFY(righe[1][9].toLongLong() >= righe[0][9].toLongLong());
    // The mode is stored with each answer as a number and read back as text.
    const QString modo = attende ? QStringLiteral("1") : QStringLiteral("0");
    QCOMPARE(RigheDelFile(banco, QStringLiteral("SELECT attende FROM risposte "
                                                "ORDER BY istante, rowid")),
             QList<QStringList>({{modo}, {modo}}));

    // "Azzera conteggio" is kept as an event of the screen, of nobody, in this session.
    const QList<QStringList> eventi =
        RigheDelFile(banco, QStringLiteral("SELECT coalesce(bambino, ''), sessione, schermata, "
                                           "nome FROM eventi ORDER BY istante, rowid"));
    QCOMPARE(eventi.size(), 1);
    QCOMPARE(eventi[0][0], QString());
    // Compared as identifiers and not as strings, so the way the file writes the session, with or
    // without braces, does not matter.
    QCOMPARE(QUuid::fromString(eventi[0][1]), banco.stato().sessione);
    QCOMPARE(eventi[0].mid(2), QStringList({"Form26", "azzera"}));
}

// Supplies main with the application object that the widgets need. The moc file is included after
// it because the Q_OBJECT class is defined in this source and must be complete before the
// generated code.
QTEST_MAIN(TestAritmetica)
#include "tst_aritmetica.moc"
