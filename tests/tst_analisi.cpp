/*
 * Checks the functions declared in Analisi.h and Pin.h by giving them small hand-made inputs and
 * comparing what comes back with figures worked out beforehand. Qt Test runs each test slot in
 * turn, and a slot with a `_data` partner runs once per row of the table that the partner fills.
 * The answers come from two builders, one for a single row and one for a run of right and then
 * wrong rows, so a test spells out just the fields it is about. The slots share constants but no
 * changing state, so they can run in any order. Many expected numbers are positions in the list
 * that `Esercizi()` returns, so a change in its order moves them.
 */
#include "Analisi.h"
#include "Pin.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

// What the teacher's area makes of the answers, and the PIN, on small hand-made sets whose
// figures can be read off the table rows.

namespace {

// Fixed ids, so that a row and a child can be matched by value. Estraneo is put in no class list
// here, which makes his row one that belongs to nobody in the table.
const QUuid Anna = QUuid::fromString(QStringLiteral("{a0000000-0000-4000-8000-000000000001}"));
const QUuid Bruno = QUuid::fromString(QStringLiteral("{b0000000-0000-4000-8000-000000000002}"));
const QUuid Estraneo = QUuid::fromString(QStringLiteral("{e0000000-0000-4000-8000-000000000003}"));
const QUuid Sessione1 = QUuid::fromString(QStringLiteral("{50000000-0000-4000-8000-000000000001}"));
const QUuid Sessione2 = QUuid::fromString(QStringLiteral("{50000000-0000-4000-8000-000000000002}"));

// One kept answer; the instant is read from the moment, as the registro keeps both.
RigaRegistro Riga(const QString &schermata, const QString &tipo, bool giusta,
                  const QString &momento = QStringLiteral("2026-03-02T09:00:00+01:00"),
                  qint64 ms = 1000, const QUuid &bambino = Anna,
                  const QString &domanda = QStringLiteral("1 + 1 = ___"),
                  const QString &data = QStringLiteral("3"), const QUuid &sessione = Sessione1)
{
    RigaRegistro r;
    r.bambino = bambino;
    r.sessione = sessione;
    r.momento = momento;
    // The offset in the text counts: 09:00 at +01:00 becomes the instant of 08:00 UTC. The text
    // keeps the child's own day and the number gives the order, and the two can fall on different
    // dates near midnight.
    r.istante = QDateTime::fromString(momento, Qt::ISODate).toMSecsSinceEpoch();
    r.schermata = schermata;
    r.tipo = tipo;
    r.domanda = domanda;
    r.rispostaAttesa = QStringLiteral("2");
    // A right answer is made equal to the expected "2", and `data` is then ignored. The "x" that
    // sessioni passes therefore appears in the wrong rows alone.
    r.rispostaData = giusta ? r.rispostaAttesa : data;
    r.giusta = giusta;
    r.millisecondi = ms;
    return r;
}

// `giuste` right answers, then wrong ones, up to `risposte`, one second apart.
QList<RigaRegistro> Serie(const QString &schermata, const QString &tipo, int risposte, int giuste)
{
    QList<RigaRegistro> righe;
    // A fixed start in a named zone, so the text carries +01:00 whatever the zone of the machine.
    // Two series joined together overlap in time, since both begin at 09:00:00.
    const QDateTime inizio(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Europe/Rome"));
    for (int i = 0; i < risposte; ++i) {
        const QString momento = inizio.addSecs(i).toString(Qt::ISODate);
        // The right answers come first: with 3 and 2 the rows are right, right, wrong. If `giuste`
        // is larger than `risposte` every row is right, which the last row of consiglio_data
        // relies on. Child, session and question stay at the defaults of Riga.
        righe.append(Riga(schermata, tipo, i < giuste, momento));
    }
    return righe;
}

QByteArray Esadecimale(const char *testo)
{
    return QByteArray::fromHex(testo);
}

// A kept PIN made by hand, with few rounds: the reading of the text apart from CifraPin.
QString Cifrato(const QString &pin, int iterazioni, const QByteArray &sale = "sale di prova")
{
    // Four fields parted by `$`: the scheme, the rounds, the salt and the key. Base64 has no `$`
    // in its alphabet, so the text can be split again without doubt. The 32 bytes asked for are
    // one whole SHA-256 digest.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterazioni)
        .arg(QString::fromLatin1(sale.toBase64()),
             QString::fromLatin1(Pbkdf2Sha256(pin.toUtf8(), sale, iterazioni, 32).toBase64()));
}

qint64 Utc(const char *iso)
{
    // The callers write the instant with a final Z, so it is read as UTC and the machine's own
    // zone plays no part.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return t.toMSecsSinceEpoch();
}

} // namespace

// The private slots are what Qt Test finds by name and runs, so a new test has to be declared
// among them. A `_data` slot has to bear the exact name of its test, or the test finds no columns
// to fetch.
class TestAnalisi : public QObject {
    Q_OBJECT

private slots:
    void pbkdf2_data();
    void pbkdf2();
    void pinValido_data();
    void pinValido();
    void cifraEVerifica();
    void cifratoFattoAMano_data();
    void cifratoFattoAMano();

    void nomePeriodo();
    void inizioPeriodo_data();
    void inizioPeriodo();

    void esercizi();
    void indiceEsercizio_data();
    void indiceEsercizio();

    void cifre_data();
    void cifre();
    void quota_data();
    void quota();

    void tabella();
    void tabellaSenzaNessuno();
    void andamento();
    void piuSbagliate();
    void piuSbagliateQuante();
    void descriviSbaglio_data();
    void descriviSbaglio();
    void sessioni();
    void consiglio_data();
    void consiglio();
    void pagina();
};

// Published inputs and outputs, so the derivation is held to the standard and not to its own
// earlier results. The lengths differ on purpose: one whole block, two blocks, and blocks cut
// short.
void TestAnalisi::pbkdf2_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("sale");
    QTest::addColumn<int>("iterazioni");
    QTest::addColumn<QByteArray>("attesa");

    // RFC 7914, section 11.
    QTest::newRow("rfc7914 passwd") << QByteArray("passwd") << QByteArray("salt") << 1
                                    << Esadecimale("55ac046e56e3089fec1691c22544b605"
                                                   "f94185216dde0465e68b9d57c20dacbc"
                                                   "49ca9cccf179b645991664b39d77ef31"
                                                   "7c71b845b1e30bd509112041d3a19783");
    // The 64 bytes wanted are two SHA-256 blocks of 32, so the block counter has to go on to 2,
    // here with a high number of rounds.
    QTest::newRow("rfc7914 NaCl 80000") << QByteArray("Password") << QByteArray("NaCl") << 80000
                                        << Esadecimale("4ddcd8f60b98be21830cee5ef22701f9"
                                                       "641a4418d04c0414aeff08876b34ab56"
                                                       "a1d425a1225833549adb841b51c9b317"
                                                       "6a272bdebba1d078478f62b397f33c8d");
    // The RFC 6070 inputs with SHA-256, as published beside it.
    QTest::newRow("1 round") << QByteArray("password") << QByteArray("salt") << 1
                             << Esadecimale("120fb6cffcf8b32c43e7225256c4f837"
                                            "a86548c92ccc35480805987cb70be17b");
    QTest::newRow("2 rounds") << QByteArray("password") << QByteArray("salt") << 2
                              << Esadecimale("ae4d0c95af6b46d32d0adff928f06dd0"
                                             "2a303f8ef3c251dfd6e2d85a95474c43");
    QTest::newRow("4096 rounds") << QByteArray("password") << QByteArray("salt") << 4096
                                 << Esadecimale("c5e478d59288c841aa530db6845c4c8d"
                                                "962893a001ce4e11a4963873aa98134a");
    // 40 bytes are one block of 32 and the first 8 bytes of the next, so the last block has to be
    // cut and not refused or padded.
    QTest::newRow("long, 40 bytes over two blocks")
        << QByteArray("passwordPASSWORDpassword")
        << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
        << Esadecimale("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"
                       "c635518c7dac47e9");
    // The lengths are given by hand because a plain literal would end at its first nul, leaving
    // "pass" and "sa". The counts are 4 + 1 + 4 = 9 and 2 + 1 + 2 = 5. The 16 bytes wanted are
    // half of one block.
    QTest::newRow("nul bytes, 16 bytes") << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5)
                                         << 4096 << Esadecimale("89b69d0516f829893c696226650a8687");
}

