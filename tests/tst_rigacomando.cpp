#include "RigaDiComando.h"

#include <QTest>

Q_DECLARE_METATYPE(RigaDiComando::Azione)

class TestRigaDiComando : public QObject {
    Q_OBJECT

private slots:
    void lettura_data();
    void lettura();
};

void TestRigaDiComando::lettura_data()
{
    using A = RigaDiComando::Azione;
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<A>("azione");
    // For an error: the piece of the message that names the culprit.
    QTest::addColumn<QString>("colpevole");

    QTest::newRow("nothing starts the program") << QStringList{} << A::Avvia << QString();
    QTest::newRow("--help") << QStringList{"--help"} << A::Aiuto << QString();
    QTest::newRow("-h") << QStringList{"-h"} << A::Aiuto << QString();
    QTest::newRow("--version") << QStringList{"--version"} << A::Versione << QString();
    QTest::newRow("the first request wins")
        << QStringList{"--version", "--help"} << A::Versione << QString();
    QTest::newRow("window system let through")
        << QStringList{"-platform", "wayland", "--display", ":1"} << A::Avvia << QString();
    QTest::newRow("an option is no value")
        << QStringList{"-platform", "--help"} << A::Errore << "all'opzione «-platform» manca";
    QTest::newRow("unknown option") << QStringList{"--pippo"} << A::Errore << "«--pippo»";
    QTest::newRow("unknown after a good one")
        << QStringList{"-display", ":0", "-style", "fusion"} << A::Errore << "«-style»";
    QTest::newRow("an error before --help is still an error")
        << QStringList{"-reverse", "--help"} << A::Errore << "«-reverse»";
    QTest::newRow("a file name") << QStringList{"esercizio.txt"} << A::Errore << "«esercizio.txt»";
    QTest::newRow("Qt's form with = is not Qt's")
        << QStringList{"-platform=xcb"} << A::Errore << "«-platform=xcb»";
    QTest::newRow("missing value")
        << QStringList{"-display"} << A::Errore << "all'opzione «-display» manca il valore";
    QTest::newRow("empty argument") << QStringList{""} << A::Errore << "«»";
}

void TestRigaDiComando::lettura()
{
    QFETCH(QStringList, argomenti);
    QFETCH(RigaDiComando::Azione, azione);
    QFETCH(QString, colpevole);

    std::vector<std::string> riga;
    for (const QString &a : argomenti)
        riga.push_back(a.toStdString());
    const RigaDiComando letta = LeggiRigaDiComando(riga);
    QCOMPARE(letta.azione, azione);
    const QString errore = QString::fromStdString(letta.errore);
    if (azione == RigaDiComando::Azione::Errore) {
        QVERIFY2(errore.contains(colpevole), qPrintable(errore));
        QVERIFY2(errore.endsWith(QStringLiteral("trilvano --help\n")), qPrintable(errore));
    } else {
        QVERIFY(errore.isEmpty());
    }
}

QTEST_APPLESS_MAIN(TestRigaDiComando)
#include "tst_rigacomando.moc"
