// The pieces of the exercise frame that do not need a screen: the check of a typed number,
// the draws, the palette, the counters and the scaling of the design.
#include "Casuale.h"
#include "Design.h"
#include "FileWav.h"
#include "LetturaWav.h"
#include "NumeroScritto.h"
#include "SchermataEsercizio.h"
#include "Stato.h"
#include "Tavolozza.h"

#include <QTest>
#include <limits>

// Feeds tables of inputs to free functions and compares what they return, with no application
// object and no state shared between tests. Qt Test runs a test once for each row of the function
// with the same name plus _data, and QFETCH reads the columns by name and type. The rows sit
// mostly at the borders: numbers too large for their type, draws at or beyond the ends of the
// range, screens of another shape, and WAV files cut short or in a format that is refused.
class TestCornice : public QObject {
    Q_OBJECT

private slots:
    void numeroScritto_data();
    void numeroScritto();
    void estrazione_data();
    void estrazione();
    void tavolozza_data();
    void tavolozza();
    void contatoreSiFermaAlMassimo();
    void formaConSegno();
    void scala_data();
    void scala();
    void letturaWav_data();
    void letturaWav();
    void domandaScritta_data();
    void domandaScritta();
};

void TestCornice::numeroScritto_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<qint64>("atteso");
    QTest::addColumn<bool>("giusto");

    // The rule behind the rows: everything but the digits 0 to 9 is dropped, what remains is read
    // as one number, and at least one digit must remain. So "-7" passes for 7, while "7 7" is 77
    // and fails.
    QTest::newRow("7") << "7" << qint64(7) << true;
    QTest::newRow("leading zero") << "07" << qint64(7) << true;
    QTest::newRow("leading space") << " 7" << qint64(7) << true;
    QTest::newRow("letter after") << "7a" << qint64(7) << true;
    QTest::newRow("minus is dropped") << "-7" << qint64(7) << true;
    QTest::newRow("point after") << "7." << qint64(7) << true;
    QTest::newRow("two sevens read as 77") << "7 7" << qint64(7) << false;
    QTest::newRow("1.7 reads as 17") << "1.7" << qint64(7) << false;
    QTest::newRow("no digits is 0, not 7") << "abc" << qint64(7) << false;
    // A letter must never pass for the answer 0.
    QTest::newRow("no digit is not 0") << "abc" << qint64(0) << false;
    QTest::newRow("a lone letter is not 0") << "x" << qint64(0) << false;
    QTest::newRow("signs and spaces are not 0") << " -. " << qint64(0) << false;
    // The Arabic zero is a digit for Unicode but not one of 0 to 9; dropping it leaves no digit at
    // all, which is not the answer 0.
    QTest::newRow("other scripts' zero is not 0") << QString::fromUtf8("٠") << qint64(0) << false;
    QTest::newRow("a zero among letters is 0") << "x0" << qint64(0) << true;
    QTest::newRow("zeros are 0") << "000" << qint64(0) << true;
    QTest::newRow("0 is not 7") << "0" << qint64(7) << false;
    QTest::newRow("digits of other scripts dropped")
        << QString::fromUtf8("٧7") << qint64(7) << true;
    QTest::newRow("emoji and control characters") << QString::fromUtf8("😀\t\x01"
                                                                       "7\u200b")
                                                  << qint64(7) << true;
    // The number cannot fit in any integer type, and must be refused rather than wrap round to
    // some value.
    QTest::newRow("huge run of digits") << QString(100000, QLatin1Char('7')) << qint64(7) << false;
    // Length alone is no reason to refuse: the leading zeros add nothing, and the value is still
    // 7.
    QTest::newRow("huge run of zeros then 7")
        << QString(100000, QLatin1Char('0')) + QLatin1Char('7') << qint64(7) << true;
    // This is 2^64 + 7, which would become 7 if the reading wrapped at 64 bits.
    QTest::newRow("past 64 bits") << "18446744073709551623" << qint64(7) << false;
    // The minus is dropped from what is typed, so no text can give a negative number.
    QTest::newRow("negative expected never matches") << "7" << qint64(-7) << false;
}

