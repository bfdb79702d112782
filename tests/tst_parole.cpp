/*
 * Checks the number-to-words functions, the capitalising of key codes and the comparison of typed
 * words against fixed tables of expected results. Qt Test runs the private slots; where a slot has
 * a partner ending in _data, that partner first fills a table and the slot then runs once for each
 * row, fetching its columns by name. The slots share no state, so they can be run singly or in
 * another order.
 */
#include "NumeriInLettere.h"

#include <QTest>

#include <limits>

namespace {

// A whole number as the fixed-point value NumeroInLettere takes.
constexpr qint64 Fisso(qint64 valore)
{
    // The product must fit a qint64, so valore may be at most 922337203685477 in size; the largest
    // argument used here, 1000000000000, becomes 10^16 and fits.
    return valore * 10000;
}

// Divided by 10000 this gives 922337203685477 with 5807 left over, which is where the expected
// remainder of the last NumeroInLettere row comes from.
constexpr qint64 Massimo = std::numeric_limits<qint64>::max();

} // namespace

class TestParole : public QObject {
    Q_OBJECT

private slots:
    void tabella();
    // Qt Test pairs the two slots by name alone, so renaming one without the other would leave the
    // test with no rows to fetch.
    void numeroInLettere_data();
    void numeroInLettere();
    void lettereDi_data();
    void lettereDi();
    void maiuscolaTasto_data();
    void maiuscolaTasto();
    void confrontaInLettere_data();
    void confrontaInLettere();
};

void TestParole::tabella()
{
    // The layout is offset by one: n from 1 to 19 sits at n + 1, so 19 is at 20. The tens follow
    // at tens + 19, so 20 is at 21 and 90 at 28. The entries around them must stay empty.
    const auto &t = LettereNumeri();
    QVERIFY(t[0].isEmpty());
    QVERIFY(t[1].isEmpty());
    QCOMPARE(t[2], QStringLiteral("UNO"));
    QCOMPARE(t[20], QStringLiteral("DICIANNOVE"));
    QCOMPARE(t[21], QStringLiteral("VENTI"));
    QCOMPARE(t[28], QStringLiteral("NOVANTA"));
    QVERIFY(t[29].isEmpty());
    QVERIFY(t[30].isEmpty());
}