void TestAnalisi::pbkdf2()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, sale);
    QFETCH(int, iterazioni);
    QFETCH(QByteArray, attesa);
    // The length asked for is that of the expected value, so a row sets it by its own size.
    // Hexadecimal makes a failed comparison readable.
    QCOMPARE(Pbkdf2Sha256(password, sale, iterazioni, int(attesa.size())).toHex(), attesa.toHex());
}

// The rule these rows fix is four to eight characters, all of them digits from 0 to 9. Both ends
// are tried from inside and outside: 4 and 8 pass, 3 and 9 do not.
void TestAnalisi::pinValido_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<bool>("valido");

    QTest::newRow("four") << QStringLiteral("1234") << true;
    QTest::newRow("eight") << QStringLiteral("12345678") << true;
    // Zeros in front count as digits, so a PIN is a text and not a number: "0000" must not shrink
    // to 0.
    QTest::newRow("zeros") << QStringLiteral("0000") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("three") << QStringLiteral("123") << false;
    QTest::newRow("nine") << QStringLiteral("123456789") << false;
    // Spaces are not trimmed or skipped. " 1234" would be a good PIN without its first character,
    // and is still refused.
    QTest::newRow("space inside") << QStringLiteral("12 34") << false;
    QTest::newRow("space before") << QStringLiteral(" 1234") << false;
    QTest::newRow("letter") << QStringLiteral("12a4") << false;
    // Five characters is an allowed length and the text reads as a number, so it takes a look at
    // each character to refuse it.
    QTest::newRow("sign") << QStringLiteral("-1234") << false;
    // QChar::isDigit holds for these and for the full-width digits below, so that test alone would
    // let both through.
    QTest::newRow("arabic-indic digits") << QStringLiteral("١٢٣٤") << false;
    QTest::newRow("full-width digits") << QStringLiteral("１２３４") << false;
    // The superscript is a number to Unicode but not a decimal digit, so it stands for a different
    // kind of sign than the two rows above.
    QTest::newRow("superscript two") << QStringLiteral("12²4") << false;
}

void TestAnalisi::pinValido()
{
    QFETCH(QString, pin);
    QFETCH(bool, valido);
    QCOMPARE(PinValido(pin), valido);
}

// Goes the whole way round: CifraPin makes the text, the pattern takes it apart, and VerificaPin
// reads it back. The round count is held to a range and not to one value, so it can be raised
// without touching this test.
void TestAnalisi::cifraEVerifica()
{
    const QString primo = CifraPin(QStringLiteral("2468"));
    const QString secondo = CifraPin(QStringLiteral("2468"));
    // The `$` signs between the fields are escaped, since a bare one would mean the end of the
    // text. The three groups are the rounds, the salt and the key.
    const QRegularExpression forma(
        QStringLiteral("^pbkdf2-sha256\\$([0-9]+)\\$([A-Za-z0-9+/=]+)\\$([A-Za-z0-9+/=]+)$"));
    const QRegularExpressionMatch m = forma.match(primo);
    QVERIFY2(m.hasMatch(), qPrintable(primo));
    QVERIFY(m.captured(1).toLongLong() >= 1000);
    QVERIFY(m.captured(1).toLongLong() <= 10000000);
    // The sizes are measured after decoding: 16 bytes of salt and 32 of key, whatever length their
    // base64 has.
    QCOMPARE(QByteArray::fromBase64(m.captured(2).toLatin1()).size(), 16);
    QCOMPARE(QByteArray::fromBase64(m.captured(3).toLatin1()).size(), 32);
    // A fresh salt each time: the same PIN is kept as two different texts.
    QVERIFY(primo != secondo);
    QVERIFY(!primo.contains(QStringLiteral("2468")));

    QVERIFY(VerificaPin(QStringLiteral("2468"), primo));
    QVERIFY(VerificaPin(QStringLiteral("2468"), secondo));
    // One digit away from the right PIN, so a check that passed everything would show up here.
    QVERIFY(!VerificaPin(QStringLiteral("2469"), primo));
}

// Apart from the first, the rows spoil one thing and leave the rest right, so a refusal can be
// traced to that one thing. VerificaPin is expected to answer false to a malformed text, with no
// other sign.
void TestAnalisi::cifratoFattoAMano_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("cifrato");
    QTest::addColumn<bool>("giusto");

    const QString buono = Cifrato(QStringLiteral("13579"), 1000);
    // After the split, parti[0] is the scheme, parti[1] the rounds "1000", parti[2] the salt and
    // parti[3] the key. The rows below build their texts from these pieces.
    const QStringList parti = buono.split(QLatin1Char('$'));
    // The one row that must pass. It shows that Cifrato makes texts VerificaPin accepts; without
    // it the refusals below would prove nothing.
    QTest::newRow("right") << QStringLiteral("13579") << buono << true;
    QTest::newRow("wrong pin") << QStringLiteral("13578") << buono << false;
    QTest::newRow("pin one digit longer") << QStringLiteral("135790") << buono << false;
    QTest::newRow("empty pin") << QString() << buono << false;
    QTest::newRow("empty text") << QStringLiteral("13579") << QString() << false;
    QTest::newRow("other prefix")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha1$%1$%2$%3").arg(parti[1], parti[2], parti[3]) << false;
    // The salt is the field left out, so the key stands in its place and there are three fields in
    // all.
    QTest::newRow("a field missing")
        << QStringLiteral("13579") << QStringLiteral("pbkdf2-sha256$%1$%2").arg(parti[1], parti[3])
        << false;
    QTest::newRow("a field more") << QStringLiteral("13579") << buono + QStringLiteral("$x")
                                 << false;
    // Made right, but with a count too small to be one of ours.
    QTest::newRow("999 rounds") << QStringLiteral("13579") << Cifrato(QStringLiteral("13579"), 999)
                                << false;
    // 2000000000 still fits in an int, so reading the number does not fail. The count has to be
    // refused by a limit before any key is derived, or this row would keep the test busy for a
    // very long time.
    QTest::newRow("absurd rounds, refused at once")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha256$%1$%2$%3")
               .arg(QStringLiteral("2000000000"), parti[2], parti[3])
        << false;
    // This is 2^64 + 1000. A reader that wrapped round at 64 bits would get 1000, the true count
    // for this salt and key, and would let the PIN in.
    QTest::newRow("overflowing rounds")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha256$%1$%2$%3")
               .arg(QStringLiteral("18446744073709552616"), parti[2], parti[3])
        << false;
    // Salt, key and the value 1000 are all right, so the plus sign is the sole reason to refuse.
    // Number parsing often accepts such a sign, so the field needs a check of its own.
    QTest::newRow("signed rounds")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha256$+1000$%1$%2").arg(parti[2], parti[3]) << false;
    // `@` is outside the base64 alphabet. QByteArray::fromBase64 skips such characters by default,
    // so without strict decoding this would pass for an empty salt.
    QTest::newRow("bad base64 salt")
        << QStringLiteral("13579") << QStringLiteral("pbkdf2-sha256$1000$@@@@$%1").arg(parti[3])
        << false;
    // Seven bytes of salt, with a key truly derived from them: the PIN matches, and the length of
    // the salt alone is the reason to refuse.
    QTest::newRow("salt too short")
        << QStringLiteral("13579") << Cifrato(QStringLiteral("13579"), 1000, "1234567") << false;
    QTest::newRow("empty salt") << QStringLiteral("13579")
                                << QStringLiteral("pbkdf2-sha256$1000$$%1").arg(parti[3]) << false;
    // 32 bytes take 44 base64 characters, the last being the `=` of the padding. The first 43 are
    // kept and `!` takes its place. Lenient decoding would drop the `!` and return the whole right
    // key.
    QTest::newRow("bad base64 key")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha256$1000$%1$%2!").arg(parti[2], parti[3].left(43)) << false;
    QByteArray chiave = QByteArray::fromBase64(parti[3].toLatin1());
    // The 16 bytes are the true beginning of the key. A comparison over the length of the kept key
    // alone, or a derivation as long as that key, would accept them.
    QTest::newRow("key cut short")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha256$1000$%1$%2")
               .arg(parti[2], QString::fromLatin1(chiave.left(16).toBase64()))
        << false;
    // Index 31 is the last of the 32 bytes, and the XOR with 1 turns over its lowest bit. The
    // comparison has to reach the very end of the key to notice.
    chiave[31] = char(chiave[31] ^ 1);
    QTest::newRow("last bit of the key")
        << QStringLiteral("13579")
        << QStringLiteral("pbkdf2-sha256$1000$%1$%2")
               .arg(parti[2], QString::fromLatin1(chiave.toBase64()))
        << false;
    // A PIN that breaks the rule is never let through, even when the text was made from it.
    QTest::newRow("kept from a PIN outside the rule")
        << QStringLiteral("12") << Cifrato(QStringLiteral("12"), 1000) << false;
}