void TestCornice::numeroScritto()
{
    QFETCH(QString, testo);
    QFETCH(qint64, atteso);
    QFETCH(bool, giusto);
    QCOMPARE(LeggiNumeroScritto(testo, atteso), giusto);
}

void TestCornice::estrazione_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("valore");

    // The largest double below 1, the highest value that a draw in [0, 1) can have.
    const double quasiUno = 1.0 - std::numeric_limits<double>::epsilon() / 2;
    QTest::newRow("0 of 18") << 0.0 << 18 << 0;
    QTest::newRow("half of 18") << 0.5 << 18 << 9;
    // The borders between results lie at multiples of 1 / k. A step of 1e-12 to either side shows
    // on which side 1 / 18 changes from 0 to 1.
    QTest::newRow("just below 1/18") << (1.0 / 18 - 1e-12) << 18 << 0;
    QTest::newRow("just above 1/18") << (1.0 / 18 + 1e-12) << 18 << 1;
    // The product with k comes so close to k that rounding matters; the result must still be k -
    // 1, here 17.
    QTest::newRow("near 1 of 18") << quasiUno << 18 << 17;
    QTest::newRow("near 1 of 4") << quasiUno << 4 << 3;
    QTest::newRow("near 1 of 8") << quasiUno << 8 << 7;
    QTest::newRow("near 1 of 9") << quasiUno << 9 << 8;
    // 0.75 * 4 is exactly 3, and a border belongs to the upper result; 0.7499 * 4 = 2.9996 still
    // gives 2.
    QTest::newRow("0.75 of 4") << 0.75 << 4 << 3;
    QTest::newRow("0.7499 of 4") << 0.7499 << 4 << 2;
    // 1.0 * 9 would be 9, one past the last valid result, so it is held at 8.
    QTest::newRow("1 itself stays in range") << 1.0 << 9 << 8;
    QTest::newRow("negative stays in range") << -0.5 << 9 << 0;
    // Converting a NaN to int is undefined in C++, so it needs a defined result of its own: 0.
    QTest::newRow("not a number stays in range")
        << std::numeric_limits<double>::quiet_NaN() << 9 << 0;
}

void TestCornice::estrazione()
{
    QFETCH(double, r);
    QFETCH(int, k);
    QFETCH(int, valore);
    QCOMPARE(Estrai(r, k), valore);
}

void TestCornice::tavolozza_data()
{
    QTest::addColumn<int>("variante");
    QTest::addColumn<int>("voce");
    QTest::addColumn<QColor>("colore");

    // The columns hold plain ints, so the variants are converted here and turned back into a
    // Tavolozza in the test.
    const int a = int(Tavolozza::A), b = int(Tavolozza::B), c = int(Tavolozza::C);
    // Light pink and the light blue of entry 13 are each other with red and blue swapped, as are
    // entries 3 and 17, so a colour converted with its channels in the wrong order fails.
    QTest::newRow("A 1 light pink") << a << 1 << QColor(255, 192, 192);
    QTest::newRow("A 3 red") << a << 3 << QColor(255, 0, 0);
    // The same entry differs between palettes: 3 is red in A and C but light pink in B, and 17 is
    // blue in A but light violet in B and C.
    QTest::newRow("B 3 light pink") << b << 3 << QColor(255, 192, 192);
    QTest::newRow("C 3 red") << c << 3 << QColor(255, 0, 0);
    QTest::newRow("A 8 dark orange") << a << 8 << QColor(192, 64, 0);
    QTest::newRow("A 13 light blue") << a << 13 << QColor(192, 192, 255);
    QTest::newRow("A 17 blue") << a << 17 << QColor(0, 0, 255);
    QTest::newRow("B 17 light violet") << b << 17 << QColor(255, 192, 255);
    QTest::newRow("C 17 light violet") << c << 17 << QColor(255, 192, 255);
    QTest::newRow("A 18 magenta") << a << 18 << QColor(255, 0, 255);
}