void TestParole::numeroInLettere_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("attesa");
    // What the caller's variable holds afterwards.
    QTest::addColumn<qint64>("resto");

    // Both numbers are in the scaled form, so n 57500 means 5.75 and its resto 7500 is the 0.75
    // not spelled.
    struct Riga {
        const char *nome;
        qint64 n;
        const char *attesa;
        qint64 resto;
    };
    // The rows sit where the spelling changes: irregular names up to 19, the vowel dropped before
    // UNO and OTTO, and singular against plural at each power of a thousand. Above 999 billion the
    // count of billions is itself spelled, so 1000 of them give MILLEMILIARDI.
    const Riga righe[] = {
        {"0", 0, "ZERO", 0},
        {"1", Fisso(1), "UNO", 0},
        {"7 consumed to 0", Fisso(7), "SETTE", 0},
        {"8", Fisso(8), "OTTO", 0},
        {"9", Fisso(9), "NOVE", 0},
        {"10", Fisso(10), "DIECI", 0},
        {"11", Fisso(11), "UNDICI", 0},
        {"12", Fisso(12), "DODICI", 0},
        {"13", Fisso(13), "TREDICI", 0},
        {"14", Fisso(14), "QUATTORDICI", 0},
        {"15", Fisso(15), "QUINDICI", 0},
        {"16", Fisso(16), "SEDICI", 0},
        {"17", Fisso(17), "DICIASSETTE", 0},
        {"18", Fisso(18), "DICIOTTO", 0},
        {"19", Fisso(19), "DICIANNOVE", 0},
        {"20", Fisso(20), "VENTI", 0},
        {"21 drops the tens vowel", Fisso(21), "VENTUNO", 0},
        {"23", Fisso(23), "VENTITRE", 0},
        {"28 drops the tens vowel", Fisso(28), "VENTOTTO", 0},
        {"31", Fisso(31), "TRENTUNO", 0},
        {"38", Fisso(38), "TRENTOTTO", 0},
        {"80", Fisso(80), "OTTANTA", 0},
        {"91", Fisso(91), "NOVANTUNO", 0},
        {"98", Fisso(98), "NOVANTOTTO", 0},
        {"100", Fisso(100), "CENTO", 0},
        {"101 CENTO keeps its O", Fisso(101), "CENTOUNO", 0},
        {"108 CENTO keeps its O", Fisso(108), "CENTOOTTO", 0},
        {"118", Fisso(118), "CENTODICIOTTO", 0},
        {"181", Fisso(181), "CENTOOTTANTUNO", 0},
        {"200", Fisso(200), "DUECENTO", 0},
        {"999", Fisso(999), "NOVECENTONOVANTANOVE", 0},
        {"1000", Fisso(1000), "MILLE", 0},
        {"1001", Fisso(1001), "MILLEUNO", 0},
        {"2000", Fisso(2000), "DUEMILA", 0},
        {"21000 keeps its UNO", Fisso(21000), "VENTUNOMILA", 0},
        {"100000", Fisso(100000), "CENTOMILA", 0},
        {"101000", Fisso(101000), "CENTOUNOMILA", 0},
        {"999999", Fisso(999999), "NOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE", 0},
        {"1000000", Fisso(1000000), "UNMILIONE", 0},
        {"1001000", Fisso(1001000), "UNMILIONEMILLE", 0},
        {"1001001", Fisso(1001001), "UNMILIONEMILLEUNO", 0},
        {"2000000", Fisso(2000000), "DUEMILIONI", 0},
        {"2001000", Fisso(2001000), "DUEMILIONIMILLE", 0},
        {"1000000000", Fisso(1000000000), "UNMILIARDO", 0},
        {"1001000000", Fisso(1001000000), "UNMILIARDOUNMILIONE", 0},
        {"2000000000", Fisso(2000000000), "DUEMILIARDI", 0},
        {"5.75 drops the fraction", 57500, "CINQUE", 7500},
        {"0.5 is ZERO and stays", 5000, "ZERO", 5000},
        {"-5 is ZERO and stays", Fisso(-5), "ZERO", Fisso(-5)},
        {"largest of the range", Fisso(999'999'999'999),
         "NOVECENTONOVANTANOVEMILIARDINOVECENTONOVANTANOVEMILIONI"
         "NOVECENTONOVANTANOVEMILANOVECENTONOVANTANOVE",
         0},
        {"first beyond the range", Fisso(1'000'000'000'000), "MILLEMILIARDI", 0},
        {"largest qint64", Massimo,
         "NOVECENTOVENTIDUEMILATRECENTOTRENTASETTEMILIARDIDUECENTOTREMILIONI"
         "SEICENTOOTTANTACINQUEMILAQUATTROCENTOSETTANTASETTE",
         5807},
    };
    for (const Riga &r : righe)
        QTest::newRow(r.nome) << r.n << QString::fromLatin1(r.attesa) << r.resto;
}

void TestParole::numeroInLettere()
{
    QFETCH(qint64, n);
    QFETCH(QString, attesa);
    QFETCH(qint64, resto);

    // The call changes its argument, so it works on a copy and n keeps the row's value for the
    // second call below.
    qint64 variabile = n;
    QCOMPARE(NumeroInLettere(variabile), attesa);
    QCOMPARE(variabile, resto);

    // A second call on a fresh copy must not be affected by the first.
    qint64 copia = n;
    QCOMPARE(NumeroInLettere(copia), attesa);
}