void TestAnalisi::cifratoFattoAMano()
{
    QFETCH(QString, pin);
    QFETCH(QString, cifrato);
    QFETCH(bool, giusto);
    QCOMPARE(VerificaPin(pin, cifrato), giusto);
}

// The names are lower case and without a full stop, and are compared to the letter.
void TestAnalisi::nomePeriodo()
{
    QCOMPARE(NomePeriodo(Periodo::Oggi), QStringLiteral("oggi"));
    QCOMPARE(NomePeriodo(Periodo::Settimana), QStringLiteral("questa settimana"));
    QCOMPARE(NomePeriodo(Periodo::Mese), QStringLiteral("questo mese"));
    QCOMPARE(NomePeriodo(Periodo::Tutto), QStringLiteral("tutto"));
}

// Each row gives a moment and a period, and the instant at which that period began. The expected
// values are written in UTC, so that the offset in force at the start, which may differ from the
// one at `adesso`, is part of what is checked.
void TestAnalisi::inizioPeriodo_data()
{
    QTest::addColumn<QDateTime>("adesso");
    QTest::addColumn<int>("periodo");
    // As an instant in UTC.
    QTest::addColumn<qint64>("inizio");

    const QTimeZone roma("Europe/Rome");
    const QTimeZone newYork("America/New_York");
    // A wall-clock time in Rome. The zone works out the offset for that date, +01:00 or +02:00.
    const auto a = [&roma](int anno, int mese, int giorno, int ora, int minuto) {
        return QDateTime(QDate(anno, mese, giorno), QTime(ora, minuto), roma);
    };
    // The periods travel through the table as plain ints and are cast back in the test.
    const int oggi = int(Periodo::Oggi), settimana = int(Periodo::Settimana),
              mese = int(Periodo::Mese), tutto = int(Periodo::Tutto);

    // Wednesday 4 March 2026, winter time (+01:00).
    QTest::newRow("wednesday, today")
        << a(2026, 3, 4, 15, 0) << oggi << Utc("2026-03-03T23:00:00Z");
    QTest::newRow("wednesday, week from monday")
        << a(2026, 3, 4, 15, 0) << settimana << Utc("2026-03-01T23:00:00Z");
    QTest::newRow("wednesday, month")
        << a(2026, 3, 4, 15, 0) << mese << Utc("2026-02-28T23:00:00Z");
    // "All" has no beginning to work out: the start is 0, the epoch, whatever the moment.
    QTest::newRow("wednesday, all") << a(2026, 3, 4, 15, 0) << tutto << qint64(0);
    QTest::newRow("monday is its week's first day")
        << a(2026, 3, 2, 0, 0) << settimana << Utc("2026-03-01T23:00:00Z");
    // Weeks run from Monday to Sunday, so the start is six days back, on Monday 2 March. Counting
    // from Sunday would give the 8th itself.
    QTest::newRow("sunday late is still the week before")
        << a(2026, 3, 8, 23, 59) << settimana << Utc("2026-03-01T23:00:00Z");
    QTest::newRow("the month's first day, at midnight")
        << a(2026, 3, 1, 0, 0) << mese << Utc("2026-02-28T23:00:00Z");
    // Summer time begins on Sunday 29 March at 02:00: the day started at +01:00.
    QTest::newRow("spring change day, today")
        << a(2026, 3, 29, 12, 0) << oggi << Utc("2026-03-28T23:00:00Z");
    QTest::newRow("spring change day, week")
        << a(2026, 3, 29, 12, 0) << settimana << Utc("2026-03-22T23:00:00Z");
    QTest::newRow("day after the spring change, today")
        << a(2026, 3, 30, 8, 0) << oggi << Utc("2026-03-29T22:00:00Z");
    // 30 March is a Monday, so the day and the week begin together, and now midnight too is at
    // +02:00: 22:00Z of the day before.
    QTest::newRow("day after the spring change, week")
        << a(2026, 3, 30, 8, 0) << settimana << Utc("2026-03-29T22:00:00Z");
    QTest::newRow("april, month began in summer time")
        << a(2026, 4, 5, 10, 0) << mese << Utc("2026-03-31T22:00:00Z");
    QTest::newRow("april, week began in summer time")
        << a(2026, 4, 5, 10, 0) << settimana << Utc("2026-03-29T22:00:00Z");
    // Winter time comes back on Sunday 25 October at 03:00: the day started at +02:00.
    QTest::newRow("autumn change day, today")
        << a(2026, 10, 25, 23, 0) << oggi << Utc("2026-10-24T22:00:00Z");
    QTest::newRow("autumn change day, week")
        << a(2026, 10, 25, 23, 0) << settimana << Utc("2026-10-18T22:00:00Z");
    // 1 November is a week after the change, so its midnight is at +01:00, which is 23:00Z on 31
    // October.
    QTest::newRow("november, month began in summer time")
        << a(2026, 11, 2, 9, 0) << mese << Utc("2026-10-31T23:00:00Z");
    // 1 January 2027 is a Friday. Its week began on Monday 28 December 2026, so going back to
    // Monday crosses both the month and the year.
    QTest::newRow("new year's day, week in the old year")
        << a(2027, 1, 1, 10, 0) << settimana << Utc("2026-12-27T23:00:00Z");
    QTest::newRow("new year's day, month")
        << a(2027, 1, 1, 10, 0) << mese << Utc("2026-12-31T23:00:00Z");
    // Another zone: the period follows the clock of `adesso`, not the machine's.
    QTest::newRow("new york, spring change day")
        << QDateTime(QDate(2026, 3, 8), QTime(20, 0), newYork) << oggi
        << Utc("2026-03-08T05:00:00Z");
    // At 01:30 with -03:00 it is 04:30 in UTC, and the day began at 03:00Z. Taking the day from
    // UTC would give 00:00Z.
    QTest::newRow("fixed offset") << QDateTime(QDate(2026, 3, 4), QTime(1, 30), Qt::OffsetFromUTC,
                                               -3 * 3600)
                                  << oggi << Utc("2026-03-04T03:00:00Z");
    QTest::newRow("utc, week") << QDateTime(QDate(2026, 3, 4), QTime(1, 30), Qt::UTC) << settimana
                               << Utc("2026-03-02T00:00:00Z");
}

