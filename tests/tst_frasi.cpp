// The catalogue of the sentences: each kind of sentence says its numbers in words under a key
// made of them; every key of the catalogue is named once, with one text, and can name a file;
// a child's name never shows in its key.
#include "Frasi.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Holds the spoken sentences to their exact wording and their keys, each sentence being a Frase
// with a key, chiave, and a text, testo. The table-driven tests build sentences one at a time and
// compare them with literals, while the catalogue test walks the whole list from TutteLeFrasi and
// gathers keys and texts in sets to catch repeats and probe the limits. The turn-taking replies
// and the sentences holding a child's name have tests of their own, since their keys follow other
// rules. No state passes from one test to another.
class TestFrasi : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row. Renaming one alone breaks the pair.
    void frase_data();
    void frase();
    void catalogo();
    void paroleDopoLaRisposta_data();
    void paroleDopoLaRisposta();
    void nome_data();
    void nome();
};

void TestFrasi::frase_data()
{
    // QFETCH looks columns up by name and type, so these strings must match the variables fetched
    // in frase().
    QTest::addColumn<Frase>("frase");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("testo");
    QTest::newRow("between") << FraseTra(4, 6) << "tra-4-6"
                             << "Scrivi il numero che sta tra quattro e sei";
    QTest::newRow("between, from zero") << FraseTra(0, 2) << "tra-0-2"
                                        << "Scrivi il numero che sta tra zero e due";
    QTest::newRow("after") << FraseDopo(4) << "dopo-4"
                           << "Scrivi il numero che viene dopo quattro";
    QTest::newRow("before") << FrasePrima(6) << "prima-6"
                            << "Scrivi il numero che viene prima di sei";
    // One brick takes the singular "un mattoncino", while three in the same sentence take the
    // plural.
    QTest::newRow("tower between, one brick")
        << FraseTorreTra(1, 3) << "torre-tra-1-3"
        << "Costruisci la torre che sta tra la torre di un mattoncino e la torre di tre "
           "mattoncini";
    QTest::newRow("tower after") << FraseTorreDopo(7) << "torre-dopo-7"
                                 << "Costruisci la torre che viene dopo la torre di sette "
                                    "mattoncini";
    QTest::newRow("tower before") << FraseTorrePrima(3) << "torre-prima-3"
                                  << "Costruisci la torre che viene prima della torre di tre "
                                     "mattoncini";
    QTest::newRow("abacus, seven") << FraseAbaco(7) << "abaco-7"
                                   << "Metti sull'abaco sette palline";
    QTest::newRow("abacus, one bead, not 'uno palline'") << FraseAbaco(1) << "abaco-1"
                                                         << "Metti sull'abaco una pallina";
    // Zero takes the plural, so only one bead is singular.
    QTest::newRow("abacus, zero") << FraseAbaco(0) << "abaco-0"
                                  << "Metti sull'abaco zero palline";
    QTest::newRow("count in words") << FraseContaPalline(true) << "conta-lettere"
                                    << "Conta le palline sull'abaco e scrivi il numero in lettere";
    QTest::newRow("count in digits") << FraseContaPalline(false) << "conta-cifre"
                                     << "Conta le palline sull'abaco e scrivi il numero in cifre";
    // The flag has the opposite sense to the one above: true means digits here, but words in
    // FraseContaPalline.
    QTest::newRow("write in digits") << FraseScriviNumero(true) << "scrivi-cifre"
                                     << "Scrivi in cifre il numero che leggi";
    QTest::newRow("write in words") << FraseScriviNumero(false) << "scrivi-lettere"
                                    << "Scrivi in lettere il numero che vedi";
    QTest::newRow("sign") << FraseConfronto(5, 3) << "confronto-5-3"
                          << "Quale segno va tra cinque e tre?";
    QTest::newRow("sum") << FraseSomma(3, 4) << "somma-3-4"
                         << "Quanto fa tre più quattro?";
    // The arguments are the known addend and the total, so 3 and 7 ask for 4. The number word
    // opens the sentence and needs a capital; the key drops the accent of "più" to stay within
    // plain letters.
    QTest::newRow("second addend, capital") << FraseAddendoDopo(3, 7) << "piu-quanto-3-7"
                                            << "Tre più quanto fa sette?";
    QTest::newRow("first addend") << FraseAddendoPrima(4, 7) << "quanto-piu-4-7"
                                  << "Quanto più quattro fa sette?";
    QTest::newRow("difference") << FraseDifferenza(7, 3) << "differenza-7-3"
                                << "Quanto fa sette meno tre?";
    // The second argument is the result, not what is taken away: 7 - ? = 4, answer 3.
    QTest::newRow("taken away, capital") << FraseSottraendo(7, 4) << "meno-quanto-7-4"
                                         << "Sette meno quanto fa quattro?";
    // Here the first argument is the number taken away and the second the result: ? - 0 = 4,
    // answer 4.
    QTest::newRow("first number, zero taken away") << FraseMinuendo(0, 4) << "quanto-meno-0-4"
                                                   << "Quanto meno zero fa quattro?";
    QTest::newRow("menu button with signs said") << FraseEsercizio("Form15") << "menu-form15"
                                                 << "Maggiore, minore o uguale";
    // An unknown screen yields a sentence with both key and text empty.
    QTest::newRow("menu button, unknown screen") << FraseEsercizio("Form99") << ""
                                                 << "";
    QTest::newRow("leave the program") << FraseUscita() << "esci-programma"
                                       << "Vuoi uscire dal programma?";
    QTest::newRow("back to the menu")
        << FraseTornaAlMenu() << "torna-menu" << QString::fromUtf8("Vuoi tornare al menù?");
}