void TestCornice::tavolozza()
{
    QFETCH(int, variante);
    QFETCH(int, voce);
    QFETCH(QColor, colore);
    QCOMPARE(Design::ColoreVB(TavolozzaSfondi(Tavolozza(variante), voce)), colore);
}

// The counter stops at 32767, the largest qint16, where one more would not fit.
void TestCornice::contatoreSiFermaAlMassimo()
{
    QCOMPARE(ContaUnoInPiu(0), qint16(1));
    QCOMPARE(ContaUnoInPiu(32766), qint16(32767));
    QCOMPARE(ContaUnoInPiu(32767), qint16(32767));
}

// A number that is not negative gets a space where the minus would stand, zero included.
void TestCornice::formaConSegno()
{
    QCOMPARE(FormaConSegno(3), QStringLiteral(" 3"));
    QCOMPARE(FormaConSegno(0), QStringLiteral(" 0"));
    QCOMPARE(FormaConSegno(32767), QStringLiteral(" 32767"));
    QCOMPARE(FormaConSegno(-4), QStringLiteral("-4"));
}

void TestCornice::scala_data()
{
    QTest::addColumn<QSize>("schermo");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QRect>("pixel");

    // At 800x600 a pixel is 15 twips: 2310 / 15 = 154, 2730 / 15 = 182, 3135 / 15 = 209, 2175 / 15
    // = 145.
    QTest::newRow("800x600 is exact")
        << QSize(800, 600) << QRect(2310, 2730, 3135, 2175) << QRect(154, 182, 209, 145);
    QTest::newRow("1600x1200 doubles")
        << QSize(1600, 1200) << QRect(2310, 2730, 3135, 2175) << QRect(308, 364, 418, 290);
    // 1080 / 600 = 1.8; the 1440-pixel-wide design is centred on 1920.
    QTest::newRow("1920x1080 centred")
        << QSize(1920, 1080) << QRect(0, 0, 12000, 9000) << QRect(240, 0, 1440, 1080);
    // The scale is 768 / 600 = 1.28. The left edge is 3060 / 15 * 1.28 = 261.12, so 261, and the
    // side is 29 * 1.28 = 37.12, so 37. The design fills the width, so nothing is added for
    // centring.
    QTest::newRow("overlapping beads keep their overlap")
        << QSize(1024, 768) << QRect(3060, 4350, 435, 435) << QRect(261, 371, 37, 37);
}

void TestCornice::scala()
{
    QFETCH(QSize, schermo);
    QFETCH(QRect, twips);
    QFETCH(QRect, pixel);
    // The scale comes from the whole screen, but the width is passed again because the centring
    // depends on it.
    QCOMPARE(Design::InPixel(twips, Design::Scala(schermo), schermo.width()), pixel);
}

using namespace filewav;

