// Every button of the menu opens its own screen, and "Esci" on that screen comes back, with
// nobody registered and with a child playing. The class's settings hide exercises and "Esci",
// and silence the exercises; "Insegnante" leads to the teacher's area.
#include "Banco.h"
#include "Diagnosi.h"
#include "FiguraBambino.h"
#include "FormMenu.h"

class TestMenu : public QObject {
    Q_OBJECT

private slots:
    void ogniPulsanteApreLaSuaSchermata_data();
    void ogniPulsanteApreLaSuaSchermata();
    void nascosti_data();
    void nascosti();
    void esciNascosto_data();
    void esciNascosto();
    void insegnante();
    void insegnanteChiedeLAreaAlNavigatore();
    void insegnanteApreIlCancello();
    void suoni_data();
    void suoni();
    void paginaNellaRigaDiStato();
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

void TestMenu::nascosti_data()
{
    QTest::addColumn<QStringList>("nascosti");
    QTest::newRow("additions") << QStringList{QStringLiteral("Form26")};
    QTest::newRow("first and last")
        << QStringList{QStringLiteral("Form7"), QStringLiteral("Form14")};
    QTest::newRow("a column") << QStringList{QStringLiteral("Form12"), QStringLiteral("Form13"),
                                             QStringLiteral("Form14")};
    QStringList tutti;
    for (const VoceMenu &voce : VociMenu)
        tutti << QString::fromLatin1(voce.schermata);
    QTest::newRow("all") << tutti;
}

void TestMenu::nascosti()
{
    QFETCH(QStringList, nascosti);

    // The menu as it is without settings, for the places of its buttons.
    Banco pieno;
    Schermata *intero = pieno.apri("FormMenu", {0.0});
    QVERIFY(intero);

    Banco banco;
    banco.ambiente.impostazioni.nascosti = nascosti;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QVERIFY(menu);
    QStringList mostrati;
    for (const VoceMenu &voce : VociMenu) {
        const QString nome = QString::fromLatin1(voce.pulsante);
        auto *bottone = menu->findChild<QAbstractButton *>(nome);
        if (nascosti.contains(QLatin1String(voce.schermata))) {
            // Not there at all: neither seen, nor reached by Tab or a screen reader.
            QVERIFY2(!bottone, qPrintable(nome));
            continue;
        }
        QVERIFY2(bottone, qPrintable(nome));
        QVERIFY(!bottone->isHidden());
        QCOMPARE(bottone->geometry(), Controllo<QWidget>(intero, nome)->geometry());
        mostrati << nome;
    }
    // Tab goes through the buttons shown, in the same order as before.
    QStringList catena;
    QWidget *primo = menu->area();
    for (QWidget *w = primo->nextInFocusChain(); w && w != primo; w = w->nextInFocusChain()) {
        if (mostrati.contains(w->objectName()) && !catena.contains(w->objectName()))
            catena << w->objectName();
    }
    QCOMPARE(catena, mostrati);
    // The rest of the menu is all there.
    for (const char *nome : {"Command1", "Insegnante", "Option1(0)", "Option1(1)"})
        QVERIFY2(Visibile(menu, QLatin1String(nome)), nome);
}

void TestMenu::esciNascosto_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<bool>("esci");
    // The screens where the window's close asks to leave the program.
    for (const char *schermata : {"FormMenu", "FormAvvio", "FormBambini"}) {
        QTest::addRow("%s, Esci shown", schermata) << QString::fromLatin1(schermata) << true;
        QTest::addRow("%s, Esci hidden", schermata) << QString::fromLatin1(schermata) << false;
    }
}

void TestMenu::esciNascosto()
{
    QFETCH(QString, schermata);
    QFETCH(bool, esci);

    Banco banco;
    banco.ambiente.impostazioni.esci = esci;
    if (schermata == QLatin1String("FormBambini"))
        QCOMPARE(banco.archivio.registro.aggiungiBambino(QStringLiteral("Anna")), QString());
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    QCOMPARE(s->objectName(), schermata);
    if (schermata == QLatin1String("FormMenu"))
        QCOMPARE(s->findChild<QAbstractButton *>(QStringLiteral("Command1")) != nullptr, esci);
    // The window's close (Alt+F4, the desktop's button): the quit question only with "Esci";
    // without it nothing, and the screen stays.
    banco.dialoghi.risposte = {false};
    QVERIFY(!s->close());
    if (esci) {
        QTRY_COMPARE(banco.dialoghi.visti.size(), std::size_t(1));
        QCOMPARE(banco.dialoghi.visti[0].testo, QStringLiteral("Vuoi uscire dal programma?"));
    } else {
        // The question would come from the event loop: let it run.
        QTest::qWait(50);
        QCOMPARE(banco.dialoghi.visti.size(), std::size_t(0));
    }
    QCOMPARE(banco.corrente(), s);
    QVERIFY(s->isVisible());
    QCOMPARE(banco.uscite, 0);
}

