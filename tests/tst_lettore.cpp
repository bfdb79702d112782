// What a screen reader reads: the task of each question in words, the result of each answer,
// the counts that pictures show, and names without the padding of the design.
#include "Banco.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <functional>

class TestLettore : public QObject {
    Q_OBJECT

private slots:
    void compitoDetto_data();
    void compitoDetto();
    void compitoNuovoAdOgniDomanda();
    void esitoAnnunciato();
    void figureContate();
    void nomiSenzaSpazi_data();
    void nomiSenzaSpazi();
};

namespace {

QString Descrizione(QObject *oggetto)
{
    QAccessibleInterface *accesso = QAccessible::queryAccessibleInterface(oggetto);
    return accesso ? accesso->text(QAccessible::Description) : QString();
}

QString Nome(QObject *oggetto)
{
    QAccessibleInterface *accesso = QAccessible::queryAccessibleInterface(oggetto);
    return accesso ? accesso->text(QAccessible::Name) : QString();
}

// Every object of the accessibility tree below `radice`, with its path of names for messages.
void Visita(QAccessibleInterface *radice, const QString &percorso,
            const std::function<void(QAccessibleInterface *, const QString &)> &azione)
{
    for (int i = 0; i < radice->childCount(); ++i) {
        QAccessibleInterface *figlio = radice->child(i);
        if (!figlio || !figlio->isValid())
            continue;
        const QString qui = percorso + QStringLiteral(" / ") + figlio->text(QAccessible::Name);
        azione(figlio, qui);
        Visita(figlio, qui, azione);
    }
}

} // namespace

void TestLettore::compitoDetto_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QList<double>>("estratti");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QString>("frase");
    QTest::newRow("Form4") << "Form4" << QList<double>{0.0, 0.35} << "EtichettaNumero"
                           << "Metti sull'abaco tre palline";
    QTest::newRow("Form5") << "Form5" << QList<double>{0.0, 0.25} << ""
                           << "Sull'abaco ci sono 3 palline: scrivi il numero in lettere";
    QTest::newRow("Form6") << "Form6" << QList<double>{0.0, 0.05} << ""
                           << "Sull'abaco c'è 1 pallina: scrivi il numero in cifre";
    QTest::newRow("Form7") << "Form7" << QList<double>{0.0, 0.25} << "EtichettaNumero"
                           << "Scrivi in cifre il numero tre";
    QTest::newRow("Form8") << "Form8" << QList<double>{0.0, 0.35} << "EtichettaNumero"
                           << "Scrivi in lettere il numero 3";
    QTest::newRow("Form12") << "Form12" << QList<double>{2.5 / 7} << "EtichettaNumero"
                            << "Costruisci la torre che sta tra la torre di tre mattoncini e la "
                               "torre di cinque mattoncini";
    QTest::newRow("Form13") << "Form13" << QList<double>{0.5 / 7} << "EtichettaNumero"
                            << "Costruisci la torre che viene dopo la torre di un mattoncino";
    QTest::newRow("Form14")
        << "Form14" << QList<double>{2.5 / 7} << "EtichettaNumero"
        << "Costruisci la torre che viene prima della torre di cinque mattoncini";
    QTest::newRow("Form15") << "Form15" << QList<double>{0.75, 0.25, 0.0} << ""
                            << "Quale segno va tra sette e due?";
    QTest::newRow("Form17") << "Form17" << QList<double>{0.0, 0.45} << "EtichettaNumero"
                            << "Scrivi il numero che sta tra tre e cinque";
    QTest::newRow("Form18") << "Form18" << QList<double>{0.45, 0.0} << "EtichettaNumero"
                            << "Scrivi il numero che viene dopo quattro";
    QTest::newRow("Form19") << "Form19" << QList<double>{0.45, 0.0} << "EtichettaNumero"
                            << "Scrivi il numero che viene prima di cinque";
    QTest::newRow("Form26, the sum")
        << "Form26" << QList<double>{0.0, 0.0, 0.5} << "EtichettaNumero"
        << "Quanto fa due più due?";
    QTest::newRow("Form27, the result")
        << "Form27" << QList<double>{0.0, 0.5, 0.5} << "EtichettaNumero"
        << "Quanto fa cinque meno tre?";
}