void TestFrasi::frase()
{
    QFETCH(Frase, frase);
    QFETCH(QString, chiave);
    QFETCH(QString, testo);
    QCOMPARE(frase.chiave, chiave);
    QCOMPARE(frase.testo, testo);
}

// The key lists at the end are samples, not the full catalogue. They pin the edges from both
// sides: "dopo-8" must exist and "dopo-9" must not, which keeps the answer at 9 or below.
void TestFrasi::catalogo()
{
    const QList<Frase> frasi = TutteLeFrasi();
    QVERIFY(!frasi.isEmpty());
    // Lower-case letters and digits in groups joined by single hyphens: "tra-0-2" passes, while an
    // empty key, "Menu" or "tra--2" fails.
    const QRegularExpression nomeDiFile(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    QSet<QString> chiavi;
    QSet<QString> testi;
    for (const Frase &frase : frasi) {
        QVERIFY2(nomeDiFile.match(frase.chiave).hasMatch(), qPrintable(frase.chiave));
        // Looked up before the insert, because a QSet absorbs a duplicate silently.
        QVERIFY2(!chiavi.contains(frase.chiave), qPrintable(frase.chiave + " twice"));
        chiavi.insert(frase.chiave);
        // Two keys for one text would be two recordings of the same words.
        QVERIFY2(!testi.contains(frase.testo), qPrintable(frase.testo + " under two keys"));
        testi.insert(frase.testo);
        // Said, never read: numbers in words, and a sentence a voice can start with.
        QVERIFY2(!frase.testo.contains(QRegularExpression(QStringLiteral("[0-9]"))),
                 qPrintable(frase.testo));
        // The emptiness test must come first: at(0) is invalid on an empty string.
        QVERIFY2(!frase.testo.isEmpty() && frase.testo.at(0).isUpper(), qPrintable(frase.chiave));
        // Keys made from a child's name stay out of the fixed catalogue.
        QVERIFY2(!frase.chiave.startsWith(QLatin1String("nome-")), qPrintable(frase.chiave));
    }
    // A few of every kind, at both ends of what the screens draw.
    for (const char *chiave :
         {"tra-0-2",         "tra-7-9",         "dopo-0",         "dopo-8",
          "prima-2",         "prima-9",         "torre-tra-7-9",  "torre-dopo-1",
          "torre-prima-9",   "abaco-0",         "abaco-9",        "confronto-0-0",
          "confronto-9-9",   "somma-1-3",       "somma-9-0",      "piu-quanto-9-9",
          "quanto-piu-1-4",  "differenza-1-1",  "differenza-9-0", "meno-quanto-1-0",
          "quanto-meno-8-1", "quanto-meno-0-9", "lode-1",         "lode-4",
          "riprova-2",       "avvio",           "chi-sei",        "menu",
          "menu-form7",      "menu-form27",     "menu-esci",      "esci-programma",
          "torna-menu"})
        QVERIFY2(chiavi.contains(QLatin1String(chiave)), chiave);
    // And none beyond them.
    for (const char *chiave : {"tra-8-10", "dopo-9", "prima-1", "torre-tra-8-10", "abaco-10",
                               "somma-0-4", "somma-9-1", "somma-1-2", "meno-quanto-1-1",
                               "quanto-meno-0-0", "differenza-1-2", "lode-5", "riprova-3"})
        QVERIFY2(!chiavi.contains(QLatin1String(chiave)), chiave);
}

void TestFrasi::paroleDopoLaRisposta_data()
{
    QTest::addColumn<bool>("giusta");
    QTest::addColumn<int>("diverse");
    // These counts go with the catalogue test, where "lode-4" is present and "lode-5" absent, and
    // likewise "riprova-2" and "riprova-3". Adding a reply means changing both tests.
    QTest::newRow("right") << true << 4;
    QTest::newRow("wrong") << false << 2;
}

// The words take turns: as many different ones as there are, then the same again.
void TestFrasi::paroleDopoLaRisposta()
{
    QFETCH(bool, giusta);
    QFETCH(int, diverse);
    const auto parola = [giusta](int volta) {
        return giusta ? FraseLode(volta) : FraseRiprova(volta);
    };
    QSet<QString> viste;
    for (int volta = 0; volta < diverse; ++volta)
        viste.insert(parola(volta).testo);
    // The set reaches this size only if no text came up twice in the first round.
    QCOMPARE(int(viste.size()), diverse);
    QCOMPARE(parola(diverse), parola(0));
    // Well past the first round: with 4 replies turn 9 matches turn 1, with 2 replies turn 5 does.
    QCOMPARE(parola(2 * diverse + 1), parola(1));
    // A negative turn counts back from the end. A bare % would not do, since -1 % 4 is -1 in C++.
    QCOMPARE(parola(-1), parola(diverse - 1));
    QCOMPARE(FraseLode(0).testo, QStringLiteral("Bravo!"));
    QCOMPARE(FraseRiprova(0).testo, QStringLiteral("Riprova!"));
}

void TestFrasi::nome_data()
{
    QTest::addColumn<QString>("nome");
    // A near twin of the name, which must still get a different key: a longer name, one without
    // the accent, one differing only in case.
    QTest::addColumn<QString>("altro");
    QTest::newRow("plain") << "Anna"
                           << "Anna Maria";
    QTest::newRow("accents") << QString::fromUtf8("Nicolò") << "Nicolo";
    QTest::newRow("case") << "Luca"
                          << "luca";
}

void TestFrasi::nome()
{
    QFETCH(QString, nome);
    QFETCH(QString, altro);
    const Frase frase = FraseNome(nome);
    QCOMPARE(frase.testo, nome);
    // Sixteen hex digits whatever the name, so the key does not show its length either.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^nome-[0-9a-f]{16}$")).match(frase.chiave).hasMatch(),
        qPrintable(frase.chiave));
    // Case is ignored because the key is all lower case. A new row needs a name with letters
    // beyond a to f: "Ada" could turn up among the hex digits by chance.
    QVERIFY(!frase.chiave.contains(nome, Qt::CaseInsensitive));
    // A second call must give the same key, or a file named after it would no longer be found.
    QCOMPARE(FraseNome(nome).chiave, frase.chiave);
    QVERIFY(FraseNome(altro).chiave != frase.chiave);
    // The menu's greeting: the name in its text only.
    const Frase saluto = FraseSaluto(nome);
    QCOMPARE(saluto.testo,
             QStringLiteral("Ciao, ") + nome + QStringLiteral("! Scegli un esercizio."));
    // The greeting has its own prefix, so it cannot share a key with the bare name.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^saluto-[0-9a-f]{16}$")).match(saluto.chiave).hasMatch(),
        qPrintable(saluto.chiave));
    QVERIFY(FraseSaluto(altro).chiave != saluto.chiave);
}

// Runs without a GUI application, so the sentence code tested here must not come to need one.
QTEST_GUILESS_MAIN(TestFrasi)
#include "tst_frasi.moc"