void TestAnalisi::inizioPeriodo()
{
    QFETCH(QDateTime, adesso);
    QFETCH(int, periodo);
    QFETCH(qint64, inizio);
    // A zone that the machine's time zone data lacks makes the moment invalid. The row then stops
    // here, with a clearer failure than a wrong start.
    QVERIFY(adesso.isValid());
    const qint64 trovato = InizioPeriodo(Periodo(periodo), adesso);
    // Compared as dates and not as milliseconds, so a failure prints two readable moments.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(trovato, Qt::UTC),
             QDateTime::fromMSecsSinceEpoch(inizio, Qt::UTC));
}

// Fixes the list of exercises and its order. The position in it is the column number used by the
// table, the trend and the mistakes, so adding or moving an entry changes the numbers expected in
// the other tests too.
void TestAnalisi::esercizi()
{
    const QList<Esercizio> &e = Esercizi();
    QCOMPARE(e.size(), 17);
    // Screens repeat where one screen holds several types: Form26 takes positions 12 to 14 and
    // Form27 15 and 16.
    const QStringList schermate = {"Form7",  "Form8",  "Form4",  "Form5",  "Form6",  "Form15",
                                   "Form17", "Form18", "Form19", "Form12", "Form13", "Form14",
                                   "Form26", "Form26", "Form26", "Form27", "Form27"};
    QStringList nomi, brevi;
    for (int i = 0; i < e.size(); ++i) {
        QCOMPARE(e[i].schermata, schermate[i]);
        // Positions 0 to 11 have no type and 12 to 16 have one. Where a type exists it is part of
        // what tells two columns apart.
        QCOMPARE(e[i].tipo.isEmpty(), i < 12);
        QVERIFY(!e[i].nome.isEmpty());
        QVERIFY(!e[i].breve.isEmpty());
        // As a teacher reads it: no double spaces, none at the ends.
        QCOMPARE(e[i].nome, e[i].nome.simplified());
        nomi << e[i].nome;
        brevi << e[i].breve;
    }
    nomi.removeDuplicates();
    brevi.removeDuplicates();
    // The size still being 17 after the duplicates are removed shows that no two columns share a
    // name, nor a short name.
    QCOMPARE(nomi.size(), 17);
    QCOMPARE(brevi.size(), 17);
    QCOMPARE(e[7].nome, QStringLiteral("trova il numero davanti"));
    QCOMPARE(e[12].tipo, QStringLiteral("trova la somma"));
    QCOMPARE(e[16].tipo, QStringLiteral("trova un numero"));
}

// The search goes from screen and type to the position in Esercizi(), with -1 for whatever matches
// no column.
void TestAnalisi::indiceEsercizio_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<int>("indice");

    QTest::newRow("first") << "Form7"
                           << "" << 0;
    QTest::newRow("abacus to number") << "Form6"
                                      << "" << 4;
    QTest::newRow("towers last") << "Form14"
                                 << "" << 11;
    QTest::newRow("sum") << "Form26"
                         << "trova la somma" << 12;
    QTest::newRow("addend") << "Form26"
                            << "trova un addendo" << 13;
    QTest::newRow("mixed") << "Form26"
                           << "misti" << 14;
    QTest::newRow("difference") << "Form27"
                                << "trova il resto" << 15;
    QTest::newRow("a number") << "Form27"
                              << "trova un numero" << 16;
    // The type ends with a space here and still has to find column 16, so spaces at the ends must
    // not count.
    QTest::newRow("a number, as the menu spells it") << "Form27"
                                                     << "trova un numero " << 16;
    // Form15 has no types in the list, so the type in the row is ignored and not taken as a
    // mismatch.
    QTest::newRow("a screen without types ignores one") << "Form15"
                                                        << "misti" << 5;
    // Where a screen has types, a missing one is not guessed: the result is -1 and not the first
    // of the three columns.
    QTest::newRow("additions without a type") << "Form26"
                                              << "" << -1;
    QTest::newRow("a type of the other screen") << "Form27"
                                                << "trova la somma" << -1;
    QTest::newRow("unknown screen") << "Form99"
                                    << "" << -1;
    QTest::newRow("the menu") << "FormMenu"
                              << "" << -1;
}

void TestAnalisi::indiceEsercizio()
{
    QFETCH(QString, schermata);
    QFETCH(QString, tipo);
    QFETCH(int, indice);
    QCOMPARE(IndiceEsercizio(schermata, tipo), indice);
}

// The median is the middle of the sorted times, and the lower of the two middle ones when their
// number is even, so it is a time that was really measured. No answers give -1, which cannot be
// mistaken for a time.
void TestAnalisi::cifre_data()
{
    QTest::addColumn<QList<qint64>>("tempi");
    QTest::addColumn<qint64>("mediana");

    QTest::newRow("none") << QList<qint64>{} << qint64(-1);
    QTest::newRow("one") << QList<qint64>{700} << qint64(700);
    QTest::newRow("two: the lower") << QList<qint64>{900, 300} << qint64(300);
    QTest::newRow("three") << QList<qint64>{3000, 1000, 2000} << qint64(2000);
    // Sorted, the times are 1000, 2000, 3000, 4000. The lower middle one is 2000, where averaging
    // the middle two would give 2500.
    QTest::newRow("four: lower middle") << QList<qint64>{4000, 1000, 3000, 2000} << qint64(2000);
    QTest::newRow("repeated") << QList<qint64>{7, 7, 1, 9} << qint64(7);
    // The reason for a median: sorted, the middle one is 1200, while the mean would be 120920
    // because of a single pause of ten minutes.
    QTest::newRow("one very slow") << QList<qint64>{1200, 1100, 600000, 1300, 1000} << qint64(1200);
}

