// Every button of the menu opens its own screen, and "Esci" on that screen comes back.
#include "Banco.h"
#include "FormMenu.h"

class TestMenu : public QObject {
    Q_OBJECT

private slots:
    void ogniPulsanteApreLaSuaSchermata_data();
    void ogniPulsanteApreLaSuaSchermata();
};

void TestMenu::ogniPulsanteApreLaSuaSchermata_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("schermata");
    for (const VoceMenu &voce : VociMenu)
        QTest::newRow(voce.schermata)
            << QString::fromLatin1(voce.pulsante) << QString::fromLatin1(voce.schermata);
}

void TestMenu::ogniPulsanteApreLaSuaSchermata()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, schermata);

    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    auto *bottone = Controllo<QAbstractButton>(menu, pulsante);
    QVERIFY(bottone);

    QVERIFY(bottone->isEnabled());
    // Each screen draws its own number of values on opening; these are more than any needs.
    banco.casuale.aggiungi({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    QPointer<Schermata> aperta;
    QTest::mouseClick(bottone, Qt::LeftButton);
    aperta = banco.corrente();
    QVERIFY(aperta);
    QCOMPARE(aperta->objectName(), schermata);
    QVERIFY(aperta != menu);
    QVERIFY(!aperta->isHidden());

    banco.casuale.aggiungi({0.0}); // the menu's colour
    banco.dialoghi.risposte = {true};
    Scegli(aperta, "mnuEsci");
    QCOMPARE(banco.dialoghi.visti.back().testo, QStringLiteral("Vuoi tornare al menù?"));
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    QTRY_VERIFY(aperta.isNull());
    banco.casuale.valori.clear();
}

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