void TestCornice::letturaWav_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("campionamento"); // 0: not read
    QTest::addColumn<int>("canali");
    QTest::addColumn<QByteArray>("campioni");

    // The length is given because the bytes include zeros, at which a C string would end. Eight
    // bytes are four 16-bit samples in mono, or two frames in stereo.
    const QByteArray quattro("\x01\x00\xff\x7f\x00\x80\x10\x00", 8);
    QTest::newRow("mono") << Riff(Formato(1, 1, 44100, 16) + Pezzo("data", quattro)) << 44100 << 1
                          << quattro;
    QTest::newRow("stereo at 48 kHz")
        << Riff(Formato(1, 2, 48000, 16) + Pezzo("data", quattro)) << 48000 << 2 << quattro;
    // "abc" has an odd length, and RIFF chunks start at even offsets. A reader that forgot the
    // padding byte would look for the next chunk one byte too early.
    QTest::newRow("unknown chunks are skipped, odd ones padded")
        << Riff(Pezzo("LIST", "abc") + Formato(1, 1, 22050, 16) + Pezzo("fact", "1234") +
                Pezzo("data", quattro))
        << 22050 << 1 << quattro;
    // Two bytes are cut from the end, leaving 6 of 8. A stereo frame takes 4, so one whole frame
    // is kept and the half one dropped.
    QTest::newRow("data cut short keeps whole frames")
        << Riff(Formato(1, 2, 44100, 16) + Pezzo("data", quattro)).chopped(2) << 44100 << 2
        << quattro.left(4);
    QTest::newRow("8-bit") << Riff(Formato(1, 1, 44100, 8) + Pezzo("data", quattro)) << 0 << 0
                           << QByteArray();
    // Format code 3 is floating point in WAV files; only 16-bit PCM appears among the rows that
    // are read.
    QTest::newRow("float") << Riff(Formato(3, 1, 44100, 32) + Pezzo("data", quattro)) << 0 << 0
                           << QByteArray();
    QTest::newRow("no format") << Riff(Pezzo("data", quattro)) << 0 << 0 << QByteArray();
    QTest::newRow("no samples") << Riff(Formato(1, 1, 44100, 16) + Pezzo("data", {})) << 0 << 0
                                << QByteArray();
    QTest::newRow("not a WAV file") << QByteArray("RIFX0000WAVEfmt ") << 0 << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << 0 << 0 << QByteArray();
    // The declared length is close to 2^32, so adding it to a position could wrap in 32 bits. The
    // samples that are really there are returned.
    QTest::newRow("chunk longer than the file")
        << Riff(Formato(1, 1, 44100, 16) + "data" + Parola(0xfffffff0u, 4) + quattro) << 44100 << 1
        << quattro;
}

void TestCornice::letturaWav()
{
    QFETCH(QByteArray, file);
    QFETCH(int, campionamento);
    QFETCH(int, canali);
    QFETCH(QByteArray, campioni);
    const std::optional<SuonoPcm> letto = LeggiWav(file);
    // A rate of 0 in the table means that the file must be refused. The return below then keeps
    // the empty optional from being dereferenced.
    QCOMPARE(letto.has_value(), campionamento != 0);
    if (!letto)
        return;
    QCOMPARE(letto->campionamento, campionamento);
    QCOMPARE(letto->canali, canali);
    QCOMPARE(letto->campioni, campioni);
}

void TestCornice::domandaScritta_data()
{
    QTest::addColumn<QString>("mostrata");
    QTest::addColumn<QString>("scritta");

    // The rule behind the rows: a run of underscores of any length becomes three, a run of spaces
    // becomes one, and the spaces at both ends go.
    QTest::newRow("number in the middle") << " 4 _______ 6"
                                          << "4 ___ 6";
    QTest::newRow("following number") << " 4 ___"
                                      << "4 ___";
    QTest::newRow("preceding number") << "  ___  6"
                                      << "___ 6";
    QTest::newRow("first addend") << " ________ +  4 =  7"
                                  << "___ + 4 = 7";
    QTest::newRow("blank at the end, spaces after") << " 7 -  4 = ________  "
                                                    << "7 - 4 = ___";
    QTest::newRow("blank at the start") << "_____ -  4 =  3"
                                        << "___ - 4 = 3";
    // The minus belongs to the number, so it must survive the tidying of the spaces.
    QTest::newRow("minus sign kept") << "-4 ___ -2"
                                     << "-4 ___ -2";
    QTest::newRow("nothing blank") << " 3 +  4 =  7"
                                   << "3 + 4 = 7";
}

void TestCornice::domandaScritta()
{
    QFETCH(QString, mostrata);
    QFETCH(QString, scritta);
    QCOMPARE(DomandaScritta(mostrata), scritta);
}

// Makes no application object: values such as QColor, QRect and QString work without one.
QTEST_APPLESS_MAIN(TestCornice)
#include "tst_cornice.moc"