void TestAnalisi::cifre()
{
    QFETCH(QList<qint64>, tempi);
    QFETCH(qint64, mediana);
    QList<RigaRegistro> righe;
    const QDateTime inizio(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Europe/Rome"));
    // Given out of order: the last one is the latest instant, not the last row.
    for (int i = 0; i < tempi.size(); ++i) {
        // Spreads the minutes 0 to n - 1 over the rows: for five times they are 0, 2, 4, 1, 3, so
        // the latest is in the third row. This works as long as n is not a multiple of 7, when all
        // rows would fall on minute 0.
        const int minuti = (i * 7) % qMax(1, int(tempi.size()));
        // Rows 0, 2, 4 and so on are right, which makes (n + 1) / 2 of them: 3 out of 5.
        righe.append(Riga("Form7", "", i % 2 == 0,
                          inizio.addSecs(60 * minuti).toString(Qt::ISODate), tempi[i]));
    }
    // The pointers lead into `righe`, so that list must not grow or change from here on.
    QList<const RigaRegistro *> puntatori;
    for (const RigaRegistro &r : righe)
        puntatori.append(&r);
    const Cifre c = CalcolaCifre(puntatori);
    QCOMPARE(c.risposte, qint64(tempi.size()));
    QCOMPARE(c.giuste, qint64((tempi.size() + 1) / 2));
    QCOMPARE(c.medianaMs, mediana);
    if (tempi.isEmpty()) {
        QVERIFY(c.ultima.isEmpty());
    } else {
        // The highest minute handed out above is n - 1: with five times, 09:04.
        const QString ultima =
            inizio.addSecs(60 * qint64(qMax(0, int(tempi.size()) - 1))).toString(Qt::ISODate);
        QCOMPARE(c.ultima, ultima);
    }
}

// The bands are 0 for no answers, 1 below 50%, 2 from 50% and 3 from 80%. They follow the
// percentage as shown, already rounded, so colour and text cannot disagree at a border.
void TestAnalisi::quota_data()
{
    QTest::addColumn<qint64>("giuste");
    QTest::addColumn<qint64>("risposte");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("fascia");

    // Without answers there is no share: a dash and a band of its own, apart from the 0% of a
    // child who got everything wrong.
    QTest::newRow("no answers") << qint64(0) << qint64(0) << QStringLiteral("—") << 0;
    QTest::newRow("none right") << qint64(0) << qint64(1) << QStringLiteral("0%") << 1;
    QTest::newRow("a third") << qint64(1) << qint64(3) << QStringLiteral("33%") << 1;
    // 1 out of 8 is 12.5%, and the half goes up to 13%.
    QTest::newRow("an eighth, half up") << qint64(1) << qint64(8) << QStringLiteral("13%") << 1;
    QTest::newRow("49%") << qint64(49) << qint64(100) << QStringLiteral("49%") << 1;
    // 99 out of 200 is 49.5%, below half but shown as 50%, so it belongs to band 2.
    QTest::newRow("49.5% shows 50%") << qint64(99) << qint64(200) << QStringLiteral("50%") << 2;
    QTest::newRow("half") << qint64(1) << qint64(2) << QStringLiteral("50%") << 2;
    QTest::newRow("two thirds") << qint64(2) << qint64(3) << QStringLiteral("67%") << 2;
    QTest::newRow("79%") << qint64(79) << qint64(100) << QStringLiteral("79%") << 2;
    QTest::newRow("79.5% shows 80%") << qint64(159) << qint64(200) << QStringLiteral("80%") << 3;
    QTest::newRow("four fifths") << qint64(4) << qint64(5) << QStringLiteral("80%") << 3;
    QTest::newRow("84.5% shows 85%") << qint64(169) << qint64(200) << QStringLiteral("85%") << 3;
    QTest::newRow("all") << qint64(12) << qint64(12) << QStringLiteral("100%") << 3;
    // 99.999% rounds to 100%, so the text can say 100% although one answer was wrong.
    QTest::newRow("all but one of many")
        << qint64(99999) << qint64(100000) << QStringLiteral("100%") << 3;
}

void TestAnalisi::quota()
{
    QFETCH(qint64, giuste);
    QFETCH(qint64, risposte);
    QFETCH(QString, testo);
    QFETCH(int, fascia);
    Cifre c;
    c.giuste = giuste;
    c.risposte = risposte;
    QCOMPARE(TestoQuota(c), testo);
    QCOMPARE(FasciaQuota(c), fascia);
}

// Ten rows that between them cover a child of the class, an unknown screen, no child at all and a
// child from outside. The checks then go through cells, totals and the extra line.
void TestAnalisi::tabella()
{
    const QList<Bambino> classe = {{Anna, QStringLiteral("Anna"), QStringLiteral("🐶"), 0},
                                   {Bruno, QStringLiteral("Bruno"), QStringLiteral("🐱"), 0}};
    QList<RigaRegistro> righe;
    // Anna: three "in cifre" (two right), two "+ somma" (one right).
    righe << Riga("Form7", "", true, "2026-03-02T09:00:00+01:00", 3000)
          << Riga("Form7", "", false, "2026-03-02T09:01:00+01:00", 1000)
          << Riga("Form26", "trova la somma", true, "2026-03-02T09:02:00+01:00", 5000)
          << Riga("Form7", "", true, "2026-03-03T09:00:00+01:00", 2000)
          << Riga("Form26", "trova la somma", false, "2026-03-02T09:03:00+01:00", 4000);
    // Bruno: one "- resto"; a screen outside the columns counts in his total only.
    righe << Riga("Form27", "trova il resto", true, "2026-03-04T10:00:00+01:00", 800, Bruno)
          << Riga("FormNuovo", "", false, "2026-03-04T10:01:00+01:00", 900, Bruno);
    // Nobody chosen: "in lettere"; a child not in the class: left out.
    righe << Riga("Form8", "", false, "2026-03-05T11:00:00+01:00", 1500, QUuid())
          << Riga("Form8", "", true, "2026-03-05T11:01:00+01:00", 2500, QUuid())
          << Riga("Form7", "", true, "2026-03-05T11:02:00+01:00", 2500, Estraneo);

    const TabellaClasse t = CalcolaTabella(classe, righe);
    // Two children and one more line, "senza nome", which gathers the rows with a null id. It
    // comes after the class.
    QCOMPARE(t.bambini.size(), 3);
    QCOMPARE(t.celle.size(), 3);
    QCOMPARE(t.totali.size(), 3);
    QCOMPARE(t.bambini[0].nome, QStringLiteral("Anna"));
    QCOMPARE(t.bambini[1].id, Bruno);
    QCOMPARE(t.bambini[2].nome, QStringLiteral("senza nome"));
    QVERIFY(t.bambini[2].id.isNull());
    for (const QList<Cifre> &riga : t.celle)
        QCOMPARE(riga.size(), 17);

    // Times 3000, 1000 and 2000 give 2000 as the median. The last answer is the one of 3 March,
    // picked by its instant.
    const Cifre &cifre = t.celle[0][0];
    QCOMPARE(cifre.risposte, qint64(3));
    QCOMPARE(cifre.giuste, qint64(2));
    QCOMPARE(cifre.medianaMs, qint64(2000));
    QCOMPARE(cifre.ultima, QStringLiteral("2026-03-03T09:00:00+01:00"));
    const Cifre &somma = t.celle[0][12];
    QCOMPARE(somma.risposte, qint64(2));
    QCOMPARE(somma.giuste, qint64(1));
    // Two times, 5000 and 4000: the lower one is taken.
    QCOMPARE(somma.medianaMs, qint64(4000));
    QCOMPARE(somma.ultima, QStringLiteral("2026-03-02T09:03:00+01:00"));
    QCOMPARE(t.celle[0][13].risposte, qint64(0));
    QCOMPARE(t.celle[0][13].medianaMs, qint64(-1));
    QCOMPARE(t.totali[0].risposte, qint64(5));
    QCOMPARE(t.totali[0].giuste, qint64(3));
    // Worked out over all five of her rows: 1000, 2000, 3000, 4000, 5000 give 3000. It cannot be
    // had from the medians of the columns, 2000 and 4000.
    QCOMPARE(t.totali[0].medianaMs, qint64(3000));

    QCOMPARE(t.celle[1][15].risposte, qint64(1));
    QCOMPARE(t.celle[1][15].giuste, qint64(1));
    QCOMPARE(t.celle[1][16].risposte, qint64(0));
    // One of his two answers is on a screen without a column, so the total is larger than the sum
    // of his cells, and its time counts in the median: the lower of 800 and 900.
    QCOMPARE(t.totali[1].risposte, qint64(2));
    QCOMPARE(t.totali[1].medianaMs, qint64(800));

    QCOMPARE(t.celle[2][1].risposte, qint64(2));
    QCOMPARE(t.celle[2][1].giuste, qint64(1));
    QCOMPARE(t.celle[2][1].medianaMs, qint64(1500));
    // The one Form7 row of this group belongs to Estraneo. The zero shows that an unknown id is
    // not put under "senza nome".
    QCOMPARE(t.celle[2][0].risposte, qint64(0));
    QCOMPARE(t.totali[2].risposte, qint64(2));

    qint64 tutte = 0;
    for (const QList<Cifre> &riga : t.celle) {
        for (const Cifre &c : riga)
            tutte += c.risposte;
    }
    // 5 for Anna, 1 for Bruno and 2 without a name. Of the ten rows, the unknown screen and the
    // child from outside are in no cell.
    QCOMPARE(tutte, qint64(8));
}

// The line "senza nome" exists only when some row has a null id, while a child of the class keeps
// a line even without answers.
void TestAnalisi::tabellaSenzaNessuno()
{
    const QList<Bambino> classe = {{Anna, QStringLiteral("Anna"), {}, 0}};
    const TabellaClasse vuota = CalcolaTabella(classe, {});
    QCOMPARE(vuota.bambini.size(), 1);
    QCOMPARE(vuota.celle.size(), 1);
    QCOMPARE(vuota.totali[0].risposte, qint64(0));

    const TabellaClasse t = CalcolaTabella(classe, {Riga("Form17", "", true)});
    QCOMPARE(t.bambini.size(), 1);
    QCOMPARE(t.celle[0][6].risposte, qint64(1));

    // With an empty class the extra line is the first and only one. The moment is left empty,
    // since just the counts are looked at.
    const TabellaClasse nessuno = CalcolaTabella({}, {Riga("Form17", "", true, {}, 5, QUuid())});
    QCOMPARE(nessuno.bambini.size(), 1);
    QCOMPARE(nessuno.bambini[0].nome, QStringLiteral("senza nome"));
    QCOMPARE(nessuno.celle[0][6].risposte, qint64(1));
}

void TestAnalisi::andamento()
{
    QList<RigaRegistro> righe;
    // The day is the child's: 00:30 on 3 March at +01:00 is still 2 March in UTC.
    righe << Riga("Form18", "", true, "2026-03-02T23:30:00+01:00")
          << Riga("Form18", "", false, "2026-03-03T00:30:00+01:00")
          << Riga("Form18", "", true, "2026-03-03T18:00:00+01:00")
          << Riga("Form7", "", false, "2026-03-03T18:01:00+01:00")
          << Riga("Form26", "misti", true, "2026-03-05T08:00:00+01:00")
          << Riga("Form26", "misti", true, "2026-03-01T08:00:00+01:00")
          << Riga("FormNuovo", "", true, "2026-03-05T08:00:00+01:00");
    // One entry per exercise that has answers, in column order: 0, 7 and 14. The unknown screen
    // gives none.
    const QList<Andamento> a = CalcolaAndamento(righe);
    QCOMPARE(a.size(), 3);
    QCOMPARE(a[0].esercizio, 0);
    QCOMPARE(a[0].punti.size(), 1);
    QCOMPARE(a[0].punti[0].giorno, QDate(2026, 3, 3));
    QCOMPARE(a[0].punti[0].giuste, qint64(0));

    QCOMPARE(a[1].esercizio, 7);
    QCOMPARE(a[1].punti.size(), 2);
    QCOMPARE(a[1].punti[0].giorno, QDate(2026, 3, 2));
    QCOMPARE(a[1].punti[0].risposte, qint64(1));
    QCOMPARE(a[1].punti[0].giuste, qint64(1));
    QCOMPARE(a[1].punti[1].giorno, QDate(2026, 3, 3));
    // 00:30 and 18:00 both fall on 3 March, one wrong and one right. Grouping by the UTC day would
    // move the first to 2 March and turn 1 of 1 and 1 of 2 into 1 of 2 and 1 of 1.
    QCOMPARE(a[1].punti[1].risposte, qint64(2));
    QCOMPARE(a[1].punti[1].giuste, qint64(1));
    // The share is a fraction from 0 to 1, not a percentage.
    QCOMPARE(a[1].punti[1].quota(), 0.5);

    // Oldest first, whatever the order of the rows.
    QCOMPARE(a[2].esercizio, 14);
    QCOMPARE(a[2].punti.size(), 2);
    QCOMPARE(a[2].punti[0].giorno, QDate(2026, 3, 1));
    QCOMPARE(a[2].punti[1].giorno, QDate(2026, 3, 5));

    QVERIFY(CalcolaAndamento({}).isEmpty());
}

void TestAnalisi::piuSbagliate()
{
    const auto r = [](const char *schermata, const char *tipo, const char *domanda,
                      const char *data, const char *momento) {
        // Riga sets "2" as the expected answer, so giving "2" is what makes a row right.
        const bool giusta = QByteArray(data) == "2";
        return Riga(QString::fromLatin1(schermata), QString::fromLatin1(tipo), giusta,
                    QString::fromLatin1(momento), 1000, Anna, QString::fromUtf8(domanda),
                    QString::fromUtf8(data));
    };
    QList<RigaRegistro> righe;
    // «7 - 5 = ___»: wrong three times, "3" twice and "1" once, "1" given first.
    righe << r("Form27", "trova il resto", "7 - 5 = ___", "1", "2026-03-02T09:00:00+01:00")
          << r("Form27", "trova il resto", "7 - 5 = ___", "3", "2026-03-02T09:01:00+01:00")
          << r("Form27", "trova il resto", "7 - 5 = ___", "2", "2026-03-02T09:02:00+01:00")
          << r("Form27", "trova il resto", "7 - 5 = ___", "3", "2026-03-02T09:03:00+01:00");
    // The same text on another column is another question: wrong twice, last at 09:10.
    righe << r("Form27", "trova un numero", "7 - 5 = ___", "4", "2026-03-02T09:09:00+01:00")
          << r("Form27", "trova un numero", "7 - 5 = ___", "6", "2026-03-02T09:10:00+01:00");
    // Wrong twice too, last at 09:20: it comes before the one above.
    righe << r("Form17", "", "4 ___ 6", "3", "2026-03-02T09:20:00+01:00")
          << r("Form17", "", "4 ___ 6", "3", "2026-03-02T09:05:00+01:00");
    // Right every time: not a mistake. Outside the columns: not counted.
    righe << r("Form17", "", "1 ___ 3", "2", "2026-03-02T09:30:00+01:00")
          << r("FormNuovo", "", "x", "9", "2026-03-02T09:31:00+01:00")
          << r("FormNuovo", "", "x", "9", "2026-03-02T09:32:00+01:00")
          << r("FormNuovo", "", "x", "9", "2026-03-02T09:33:00+01:00")
          << r("FormNuovo", "", "x", "9", "2026-03-02T09:34:00+01:00");

    // Rows are grouped by column and question text. The groups go by number of mistakes, and
    // between equal numbers the one missed most recently comes first.
    const QList<DomandaSbagliata> s = PiuSbagliate(righe);
    QCOMPARE(s.size(), 3);
    QCOMPARE(s[0].esercizio, 15);
    QCOMPARE(s[0].domanda, QStringLiteral("7 - 5 = ___"));
    QCOMPARE(s[0].attesa, QStringLiteral("2"));
    QCOMPARE(s[0].sbagliate, qint64(3));
    // `volte` counts the right answer too, so 3 wrong out of 4 given.
    QCOMPARE(s[0].volte, qint64(4));
    QCOMPARE(s[0].date.size(), 2);
    // The wrong answers go by how often they were given, so "3", given twice, comes before "1",
    // which was given earlier.
    QCOMPARE(s[0].date[0].risposta, QStringLiteral("3"));
    QCOMPARE(s[0].date[0].volte, qint64(2));
    QCOMPARE(s[0].date[1].risposta, QStringLiteral("1"));
    QCOMPARE(s[0].date[1].volte, qint64(1));

    // Two mistakes like the next entry, but the last was at 09:20 and not 09:10. Its rows are
    // given latest first, so the time has to be the largest and not that of the last row read.
    QCOMPARE(s[1].esercizio, 6);
    QCOMPARE(s[1].sbagliate, qint64(2));
    QCOMPARE(s[1].date.size(), 1);
    QCOMPARE(s[1].date[0].volte, qint64(2));

    QCOMPARE(s[2].esercizio, 16);
    QCOMPARE(s[2].sbagliate, qint64(2));
    QCOMPARE(s[2].volte, qint64(2));
    // Equally often: in the order first given.
    QCOMPARE(s[2].date[0].risposta, QStringLiteral("4"));
    QCOMPARE(s[2].date[1].risposta, QStringLiteral("6"));
}

void TestAnalisi::piuSbagliateQuante()
{
    QList<RigaRegistro> righe;
    const QDateTime inizio(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Europe/Rome"));
    // Question i is missed i + 1 times.
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j <= i; ++j) {
            // Each question has 100 seconds to itself and at most 15 answers, so no two rows share
            // an instant. The number of the question is its text, which lets the check below read
            // it back.
            righe << Riga("Form8", "", false, inizio.addSecs(i * 100 + j).toString(Qt::ISODate),
                          1000, Anna, QStringLiteral("%1").arg(i));
        }
    }
    const QList<DomandaSbagliata> dieci = PiuSbagliate(righe);
    QCOMPARE(dieci.size(), 10);
    for (int k = 0; k < 10; ++k) {
        // Question 14 was missed 15 times and leads; the tenth is question 5, missed 6 times.
        QCOMPARE(dieci[k].domanda, QStringLiteral("%1").arg(14 - k));
        QCOMPARE(dieci[k].sbagliate, qint64(15 - k));
    }
    // The second argument is the limit, 10 when left out. Zero gives an empty list, and a limit
    // above the 15 questions gives all of them.
    QCOMPARE(PiuSbagliate(righe, 3).size(), 3);
    QCOMPARE(PiuSbagliate(righe, 0).size(), 0);
    QCOMPARE(PiuSbagliate(righe, 100).size(), 15);
}