void TestMenu::insegnante()
{
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    auto *bottone = Controllo<QAbstractButton>(menu, QStringLiteral("Insegnante"));
    QVERIFY(bottone);
    QCOMPARE(bottone->text(), QStringLiteral("Insegnante"));
    QCOMPARE(bottone->accessibleName(), QStringLiteral("Area dell'insegnante"));
    QVERIFY(bottone->isVisible());
    QVERIFY(bottone->isEnabled());
    // Smaller than the exercises' buttons, and on no other control.
    auto *esercizio = Controllo<QWidget>(menu, QStringLiteral("Command6"));
    QVERIFY(QFontInfo(bottone->font()).pixelSize() < QFontInfo(esercizio->font()).pixelSize());
    QVERIFY(bottone->width() < esercizio->width());
    for (QWidget *altro : menu->area()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (altro != bottone && altro->isVisible())
            QVERIFY2(!altro->geometry().intersects(bottone->geometry()),
                     qPrintable(altro->objectName()));
    }
    // Tab reaches it.
    QVERIFY(bottone->focusPolicy() & Qt::TabFocus);
}

void TestMenu::insegnanteChiedeLAreaAlNavigatore()
{
    // A stand-in for the area, counting the requests: one click, one screen, the menu gone.
    Banco banco;
    int chieste = 0;
    banco.ambiente.navigatore.registra(QStringLiteral("FormInsegnante"),
                                       [&chieste](Ambiente &ambiente) -> Schermata * {
                                           ++chieste;
                                           return new FormMenu(ambiente);
                                       });
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QPointer<Schermata> vecchio = menu;
    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QWidget>(menu, QStringLiteral("Insegnante")), Qt::LeftButton);
    QCOMPARE(chieste, 1);
    QVERIFY(banco.corrente() != menu);
    QTRY_VERIFY(vecchio.isNull());
}

void TestMenu::insegnanteApreIlCancello()
{
    // The real area, as the program registers it: its gate first, the menu gone.
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QPointer<Schermata> vecchio = menu;
    // The gate's colours, and the number it may ask for in words.
    banco.casuale.aggiungi({0.0, 0.0, 0.0, 0.0});
    QTest::mouseClick(Controllo<QWidget>(menu, QStringLiteral("Insegnante")), Qt::LeftButton);
    Schermata *area = banco.corrente();
    QVERIFY(area);
    QCOMPARE(area->objectName(), QStringLiteral("FormInsegnante"));
    QCOMPARE(area->property("pagina").toString(), QStringLiteral("cancello"));
    QVERIFY(area->isVisible());
    // A late second click of the menu opens nothing more.
    QVERIFY(!banco.ambiente.navigatore.vai(QStringLiteral("FormInsegnante"), menu));
    QCOMPARE(banco.corrente(), area);
    QTRY_VERIFY(vecchio.isNull());
}

void TestMenu::suoni_data()
{
    QTest::addColumn<bool>("suoni");
    QTest::newRow("sounds on") << true;
    QTest::newRow("sounds off") << false;
}

void TestMenu::suoni()
{
    QFETCH(bool, suoni);

    Banco banco;
    banco.ambiente.impostazioni.suoni = suoni;
    // "4 _______ 6".
    Schermata *s = ApriDalMenu(banco, QStringLiteral("Form17"), {0.0, 0.5});
    QVERIFY(s);
    Rispondi(s, QStringLiteral("7"));
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QTest::keyClick(Controllo<QWidget>(s, QStringLiteral("Text1")), Qt::Key_Backspace);
    banco.casuale.aggiungi({0.0}); // the success sound, drawn even when silent
    Rispondi(s, QStringLiteral("5"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(banco.suonatore.suonati,
             suoni ? QStringList({"/programma/suoni/no.wav", "/programma/suoni/si1.wav"})
                   : QStringList());
}

void TestMenu::paginaNellaRigaDiStato()
{
    // The state line names the page of a screen that has pages (the teacher's gate and area),
    // and nothing for the others.
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    const QString senza = Diagnosi::descrivi(banco.ambiente);
    QVERIFY2(senza.startsWith(QLatin1String("trilvano-stato schermata=FormMenu ")),
             qPrintable(senza));
    QVERIFY2(!senza.contains(QLatin1String("pagina")), qPrintable(senza));
    for (const QString &pagina : {QStringLiteral("cancello"), QStringLiteral("area")}) {
        menu->setProperty("pagina", pagina);
        QCOMPARE(Diagnosi::descrivi(banco.ambiente), senza + QStringLiteral(" pagina=") + pagina);
    }
}

QTEST_MAIN(TestMenu)
#include "tst_menu.moc"
