// The WAV reader's walk over the chunks of a file, on chunk sizes that do not fit a signed 32-bit
// number, odd sizes with their pad byte and sizes that run past the end of the file; read by the
// program's reader and by the same source compiled with the 32-bit size type of a 32-bit Qt
// (LetturaWav32.h), where a size of 2^31 or more once turned negative: the walk stood still
// (the program froze at start) or went backwards and read before the file.
#include "FileWav.h"
#include "LetturaWav.h"
#include "LetturaWav32.h"

#include <QTest>

class TestLetturaWav : public QObject {
    Q_OBJECT

private slots:
    void pezzi_data();
    void pezzi();
};

using namespace filewav;

namespace {

// 16-bit PCM.
QByteArray Formato(quint16 canali, quint32 campionamento)
{
    return filewav::Formato(1, canali, campionamento, 16);
}

} // namespace

void TestLetturaWav::pezzi_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("campionamento"); // 0: not read
    QTest::addColumn<int>("canali");
    QTest::addColumn<QByteArray>("campioni");

    const QByteArray quattro("\x01\x00\xff\x7f\x00\x80\x10\x00", 8);
    const QByteArray testa = Formato(1, 44100) + Pezzo("data", quattro);
    // After the samples, a chunk as large as a 32-bit size can say: it holds the rest of the file.
    for (const quint32 dichiarata : {0x7fffffffu, 0x80000000u, 0x80000001u, 0xfffffff6u,
                                     0xfffffff7u, 0xfffffff8u, 0xfffffffeu, 0xffffffffu})
        QTest::addRow("LIST of 0x%x after the samples", dichiarata)
            << Riff(testa + Testata("LIST", dichiarata) + "INFOabcdef") << 44100 << 1 << quattro;
    // What such a chunk holds is never read as chunks: here a data chunk of other samples.
    for (const quint32 dichiarata : {0x80000000u, 0xfffffff8u, 0xffffffffu})
        QTest::addRow("LIST of 0x%x holding a data chunk", dichiarata)
            << Riff(testa + Testata("LIST", dichiarata) + Pezzo("data", "abcd")) << 44100 << 1
            << quattro;

    // Samples of unknown length, as a recorder that streams writes them: the rest of the file,
    // in whole frames, even where the samples happen to spell a chunk.
    const QByteArray finti = Pezzo("data", "ab") + QByteArray("cdef", 4);
    for (const quint32 dichiarata : {0x7fffffffu, 0x80000000u, 0xfffffff8u, 0xffffffffu})
        QTest::addRow("data of 0x%x to the end", dichiarata)
            << Riff(Formato(1, 22050) + Testata("data", dichiarata) + finti) << 22050 << 1 << finti;
    QTest::newRow("stereo data of 0xffffffff keeps whole frames")
        << Riff(Formato(2, 48000) + Testata("data", 0xffffffffu) + finti) << 48000 << 2
        << finti.left(12);
    QTest::newRow("data running past the end")
        << Riff(Formato(1, 44100) + Testata("data", 0xfffffff0u) + quattro) << 44100 << 1
        << quattro;
    QTest::newRow("format of 0xfffffff8 before the samples")
        << Riff(Testata("LIST", 4) + "abcd" + Testata("fmt ", 0xfffffff8u) +
                Formato(1, 44100).mid(8) + Pezzo("data", quattro))
        << 0 << 0 << QByteArray();

    // Odd sizes: the pad byte is skipped, and a last chunk may lack it.
    QTest::newRow("odd chunks with their pad byte")
        << Riff(Pezzo("LIST", "abc") + Formato(1, 8000) + Pezzo("junk", "12345") +
                Pezzo("data", quattro))
        << 8000 << 1 << quattro;
    QTest::newRow("odd data without its pad byte at the end")
        << Riff(Formato(1, 44100) + Testata("data", 9) + quattro + "x") << 44100 << 1 << quattro;
    QTest::newRow("odd data with its pad byte, then a chunk")
        << Riff(Formato(1, 44100) + Pezzo("data", quattro + "x") + Pezzo("LIST", "ab")) << 44100
        << 1 << quattro;
    QTest::newRow("header cut short after the samples")
        << Riff(testa + "LIS") << 44100 << 1 << quattro;
}

void TestLetturaWav::pezzi()
{
    QFETCH(QByteArray, file);
    QFETCH(int, campionamento);
    QFETCH(int, canali);
    QFETCH(QByteArray, campioni);
    const struct {
        const char *nome;
        std::optional<SuonoPcm> letto;
    } lettori[] = {{"64-bit", LeggiWav(file)}, {"32-bit", LetturaWav32::LeggiWav(file)}};
    for (const auto &[nome, letto] : lettori) {
        QVERIFY2(letto.has_value() == (campionamento != 0), nome);
        if (!letto)
            continue;
        QVERIFY2(letto->campionamento == campionamento, nome);
        QVERIFY2(letto->canali == canali, nome);
        QVERIFY2(letto->campioni == campioni,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(nome),
                                                         letto->campioni.toHex(' '))));
    }
}

QTEST_APPLESS_MAIN(TestLetturaWav)
#include "tst_letturawav.moc"