// Numbers are words up to ten and digits from eleven, and one is "una volta", in the singular. In
// these rows the answers already go from the most frequent down.
void TestAnalisi::descriviSbaglio_data()
{
    QTest::addColumn<QStringList>("date");
    QTest::addColumn<QList<qint64>>("volte");
    QTest::addColumn<QString>("testo");

    QTest::newRow("three and one") << QStringList{"5", "6"} << QList<qint64>{3, 1}
                                   << QStringLiteral("«7 - 3 = ___» risposto «5» tre volte, «6» "
                                                     "una volta");
    QTest::newRow("twice") << QStringList{"5"} << QList<qint64>{2}
                           << QStringLiteral("«7 - 3 = ___» risposto «5» due volte");
    QTest::newRow("ten in words") << QStringList{"5"} << QList<qint64>{10}
                                  << QStringLiteral("«7 - 3 = ___» risposto «5» dieci volte");
    QTest::newRow("eleven in digits") << QStringList{"5"} << QList<qint64>{11}
                                      << QStringLiteral("«7 - 3 = ___» risposto «5» 11 volte");
    QTest::newRow("seven, eight") << QStringList{"5", "6"} << QList<qint64>{8, 7}
                                  << QStringLiteral("«7 - 3 = ___» risposto «5» otto volte, «6» "
                                                    "sette volte");
    // An empty answer becomes "niente", without the quotation marks that would otherwise stand
    // round nothing.
    QTest::newRow("nothing given") << QStringList{""} << QList<qint64>{1}
                                   << QStringLiteral("«7 - 3 = ___» risposto niente una volta");
    // Four answers are written out and the rest are added up: the last two, given once each,
    // become "altro due volte".
    QTest::newRow("a long tail summed up")
        << QStringList{"1", "2", "3", "5", "6", "8"} << QList<qint64>{5, 4, 3, 2, 1, 1}
        << QStringLiteral("«7 - 3 = ___» risposto «1» cinque volte, «2» quattro volte, «3» tre "
                          "volte, «5» due volte, altro due volte");
}