void TestParole::lettereDi_data()
{
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<QString>("attesa");

    // The cast matters: Qt Test checks each value against its column's type, and a plain 7 would
    // be an int, not a qint64.
    QTest::newRow("7") << qint64(7) << QStringLiteral("SETTE");
    QTest::newRow("2000000000000")
        << qint64(2'000'000'000'000) << QStringLiteral("DUEMILAMILIARDI");
    // Neither the negation of this value nor its product with 10000 fits a qint64, so ZERO has to
    // be reached without computing either.
    QTest::newRow("lowest qint64") << std::numeric_limits<qint64>::min() << QStringLiteral("ZERO");
    QTest::newRow("largest with a fixed-point copy")
        << Massimo / 10000
        << QStringLiteral("NOVECENTOVENTIDUEMILATRECENTOTRENTASETTEMILIARDIDUECENTOTREMILIONI"
                          "SEICENTOOTTANTACINQUEMILAQUATTROCENTOSETTANTASETTE");
    // 922337203685478 times 10000 passes the qint64 maximum by 4193, so a scaled copy would
    // overflow; the words must still be right, one unit on from the row above.
    QTest::newRow("first too large for the copy")
        << Massimo / 10000 + 1
        << QStringLiteral("NOVECENTOVENTIDUEMILATRECENTOTRENTASETTEMILIARDIDUECENTOTREMILIONI"
                          "SEICENTOOTTANTACINQUEMILAQUATTROCENTOSETTANTOTTO");
    // The count of billions here is 9223372036, which has billions of its own, so MILIARDI appears
    // twice: once inside the count and once after it.
    QTest::newRow("largest qint64")
        << Massimo
        << QStringLiteral("NOVEMILIARDIDUECENTOVENTITREMILIONITRECENTOSETTANTADUEMILATRENTASEI"
                          "MILIARDIOTTOCENTOCINQUANTAQUATTROMILIONISETTECENTOSETTANTACINQUEMILA"
                          "OTTOCENTOSETTE");
}

void TestParole::lettereDi()
{
    QFETCH(qint64, numero);
    QFETCH(QString, attesa);

    QCOMPARE(LettereDi(numero), attesa);
}

void TestParole::maiuscolaTasto_data()
{
    QTest::addColumn<qint16>("tasto");
    QTest::addColumn<qint16>("atteso");

    // Letters from 97 to 122 move down by 32. The codes just outside, 96 and 123, must stay as
    // they are, and so must 232, although it stands for a letter in Latin-1.
    QTest::newRow("a") << qint16(97) << qint16(65);
    QTest::newRow("z") << qint16(122) << qint16(90);
    QTest::newRow("A unchanged") << qint16(65) << qint16(65);
    QTest::newRow("backtick before a") << qint16(96) << qint16(96);
    QTest::newRow("brace after z") << qint16(123) << qint16(123);
    QTest::newRow("Enter") << qint16(13) << qint16(13);
    QTest::newRow("backspace") << qint16(8) << qint16(8);
    QTest::newRow("e grave") << qint16(232) << qint16(232);
}

void TestParole::maiuscolaTasto()
{
    QFETCH(qint16, tasto);
    QFETCH(qint16, atteso);

    qint16 k = tasto;
    // The result comes back twice, as the return value and in k itself, so k is compared only
    // after the call.
    QCOMPARE(MaiuscolaTasto(k), atteso);
    QCOMPARE(k, atteso);
}

void TestParole::confrontaInLettere_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<bool>("giusta");

    QTest::newRow("exact") << QStringLiteral("CINQUE") << qint64(5) << true;
    // Only spaces at the two ends are forgiven; the rows below hold that inner spaces, tabs, case
    // and punctuation still count.
    QTest::newRow("spaces at both ends") << QStringLiteral("  CINQUE ") << qint64(5) << true;
    QTest::newRow("zero") << QStringLiteral("ZERO") << qint64(0) << true;
    QTest::newRow("trailing dot") << QStringLiteral("CINQUE.") << qint64(5) << false;
    QTest::newRow("space inside") << QStringLiteral("CIN QUE") << qint64(5) << false;
    QTest::newRow("pasted lower case") << QStringLiteral("cinque") << qint64(5) << false;
    QTest::newRow("tab is not a space") << QStringLiteral("\tCINQUE") << qint64(5) << false;
    QTest::newRow("digits") << QStringLiteral("5") << qint64(5) << false;
    QTest::newRow("only spaces") << QStringLiteral("   ") << qint64(5) << false;
}

void TestParole::confrontaInLettere()
{
    QFETCH(QString, testo);
    QFETCH(qint64, numero);
    QFETCH(bool, giusta);

    QCOMPARE(ConfrontaInLettere(testo, numero), giusta);
}

// No application object is created, as these checks need no event loop. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_APPLESS_MAIN(TestParole)
#include "tst_parole.moc"