// The task of the question on display in words, on the screen's client area, which holds the
// focus, and on the label of the question.
void TestLettore::compitoDetto()
{
    QFETCH(QString, schermata);
    QFETCH(QList<double>, estratti);
    QFETCH(QString, domanda);
    QFETCH(QString, frase);
    Banco banco;
    for (double r : estratti)
        banco.casuale.aggiungi({r});
    Schermata *s = banco.apri(schermata);
    QVERIFY(s);
    QCOMPARE(Descrizione(s->area()), frase);
    if (!domanda.isEmpty())
        QCOMPARE(Descrizione(Controllo(s, domanda)), frase);
}

// A new question brings its own task; the solved one shown while waiting keeps the old.
void TestLettore::compitoNuovoAdOgniDomanda()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, 0.45});
    QVERIFY(s);
    banco.casuale.aggiungi({0.0});
    Rispondi(s, QStringLiteral("4"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(Descrizione(s->area()), QStringLiteral("Scrivi il numero che sta tra tre e cinque"));
    banco.casuale.aggiungi({0.0, 0.05});
    Controllo<QPushButton>(s, "BottoneAvanti")->click();
    QCOMPARE(Descrizione(s->area()), QStringLiteral("Scrivi il numero che sta tra zero e due"));
    QCOMPARE(Descrizione(Controllo(s, "EtichettaNumero")),
             QStringLiteral("Scrivi il numero che sta tra zero e due"));
}

// Each judged answer names a notification "giusto" or "sbagliato" and shows it when a screen
// reader listens, which speaks it as it appears (the real program's test hears it on the
// accessibility bus); it is hidden when the screen opens, and takes no clicks.
void TestLettore::esitoAnnunciato()
{
    Banco banco;
    Schermata *s = banco.apri("Form15", {0.75, 0.25, 0.0});
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QWidget *esito = Controllo(s, "Annuncio");
    QAccessibleInterface *accesso = QAccessible::queryAccessibleInterface(esito);
    QCOMPARE(accesso->role(), QAccessible::Notification);
    QVERIFY(!esito->isVisible());
    QVERIFY(esito->testAttribute(Qt::WA_TransparentForMouseEvents));
    Controllo<QPushButton>(s, "Comando(1)")->click();
    // Shown only to a screen reader that listens: here none does.
    QVERIFY(!QAccessible::isActive());
    QVERIFY(!esito->isVisible());
    QCOMPARE(accesso->text(QAccessible::Name), QStringLiteral("sbagliato"));
    banco.casuale.aggiungi({0.0});
    Controllo<QPushButton>(s, "Comando(0)")->click();
    QCOMPARE(accesso->text(QAccessible::Name), QStringLiteral("giusto"));
}

// The pictures say what they show: the beads on the abacus, the bricks of the towers, the
// digits to compare.
void TestLettore::figureContate()
{
    {
        Banco banco;
        Schermata *s = banco.apri("Form4", {0.0, 0.35});
        QVERIFY(s);
        QWidget *filo = Controllo(s, "FiloAbaco(2)");
        QCOMPARE(Nome(filo), QStringLiteral("nessuna pallina"));
        auto *u = Controllo<QPushButton>(s, "Bot_u");
        for (int i = 0; i < 3; ++i) {
            QTest::mousePress(u, Qt::LeftButton);
            QTest::mouseRelease(u, Qt::LeftButton);
        }
        QCOMPARE(Nome(filo), QStringLiteral("3 palline"));
        QTest::mousePress(u, Qt::RightButton);
        QTest::mouseRelease(u, Qt::RightButton);
        QCOMPARE(Nome(filo), QStringLiteral("2 palline"));
        Controllo<QPushButton>(s, "Bot_ricomincia")->click();
        QCOMPARE(Nome(filo), QStringLiteral("nessuna pallina"));
    }
    {
        Banco banco;
        Schermata *s = banco.apri("Form6", {0.0, 0.55});
        QVERIFY(s);
        QCOMPARE(Nome(Controllo(s, "FiloAbaco(2)")), QStringLiteral("5 palline"));
    }
    {
        Banco banco;
        Schermata *s = banco.apri("Form12", {2.5 / 7});
        QVERIFY(s);
        QCOMPARE(Nome(Controllo(s, "TorreSinistra")), QStringLiteral("torre di 3 mattoncini"));
        QCOMPARE(Nome(Controllo(s, "TorreDestra")), QStringLiteral("torre di 5 mattoncini"));
        QCOMPARE(Nome(Controllo(s, "TorreBambino")),
                 QStringLiteral("la tua torre senza mattoncini"));
        QTest::mouseClick(Controllo(s, "Label5(0)"), Qt::LeftButton);
        QTest::mouseClick(Controllo(s, "Label5(1)"), Qt::LeftButton);
        QCOMPARE(Nome(Controllo(s, "TorreBambino")),
                 QStringLiteral("la tua torre di 2 mattoncini"));
        QCOMPARE(Nome(Controllo(s, "Label5(1)")), QStringLiteral("mattoncino colorato"));
        QCOMPARE(Nome(Controllo(s, "Label5(2)")), QStringLiteral("mattoncino bianco"));
        // The outlines take no clicks from the bricks.
        QVERIFY(!Controllo(s, "TorreBambino")->isVisible() ||
                s->area()->childAt(Controllo(s, "Label5(2)")->geometry().center()) ==
                    Controllo(s, "Label5(2)"));
    }
    {
        Banco banco;
        Schermata *s = banco.apri("Form13", {2.5 / 7});
        QVERIFY(s);
        QVERIFY(Controllo(s, "TorreSinistra")->isVisibleTo(s));
        QVERIFY(!Controllo(s, "TorreDestra")->isVisibleTo(s));
    }
    {
        Banco banco;
        Schermata *s = banco.apri("Form15", {0.75, 0.25, 0.0});
        QVERIFY(s);
        QCOMPARE(Nome(Controllo(s, "EtNumero(0)")), QStringLiteral("7"));
        QCOMPARE(Nome(Controllo(s, "EtNumero(1)")), QStringLiteral("2"));
    }
}

void TestLettore::nomiSenzaSpazi_data()
{
    OgniSchermata();
}

// Through the whole accessibility tree of a screen, its menus' items included: every button,
// box, label and menu item has a name, and no name has padding spaces. The captions on screen
// keep theirs.
void TestLettore::nomiSenzaSpazi()
{
    QFETCH(QString, schermata);
    Banco banco;
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    int letti = 0;
    int voci = 0;
    QStringList difetti;
    const auto controlla = [&](QAccessibleInterface *oggetto, const QString &percorso) {
        const QAccessible::Role ruolo = oggetto->role();
        if (ruolo != QAccessible::PushButton && ruolo != QAccessible::EditableText &&
            ruolo != QAccessible::StaticText && ruolo != QAccessible::MenuItem &&
            ruolo != QAccessible::RadioButton)
            return;
        ++letti;
        const QString nome = oggetto->text(QAccessible::Name);
        if (nome.isEmpty() || nome != nome.simplified())
            difetti << percorso + QStringLiteral(" ('") + nome + QStringLiteral("')");
        if (ruolo == QAccessible::MenuItem)
            ++voci;
    };
    Visita(QAccessible::queryAccessibleInterface(s), s->objectName(), controlla);
    // A menu of types is in the tree only while it is open: read it directly.
    for (QMenu *menu : s->findChildren<QMenu *>())
        Visita(QAccessible::queryAccessibleInterface(menu), menu->objectName(), controlla);
    QVERIFY(letti > 0);
    QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QStringLiteral("; "))));
    if (s->findChild<QMenuBar *>())
        QVERIFY(voci >= 3);
    // The design's captions are still padded on screen.
    if (auto *azzera = s->findChild<QAction *>(QStringLiteral("MenuAzzera")))
        QCOMPARE(azzera->text(), QStringLiteral("Azzera conteggio        "));
}

QTEST_MAIN(TestLettore)
#include "tst_lettore.moc"