void TestAnalisi::descriviSbaglio()
{
    QFETCH(QStringList, date);
    QFETCH(QList<qint64>, volte);
    QFETCH(QString, testo);
    DomandaSbagliata d;
    d.esercizio = 15;
    d.domanda = QStringLiteral("7 - 3 = ___");
    d.attesa = QStringLiteral("4");
    for (int i = 0; i < date.size(); ++i) {
        // The two lists of a row are read side by side, so they need the same length.
        d.date.append({date[i], volte[i]});
        d.sbagliate += volte[i];
    }
    // One answer more than the mistakes, as if one had been right. The expected sentences do not
    // mention it.
    d.volte = d.sbagliate + 1;
    QCOMPARE(DescriviSbaglio(d), testo);
}

void TestAnalisi::sessioni()
{
    QList<RigaRegistro> righe;
    // Session 1 on Monday morning, session 2 on Tuesday; rows given out of order.
    righe << Riga("Form7", "", true, "2026-03-02T09:00:10+01:00", 1000, Anna, "a", "x", Sessione1)
          << Riga("Form7", "", false, "2026-03-03T10:00:00+01:00", 1000, Anna, "a", "x", Sessione2)
          << Riga("Form8", "", false, "2026-03-02T09:00:00+01:00", 1000, Anna, "a", "x", Sessione1)
          << Riga("Form8", "", true, "2026-03-02T09:12:30+01:00", 1000, Anna, "a", "x", Sessione1)
          << Riga("Form8", "", true, "2026-03-03T10:00:00+01:00", 1000, Anna, "a", "x", Sessione2);
    // Sessions come newest first, so Tuesday's is at the top although its rows are mixed with
    // Monday's.
    const QList<Sessione> s = CalcolaSessioni(righe);
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0].id, Sessione2);
    QCOMPARE(s[0].inizio, QStringLiteral("2026-03-03T10:00:00+01:00"));
    QCOMPARE(s[0].fine, QStringLiteral("2026-03-03T10:00:00+01:00"));
    // Both answers bear the same instant, so start and end coincide and the length is 0.
    QCOMPARE(s[0].durataMs, qint64(0));
    QCOMPARE(s[0].risposte, qint64(2));
    QCOMPARE(s[0].giuste, qint64(1));
    QCOMPARE(s[1].id, Sessione1);
    // The first row of this session in the list is the one of 09:00:10. The start has to be the
    // earliest instant, not the first row met.
    QCOMPARE(s[1].inizio, QStringLiteral("2026-03-02T09:00:00+01:00"));
    QCOMPARE(s[1].fine, QStringLiteral("2026-03-02T09:12:30+01:00"));
    // From 09:00:00 to 09:12:30 is 750 seconds, so 750000 ms.
    QCOMPARE(s[1].durataMs, qint64(12 * 60 + 30) * 1000);
    QCOMPARE(s[1].risposte, qint64(3));
    QCOMPARE(s[1].giuste, qint64(2));
    QVERIFY(CalcolaSessioni({}).isEmpty());
}

