// Every button of the menu opens its own screen, and "Esci" on that screen comes back, with
// nobody registered and with a child playing.
#include "Banco.h"
#include "FiguraBambino.h"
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
    QTest::addColumn<QString>("bambino");
    for (const QString &bambino : {QString(), QStringLiteral("Nicolò")}) {
        for (const VoceMenu &voce : VociMenu)
            QTest::newRow(qPrintable(QLatin1String(voce.schermata) +
                                     (bambino.isEmpty() ? QString() : QStringLiteral(", a child"))))
                << QString::fromLatin1(voce.pulsante) << QString::fromLatin1(voce.schermata)
                << bambino;
    }
}

void TestMenu::ogniPulsanteApreLaSuaSchermata()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, schermata);
    QFETCH(QString, bambino);

    Banco banco;
    if (!bambino.isEmpty())
        ScegliBambino(banco, bambino);
    const Stato prima = banco.stato();
    Schermata *menu = banco.apri("FormMenu", {0.0});
    // Who plays, shown only when somebody does.
    auto *chi = menu->findChild<EtichettaBambino *>(QStringLiteral("EtichettaBambino"));
    QCOMPARE(chi != nullptr, !bambino.isEmpty());
    QCOMPARE(menu->findChild<QWidget *>(QStringLiteral("CambiaBambino")) != nullptr,
             !bambino.isEmpty());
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
    // The same child's turn goes on through the exercises and back.
    QCOMPARE(banco.stato().bambino, prima.bambino);
    QCOMPARE(banco.stato().sessione, prima.sessione);
    chi = banco.corrente()->findChild<EtichettaBambino *>(QStringLiteral("EtichettaBambino"));
    QCOMPARE(chi ? chi->text() : QString(), bambino);
}

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