// The rows follow the order of the cases: no answers, no exercise with 10 answers, a weakest
// exercise below 80% to practise, and otherwise praise with something to try. The sentences are
// compared whole, so any change of wording has to be made here as well.
void TestAnalisi::consiglio_data()
{
    QTest::addColumn<QList<RigaRegistro>>("righe");
    QTest::addColumn<QString>("testo");

    QTest::newRow("nothing") << QList<RigaRegistro>{} << QStringLiteral("Ancora nessuna risposta.");
    // 9 and 3 answers: neither exercise reaches 10, and 12 is the sum over both.
    QTest::newRow("too few anywhere")
        << (Serie("Form7", "", 9, 0) + Serie("Form8", "", 3, 3))
        << QStringLiteral("Ancora poche risposte per un consiglio: nessun esercizio ne ha almeno "
                          "10 (in tutto 12).");
    // The shares are 19 of 20, 18 of 40 and 7 of 12, that is 95%, 45% and 58%. The lowest is
    // named, with its own count of answers.
    QTest::newRow("the weakest, with its figures")
        << (Serie("Form7", "", 20, 19) + Serie("Form18", "", 40, 18) + Serie("Form8", "", 12, 7))
        << QStringLiteral(
               "Da esercitare: «trova il numero davanti», giuste il 45% di 40 risposte.");
    // Nine answers all wrong say too little: the weakest is among the others.
    QTest::newRow("nine wrong are not weighed")
        << (Serie("Form17", "", 9, 0) + Serie("Form27", "trova il resto", 10, 5) +
            Serie("Form19", "", 10, 7))
        << QStringLiteral("Da esercitare: «sottrazioni: trova il resto», giuste il 50% di 10 "
                          "risposte.");
    // 5/10 and 10/20: the surer figure.
    QTest::newRow("equal shares: more answers")
        << (Serie("Form12", "", 10, 5) + Serie("Form13", "", 20, 10))
        << QStringLiteral("Da esercitare: «trova la torre successiva», giuste il 50% di 20 "
                          "risposte.");
    // The rows of Form13 are given first, yet Form12 is named, because it comes earlier in
    // Esercizi(). The order of the answers must not matter.
    QTest::newRow("equal shares and answers: first column")
        << (Serie("Form13", "", 10, 5) + Serie("Form12", "", 10, 5))
        << QStringLiteral("Da esercitare: «trova la torre in mezzo», giuste il 50% di 10 "
                          "risposte.");
    QTest::newRow("79% still to practise")
        << (Serie("Form26", "misti", 100, 79) + Serie("Form7", "", 10, 10))
        << QStringLiteral("Da esercitare: «addizioni: misti», giuste il 79% di 100 risposte.");
    // 10 of 12 is 83%, the lower of the two. Columns 0 and 1 have been tried, so the first one
    // without answers is column 2, Form4.
    QTest::newRow("praise, then one never tried")
        << (Serie("Form7", "", 10, 10) + Serie("Form8", "", 12, 10))
        << QStringLiteral("Bene: tutti i 2 esercizi con almeno 10 risposte sono giusti all'80% o "
                          "più (il più basso, «scrivi il numero in lettere», l'83% di 12). Da "
                          "provare: «dal numero all'abaco (fino a 9)», mai fatto.");
    // 159 of 200 is 79.5%, which is shown as 80% and so earns praise: the limit is held against
    // the rounded figure. With a single exercise the sentence has a singular form.
    QTest::newRow("praise for one exercise")
        << Serie("Form4", "", 200, 159)
        << QStringLiteral("Bene: «dal numero all'abaco (fino a 9)» è giusto l'80% di 200 "
                          "risposte. Da provare: «scrivi il numero in cifre», mai fatto.");
    // Sixteen exercises get 9 right out of 10. Form15 gets 3 answers, all right since 9 is more
    // than 3, so it is too small to be weighed and becomes the one to try more. At 90% everywhere,
    // the first column is named as the lowest.
    QList<RigaRegistro> tutti;
    for (const Esercizio &e : Esercizi())
        tutti += Serie(e.schermata, e.tipo, e.schermata == QLatin1String("Form15") ? 3 : 10, 9);
    QTest::newRow("praise, all tried, one with few answers")
        << tutti
        << QStringLiteral("Bene: tutti i 16 esercizi con almeno 10 risposte sono giusti all'80% o "
                          "più (il più basso, «scrivi il numero in cifre», il 90% di 10). Da "
                          "provare di più: «> < =», solo 3 risposte.");
}

void TestAnalisi::consiglio()
{
    QFETCH(QList<RigaRegistro>, righe);
    QFETCH(QString, testo);
    QCOMPARE(Consiglio(righe), testo);
}

// Checks that the page puts the separate results together from the same rows; how each is worked
// out is covered by the tests above.
void TestAnalisi::pagina()
{
    const Bambino anna{Anna, QStringLiteral("Anna"), QStringLiteral("🐶"), 0};
    // 40 answers with 18 right and 20 with 19 right: 60 in all, 37 right. Both series keep the
    // default question and session of Riga, which the checks on mistakes and sessions use.
    const QList<RigaRegistro> righe = Serie("Form18", "", 40, 18) + Serie("Form7", "", 20, 19);
    const PaginaBambino p = CalcolaPagina(anna, righe);
    QCOMPARE(p.bambino.id, Anna);
    QCOMPARE(p.totale.risposte, qint64(60));
    QCOMPARE(p.totale.giuste, qint64(37));
    QCOMPARE(p.perEsercizio.size(), 17);
    QCOMPARE(p.perEsercizio[7].risposte, qint64(40));
    QCOMPARE(p.perEsercizio[7].giuste, qint64(18));
    QCOMPARE(p.perEsercizio[0].risposte, qint64(20));
    QCOMPARE(p.andamento.size(), 2);
    // The same text on two columns is two questions.
    QCOMPARE(p.sbagliate.size(), 2);
    QCOMPARE(p.sbagliate[0].esercizio, 7);
    // 40 - 18 = 22 mistakes on column 7 and 20 - 19 = 1 on column 0, so the larger comes first.
    QCOMPARE(p.sbagliate[0].sbagliate, qint64(22));
    QCOMPARE(p.sbagliate[1].esercizio, 0);
    QCOMPARE(p.sbagliate[1].sbagliate, qint64(1));
    // The two series overlap in time and share one session id, so they make a single session of 60
    // answers.
    QCOMPARE(p.sessioni.size(), 1);
    QCOMPARE(p.sessioni[0].risposte, qint64(60));
    QCOMPARE(p.consiglio, Consiglio(righe));
    // 18 of 40 is 45%, against 95% for the other exercise, so column 7 is the one to practise.
    QVERIFY(p.consiglio.contains(QStringLiteral("«trova il numero davanti»")));
}

// Starts the tests on a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAnalisi)
#include "tst_analisi.moc"
