// The teacher's area: its gate (the first entry's number and the new PIN, the PIN, a minute
// closed after three wrong answers), the class's table, the class's management, the settings,
// and a keyboard and a screen reader through all of it.
#include "Banco.h"
#include "Cancello.h"
#include "ClasseDiProva.h"
#include "FormInsegnante.h"
#include "Impostazioni.h"
#include "Pin.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

// Drives the teacher's area through its real widgets and checks what it shows, what the registro
// holds afterwards and what reaches the user's settings file. A slot ending in _data supplies the
// rows of the slot it is named after, and init and cleanup give each row fresh configuration and
// data folders. A test builds a Banco, scripts the random draws and the dialog answers, stops at
// the gate with Apri or passes it with Entra, then acts by key or mouse on controls found by
// object name. A PIN has to be kept before the screen opens, because that decides whether the gate
// starts by asking for the number or for the PIN.
class TestInsegnante : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void primoIngressoNumero_data();
    void primoIngressoNumero();
    void sceltaDelPin_data();
    void sceltaDelPin();
    void pinSbagliato_data();
    void pinSbagliato();
    void treErroriChiudonoUnMinuto();
    void uscitaTornaAlMenu_data();
    void uscitaTornaAlMenu();

    void tabellaDellaClasse();
    void tabellaDellaClasseDiProva();
    void registroIlleggibile();
    void periodoDellaTabella_data();
    void periodoDellaTabella();
    void rigaApreIlBambino_data();
    void rigaApreIlBambino();

    void togliChiedeConIlConto_data();
    void togliChiedeConIlConto();
    void aggiungiConFigura();
    void rinominaECambiaFigura();
    void cambiaPin_data();
    void cambiaPin();

    void fileScrittiDallArea_data();
    void fileScrittiDallArea();
    void impostazioniScritteEApplicate_data();
    void impostazioniScritteEApplicate();
    void parolaDopoLaRisposta_data();
    void parolaDopoLaRisposta();

    void invioAgisce_data();
    void invioAgisce();
    void ogniControlloHaNomeEFuoco_data();
    void ogniControlloHaNomeEFuoco();

private:
    // Pointers, because the folders must change from one row to the next while the test object
    // stays the same. Made in init, deleted in cleanup, null in between.
    QTemporaryDir *configurazione_ = nullptr;
    QTemporaryDir *dati_ = nullptr;
};

namespace {

// The scripted clock of the gate.
struct Orologio {
    // Milliseconds, moved only by the test, so a whole minute passes by an assignment instead of a
    // wait.
    qint64 adesso = 1'000'000;
};

// Four digits, the shortest length the gate accepts. The wrong PINs in pinSbagliato_data are built
// around this value, so they change together.
const QString PinDiProva = QStringLiteral("2468");

// The colour of the screen, then the number of the first entry: 0.5 draws 1001 + 4499.
constexpr double Colore = 0.0;
// This draw and the two constants below describe one number, 5500, as a draw, in digits and in
// words. Changing one means changing the other two.
constexpr double MetaNumero = 0.5;
const QString NumeroGiusto = QStringLiteral("5500");
const QString NumeroInParole = QStringLiteral("cinquemilacinquecento");

// Opens the screen with its random draws scripted in the order it takes them: the colour first,
// then the number, which is needed only when no PIN is kept yet. The result is null when what
// opened is not a FormInsegnante, so callers check it before use.
FormInsegnante *Apri(Banco &banco, std::initializer_list<double> valori)
{
    return qobject_cast<FormInsegnante *>(banco.apri(QStringLiteral("FormInsegnante"), valori));
}

// Replaces what a box holds by typing, so the text goes through the box's own key handling and
// whatever limits it sets, as a user's would.
void Scrivi(QWidget *s, const QString &nome, const QString &testo)
{
    auto *casella = Controllo<QLineEdit>(s, nome);
    if (!casella)
        return;
    // keyClicks adds to the text already there, so without this a second try would be appended to
    // the first.
    casella->clear();
    QTest::keyClicks(casella, testo);
}

// Sends Return straight to the named widget, wherever the focus is. It asks for a plain QWidget,
// so it is not tied to line edits.
void Invio(QWidget *s, const QString &nome)
{
    if (auto *casella = Controllo<QWidget>(s, nome))
        QTest::keyClick(casella, Qt::Key_Return);
}

// The teacher's answer to the gate, with Enter.
void Rispondi(QWidget *s, const QString &testo)
{
    // The first entry's number and a kept PIN are both typed into this box, so one helper serves
    // both phases. Choosing a PIN also needs RipetiPin, and sceltaDelPin fills the two itself.
    Scrivi(s, QStringLiteral("Risposta"), testo);
    Invio(s, QStringLiteral("Risposta"));
}

// A PIN kept as the area keeps it, before the screen opens.
void ImpostaPin(const QString &pin)
{
    // An empty text means the PIN was written. qFail records the failure but does not stop the
    // caller, which goes on to open the screen.
    const QString errore = ScriviPinCifrato(CifraPin(pin));
    if (!errore.isEmpty())
        QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
}

// Through the gate with a PIN already kept: the area's page.
FormInsegnante *Entra(Banco &banco)
{
    // Has to come before Apri: with no PIN kept the gate would start at the number and want a
    // second draw, while only the colour is scripted here.
    ImpostaPin(PinDiProva);
    FormInsegnante *s = Apri(banco, {Colore});
    if (!s)
        return nullptr;
    Rispondi(s, PinDiProva);
    // Checked here so that a gate that stays shut is reported as such, and the null result stops
    // the caller at its own QVERIFY rather than at some missing control later.
    if (s->property("pagina").toString() != QLatin1String("area")) {
        QTest::qFail("the right PIN did not open the area", __FILE__, __LINE__);
        return nullptr;
    }
    return s;
}

// The variable is read at each call, so the path follows the folder init made for the current row:
// with /tmp/a it gives /tmp/a/trilvano/trilvano.conf.
QString FileImpostazioniUtente()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/trilvano/trilvano.conf");
}

// A file that cannot be opened and an empty file give the same empty array, so sceltaDelPin first
// checks that there is content and then that the PIN is not in it.
QByteArray LeggiFile(const QString &percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// One answer kept in the bench's registro.
void Tieni(Banco &banco, const QUuid &bambino, const QString &schermata, bool giusta,
           const QDateTime &momento = QDateTime::currentDateTime(), qint64 millisecondi = 2000)
{
    // The question and the expected answer are fixed; giusta alone decides whether the given
    // answer is 5 or 7. A null bambino stands for an answer with nobody chosen.
    Risposta risposta;
    risposta.momento = momento;
    risposta.bambino = bambino;
    // Taken from the bench's state, so the answers kept by one test share a session.
    // rigaApreIlBambino relies on it when it expects a single row in Sessioni.
    risposta.sessione = banco.stato().sessione;
    risposta.schermata = schermata;
    risposta.domanda = QStringLiteral("4 ___ 6");
    risposta.rispostaAttesa = QStringLiteral("5");
    risposta.rispostaData = giusta ? QStringLiteral("5") : QStringLiteral("7");
    risposta.giusta = giusta;
    risposta.millisecondi = millisecondi;
    banco.archivio.registro.tieni(risposta);
}

// aggiungiBambino returns only an error text, so the new child's id is looked up by name in the
// class afterwards. That needs distinct names. A null id comes back when the name is not found,
// and Tieni would record that as nobody chosen.
QUuid Iscrivi(Banco &banco, const QString &nome, const QString &figura = {})
{
    const QString errore = banco.archivio.registro.aggiungiBambino(nome, figura);
    if (!errore.isEmpty())
        QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
    for (const Bambino &b : banco.archivio.registro.classe()) {
        if (b.nome == nome)
            return b.id;
    }
    return {};
}

// The class of the table's tests: Anna 4 answers on "scrivi il numero in cifre" (3 right) and
// one 40 days ago on "scrivi il numero in lettere" (right); Bruno 2 wrong on "trova il numero
// in mezzo"; one answer with nobody chosen.
void ClassePiccola(Banco &banco)
{
    // The figures expected elsewhere come from these eight answers, five of Anna's, two of Bruno's
    // and one nameless: the shares and totals of the table, the counts in the removal questions
    // and the lines of the CSV. Adding an answer here changes all of those.
    const QUuid anna = Iscrivi(banco, QStringLiteral("Anna"));
    const QUuid bruno = Iscrivi(banco, QStringLiteral("Bruno"));
    for (bool giusta : {true, true, false, true})
        Tieni(banco, anna, QStringLiteral("Form7"), giusta);
    // Forty days is longer than the longest month, so on whatever date the test runs this answer
    // falls outside today, this week and this month.
    Tieni(banco, anna, QStringLiteral("Form8"), true, QDateTime::currentDateTime().addDays(-40));
    Tieni(banco, bruno, QStringLiteral("Form17"), false);
    Tieni(banco, bruno, QStringLiteral("Form17"), false);
    Tieni(banco, {}, QStringLiteral("Form7"), true);
    banco.archivio.registro.svuota();
}

// Finds a row by its header text, so the tests do not depend on the order of the children. Gives
// -1 when the name is missing; a QTableWidget may also have rows without a header item, hence the
// null check.
int Riga(QTableWidget *tabella, const QString &nome)
{
    for (int r = 0; r < tabella->rowCount(); ++r) {
        if (tabella->verticalHeaderItem(r) && tabella->verticalHeaderItem(r)->text() == nome)
            return r;
    }
    return -1;
}

// The name a screen reader gives a control.
QString NomeAccessibile(QWidget *controllo)
{
    // The interface belongs to Qt's accessibility cache and must not be deleted here. It can be
    // null, which gives an empty name and so fails the checks that want one.
    QAccessibleInterface *interfaccia = QAccessible::queryAccessibleInterface(controllo);
    return interfaccia ? interfaccia->text(QAccessible::Name) : QString();
}

} // namespace

// Qt Test runs this before each data row and not just once for each function, so a PIN or a
// setting written by one row is gone for the next.
void TestInsegnante::init()
{
    // Every test its own settings and data: never the account's, never the one before's.
    configurazione_ = new QTemporaryDir;
    dati_ = new QTemporaryDir;
    // Set before a test builds its Banco, so the settings are looked up under the new folder from
    // the first read.
    qputenv("XDG_CONFIG_HOME", configurazione_->path().toUtf8());
    // The folder macchina is not created here, so settings installed for the whole machine that
    // runs the tests cannot mix with the expected defaults.
    qputenv("XDG_CONFIG_DIRS", (configurazione_->path() + QStringLiteral("/macchina")).toUtf8());
    qputenv("XDG_DATA_HOME", dati_->path().toUtf8());
}

// Qt Test calls this after a failed row too, and deleting a QTemporaryDir removes its folder from
// disk. The environment variables keep naming the removed folders until the next init sets them
// again.
void TestInsegnante::cleanup()
{
    delete configurazione_;
    delete dati_;
    configurazione_ = nullptr;
    dati_ = nullptr;
}

// The wrong rows would slip through a looser comparison: 55000 begins with the right 5500, 5501 is
// one away from it, and 5050 has the same digits in another order.
void TestInsegnante::primoIngressoNumero_data()
{
    QTest::addColumn<QString>("risposta");
    QTest::addColumn<bool>("giusta");
    QTest::newRow("giusta") << NumeroGiusto << true;
    QTest::newRow("una cifra in più") << QStringLiteral("55000") << false;
    QTest::newRow("una cifra sbagliata") << QStringLiteral("5501") << false;
    QTest::newRow("cifre scambiate") << QStringLiteral("5050") << false;
}

void TestInsegnante::primoIngressoNumero()
{
    QFETCH(QString, risposta);
    QFETCH(bool, giusta);
    Banco banco;
    // No PIN has been kept, so the gate opens on the number and takes both draws.
    FormInsegnante *s = Apri(banco, {Colore, MetaNumero});
    QVERIFY(s);
    QCOMPARE(s->objectName(), QStringLiteral("FormInsegnante"));
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("cancello"));
    QCOMPARE(s->cancello()->fase(), Cancello::Fase::Numero);
    // The number in lower-case words, never in digits.
    const QString domanda = Testo(s, QStringLiteral("Domanda"));
    QVERIFY2(domanda.endsWith(NumeroInParole), qPrintable(domanda));
    QVERIFY(!domanda.contains(NumeroGiusto));
    // Exactly two draws, the colour and the number. A third would mean that the opening takes a
    // value the other tests do not script.
    QCOMPARE(banco.casuale.estratti, 2);

    Rispondi(s, risposta);
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("cancello"));
    // Both outcomes stay on the gate's page; what tells them apart is the phase. The right number
    // leads to choosing a PIN, with the second box now showing.
    if (giusta) {
        QCOMPARE(s->cancello()->fase(), Cancello::Fase::SceltaPin);
        QCOMPARE(banco.stato().erroriCancello, 0);
        QVERIFY(Visibile(s, QStringLiteral("RipetiPin")));
    } else {
        // A wrong number leaves the phase as it was, counts one error and empties the box for the
        // next try.
        QCOMPARE(s->cancello()->fase(), Cancello::Fase::Numero);
        QCOMPARE(Testo(s, QStringLiteral("Messaggio")), QStringLiteral("Non è giusto. Riprova."));
        QCOMPARE(banco.stato().erroriCancello, 1);
        QCOMPARE(Testo(s, QStringLiteral("Risposta")), QString());
    }
    // Nothing is kept before a PIN is chosen.
    QCOMPARE(LeggiPinCifrato(), QString());
}

// Each row breaks one rule only. The short PIN is written the same way twice, so its length alone
// can refuse it; the other two have a valid first PIN, so the difference between the boxes does.
void TestInsegnante::sceltaDelPin_data()
{
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("ancora");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("diversi") << "1234"
                             << "1243"
                             << "I due PIN non sono uguali: scrivilo ancora, due volte.";
    QTest::newRow("corto") << "123"
                           << "123"
                           << "Il PIN deve avere da 4 a 8 cifre.";
    QTest::newRow("vuoto il secondo") << "12345"
                                      << ""
                                      << "I due PIN non sono uguali: scrivilo ancora, due volte.";
}

// A PIN that is not the same twice, or not 4 to 8 digits, is refused and nothing is kept; then
// the same PIN twice opens the area, kept salted and hashed.
void TestInsegnante::sceltaDelPin()
{
    QFETCH(QString, pin);
    QFETCH(QString, ancora);
    QFETCH(QString, messaggio);
    Banco banco;
    FormInsegnante *s = Apri(banco, {Colore, MetaNumero});
    QVERIFY(s);
    // The right number has to be given first, since the boxes for a new PIN belong to the phase
    // that follows it.
    Rispondi(s, NumeroGiusto);
    QCOMPARE(s->cancello()->fase(), Cancello::Fase::SceltaPin);

    Scrivi(s, QStringLiteral("Risposta"), pin);
    Scrivi(s, QStringLiteral("RipetiPin"), ancora);
    // The refused try is sent with the button and the good one below with Enter in the second box,
    // so both ways of confirming are exercised.
    QTest::mouseClick(Controllo<QWidget>(s, QStringLiteral("Entra")), Qt::LeftButton);
    QCOMPARE(Testo(s, QStringLiteral("Messaggio")), messaggio);
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("cancello"));
    QCOMPARE(s->cancello()->fase(), Cancello::Fase::SceltaPin);
    QCOMPARE(LeggiPinCifrato(), QString());
    // A teacher choosing a PIN is not a child guessing one.
    QCOMPARE(banco.stato().erroriCancello, 0);

    // The second try is made on the same open screen, which shows that a refusal leaves the gate
    // usable.
    Scrivi(s, QStringLiteral("Risposta"), QStringLiteral("97531"));
    Scrivi(s, QStringLiteral("RipetiPin"), QStringLiteral("97531"));
    Invio(s, QStringLiteral("RipetiPin"));
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("area"));
    // The kept text is salted, so it cannot be compared with a fixed value. It is tested through
    // VerificaPin instead, with the right PIN and with one that differs in the last digit.
    const QString cifrato = LeggiPinCifrato();
    QVERIFY(VerificaPin(QStringLiteral("97531"), cifrato));
    QVERIFY(!VerificaPin(QStringLiteral("97530"), cifrato));
    // The settings file is read as raw bytes, past the program's own reading, to see that the
    // digits do not appear in it as typed.
    const QByteArray file = LeggiFile(FileImpostazioniUtente());
    QVERIFY(!file.isEmpty());
    QVERIFY2(!file.contains("97531"), file.constData());
}

// Against 2468 these are one digit off, a beginning of it, the whole of it with a digit more, and
// nothing in common. A comparison that stopped at the shorter text would accept the second or the
// third.
void TestInsegnante::pinSbagliato_data()
{
    QTest::addColumn<QString>("risposta");
    QTest::newRow("una cifra") << QStringLiteral("2469");
    QTest::newRow("più corto") << QStringLiteral("246");
    QTest::newRow("più lungo") << QStringLiteral("24680");
    QTest::newRow("tutto diverso") << QStringLiteral("0000");
}

// Every wrong PIN gets the same words: nothing says how near it was.
void TestInsegnante::pinSbagliato()
{
    QFETCH(QString, risposta);
    ImpostaPin(PinDiProva);
    Banco banco;
    FormInsegnante *s = Apri(banco, {Colore});
    QVERIFY(s);
    QCOMPARE(s->cancello()->fase(), Cancello::Fase::Pin);
    // With a PIN already kept there is nothing to choose, so the box for repeating one stays
    // hidden.
    QVERIFY(!Visibile(s, QStringLiteral("RipetiPin")));
    Rispondi(s, risposta);
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("cancello"));
    QCOMPARE(Testo(s, QStringLiteral("Messaggio")), QStringLiteral("Non è giusto. Riprova."));
    QCOMPARE(banco.stato().erroriCancello, 1);
}

// Follows one closure from start to end on a scripted clock: three wrong PINs, leaving and coming
// back half a minute later, the last closed millisecond, and the reopening.
void TestInsegnante::treErroriChiudonoUnMinuto()
{
    ImpostaPin(PinDiProva);
    Banco banco;
    Orologio orologio;
    // Given before the screen opens. The clock is captured by reference, so each later change of
    // orologio.adesso is what the gate reads the next time it asks.
    banco.ambiente.orologio = [&orologio] {
        return orologio.adesso;
    };
    FormInsegnante *s = Apri(banco, {Colore});
    QVERIFY(s);
    // A right answer in between starts the count again.
    Rispondi(s, QStringLiteral("1111"));
    Rispondi(s, QStringLiteral("2222"));
    // Two errors are counted and the gate still takes an answer; the third one, sent next, closes
    // it.
    QCOMPARE(banco.stato().erroriCancello, 2);
    Rispondi(s, QStringLiteral("3333"));
    QCOMPARE(Testo(s, QStringLiteral("Messaggio")), QStringLiteral("Riprova tra un minuto."));
    QVERIFY(!Abilitato(s, QStringLiteral("Risposta")));
    QVERIFY(!Abilitato(s, QStringLiteral("Entra")));
    // The way back to the menu stays open, so a closed gate does not hold a child on this screen.
    QVERIFY(Abilitato(s, QStringLiteral("TornaAlMenuCancello")));
    // The clock started at 1'000'000, so the gate is closed until 1'060'000. The moment is kept in
    // the bench's state and not in the screen, which is why it outlives the screen.
    QCOMPARE(banco.stato().cancelloChiusoFinoA, orologio.adesso + 60'000);

    // Leaving and coming back leaves it closed.
    banco.casuale.aggiungi({Colore});
    QTest::mouseClick(Controllo<QWidget>(s, QStringLiteral("TornaAlMenuCancello")), Qt::LeftButton);
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    // Carries out any pending deleteLater, so that a screen just left is gone before a new one
    // with the same object names is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The clock is now at 1'030'000, halfway through the minute. The new screen must find the
    // closure in the state and show it at once.
    orologio.adesso += 30'000;
    s = Apri(banco, {Colore});
    QVERIFY(s);
    QCOMPARE(Testo(s, QStringLiteral("Messaggio")), QStringLiteral("Riprova tra un minuto."));
    QVERIFY(!Abilitato(s, QStringLiteral("Risposta")));
    // Even the right PIN, sent by Enter on the disabled box, does nothing.
    QTest::keyClicks(Controllo<QWidget>(s, QStringLiteral("Risposta")), PinDiProva);
    Invio(s, QStringLiteral("Risposta"));
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("cancello"));

    // One millisecond before the minute is over it stays closed, then opens by itself.
    orologio.adesso = banco.stato().cancelloChiusoFinoA - 1;
    // Real time for the screen's own timer to look at the clock, which stands still at 1'059'999.
    // A gate that opened too early would show it here.
    QTest::qWait(700);
    QVERIFY(!Abilitato(s, QStringLiteral("Risposta")));
    // At exactly 1'060'000 the gate counts as open: the end of the minute is the first open
    // moment. QTRY_VERIFY then keeps checking until the screen notices by itself, with no key or
    // click.
    orologio.adesso = banco.stato().cancelloChiusoFinoA;
    QTRY_VERIFY(Abilitato(s, QStringLiteral("Risposta")));
    QVERIFY(Abilitato(s, QStringLiteral("Entra")));
    QCOMPARE(Testo(s, QStringLiteral("Messaggio")), QString());
    // The errors go back to zero with the reopening. If the count stayed at three, the next wrong
    // answer would close the gate again at once.
    QCOMPARE(banco.stato().erroriCancello, 0);
    Rispondi(s, PinDiProva);
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("area"));
}

void TestInsegnante::uscitaTornaAlMenu_data()
{
    QTest::addColumn<bool>("dentro");
    QTest::addColumn<QString>("come");
    // Two places by three ways out, so six rows.
    for (bool dentro : {false, true}) {
        const char *dove = dentro ? "area" : "cancello";
        QTest::addRow("%s, Esc", dove) << dentro << "esc";
        QTest::addRow("%s, chiusura della finestra", dove) << dentro << "chiusura";
        QTest::addRow("%s, pulsante", dove) << dentro << "pulsante";
    }
}

void TestInsegnante::uscitaTornaAlMenu()
{
    QFETCH(bool, dentro);
    QFETCH(QString, come);
    ImpostaPin(PinDiProva);
    Banco banco;
    // Either way the opening uses one draw, because a PIN is kept in both cases and the number is
    // not needed.
    FormInsegnante *s = dentro ? Entra(banco) : Apri(banco, {Colore});
    QVERIFY(s);
    // One more draw, for the menu that is about to open. It has to be scripted before the key, the
    // close or the click sets that off.
    banco.casuale.aggiungi({Colore});
    if (come == QLatin1String("esc")) {
        // The key is sent to the window and not to a widget, so it takes the route of a real key
        // press, and the window has to be on screen for that.
        QVERIFY(QTest::qWaitForWindowExposed(s->window()));
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_Escape);
    } else if (come == QLatin1String("chiusura")) {
        // close gives false when the close event is refused: the window stays and shows the menu
        // instead of ending the program.
        QVERIFY(!s->close());
    } else {
        QTest::mouseClick(Controllo<QWidget>(s, dentro ? QStringLiteral("TornaAlMenu")
                                                       : QStringLiteral("TornaAlMenuCancello")),
                          Qt::LeftButton);
    }
    // The change of screen may come after the event that asked for it, so the check is repeated
    // for a while instead of made once.
    QTRY_COMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    // Going back asks nothing.
    QVERIFY(banco.dialoghi.visti.empty());
    QCOMPARE(banco.uscite, 0);
}

void TestInsegnante::tabellaDellaClasse()
{
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    QCOMPARE(s->schede()->currentIndex(), 0);
    QCOMPARE(s->schede()->tabText(0), QStringLiteral("Classe"));
    auto *tabella = Controllo<QTableWidget>(s, QStringLiteral("TabellaClasse"));
    QVERIFY(tabella);
    // One column for each exercise and one for the total, which is the last.
    QCOMPARE(tabella->columnCount(), int(Esercizi().size()) + 1);
    // Two children and one row for the answer given with nobody chosen.
    QCOMPARE(tabella->rowCount(), 3);
    const int anna = Riga(tabella, QStringLiteral("Anna"));
    const int bruno = Riga(tabella, QStringLiteral("Bruno"));
    const int nessuno = Riga(tabella, QStringLiteral("senza nome"));
    QVERIFY(anna >= 0 && bruno >= 0 && nessuno >= 0);
    // The columns are looked up by exercise, so the test still holds if the exercises change
    // order.
    const int form7 = IndiceEsercizio(QStringLiteral("Form7"), {});
    const int form8 = IndiceEsercizio(QStringLiteral("Form8"), {});
    const int form17 = IndiceEsercizio(QStringLiteral("Form17"), {});
    const int totale = tabella->columnCount() - 1;

    // The share as text and the count, and a pattern for the low bands.
    QCOMPARE(tabella->item(anna, form7)->text(), QStringLiteral("75%\n4"));
    // 3 right out of 4 is 75%. The four brushes checked here, for 75%, 100%, 0% and no answers,
    // all differ in pattern, so the cells can be told apart without seeing colour.
    QCOMPARE(tabella->item(anna, form7)->background().style(), Qt::Dense6Pattern);
    QCOMPARE(tabella->item(anna, form8)->text(), QStringLiteral("100%\n1"));
    QCOMPARE(tabella->item(anna, form8)->background().style(), Qt::SolidPattern);
    // The total counts the old answer too: 3 of 4 and 1 of 1 make 4 of 5, which is 80%.
    QCOMPARE(tabella->item(anna, totale)->text(), QStringLiteral("80%\n5"));
    QCOMPARE(tabella->item(bruno, form17)->text(), QStringLiteral("0%\n2"));
    QCOMPARE(tabella->item(bruno, form17)->background().style(), Qt::BDiagPattern);
    // An exercise not tried shows a dash and no brush, so it is not taken for the 0% of a child
    // who got it wrong.
    QCOMPARE(tabella->item(bruno, form7)->text(), QStringLiteral("—"));
    QCOMPARE(tabella->item(bruno, form7)->background().style(), Qt::NoBrush);
    QCOMPARE(tabella->item(nessuno, form7)->text(), QStringLiteral("100%\n1"));
    QCOMPARE(tabella->horizontalHeaderItem(totale)->text(), QStringLiteral("Totale"));

    // All four figures for the tooltip and a screen reader.
    const QString descrizione = tabella->item(anna, form7)->toolTip();
    // The cell's text has a line break and two bare figures, so a screen reader is given the full
    // sentence of the tooltip instead.
    QCOMPARE(tabella->item(anna, form7)->data(Qt::AccessibleTextRole).toString(), descrizione);
    // The four answers took 2000 milliseconds each, so the median is 2,0 s, written with the
    // Italian decimal comma.
    for (const QString &parte :
         {QStringLiteral("Anna"), Esercizi()[form7].nome, QStringLiteral("4 risposte"),
          QStringLiteral("giuste 75%"), QStringLiteral("tempo mediano 2,0 s"),
          QStringLiteral("ultima il")})
        QVERIFY2(descrizione.contains(parte), qPrintable(descrizione + " / " + parte));
    QVERIFY(Testo(s, QStringLiteral("ErroreClasse")).isEmpty());
}

// The test class: every cell of the table as the class was built, by construction.
void TestInsegnante::tabellaDellaClasseDiProva()
{
    Banco banco;
    // Written straight into the file that the bench's registro uses, and before the screen opens,
    // so the table is compared with figures that were not worked out by the code that fills it.
    const ClasseDiProva classe(banco.archivio.cartella.filePath(QStringLiteral("registro.sqlite")),
                               QDateTime::currentDateTime());
    QVERIFY2(classe.errore.isEmpty(), qPrintable(classe.errore));
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    auto *tabella = Controllo<QTableWidget>(s, QStringLiteral("TabellaClasse"));
    QCOMPARE(tabella->rowCount(), int(classe.bambini.size()));
    QCOMPARE(tabella->columnCount(), ClasseDiProva::Colonne + 1);
    const auto testo = [](const ClasseDiProva::Cella &cella) {
        if (cella.risposte == 0)
            return QStringLiteral("—");
        // Rounds to the nearest whole per cent in integers, halves upward: 2 of 3 gives (400 + 3)
        // / 6 = 67, and 1 of 8 gives (200 + 8) / 16 = 13. The empty cell is dealt with before
        // this, since it would divide by zero.
        const qint64 percento = (200 * cella.giuste + cella.risposte) / (2 * cella.risposte);
        return QStringLiteral("%1%\n%2").arg(percento).arg(cella.risposte);
    };
    for (int k = 0; k < classe.bambini.size(); ++k) {
        // A null id marks the answers given with nobody chosen, which the table lists as "senza
        // nome" whatever name the class holds for them.
        const bool nessuno = classe.bambini[k].id.isNull();
        const int r =
            Riga(tabella, nessuno ? QStringLiteral("senza nome") : classe.bambini[k].nome);
        QVERIFY2(r >= 0, qPrintable(classe.bambini[k].nome));
        for (int c = 0; c < ClasseDiProva::Colonne; ++c) {
            const ClasseDiProva::Cella attesa = classe.cella(k, c);
            QCOMPARE(tabella->item(r, c)->text(), testo(attesa));
            if (attesa.risposte > 0)
                QVERIFY(tabella->item(r, c)->toolTip().contains(
                    QStringLiteral(" %1 risposte").arg(attesa.risposte)));
        }
        QCOMPARE(tabella->item(r, ClasseDiProva::Colonne)->text(), testo(classe.totale(k)));
    }
}

// A registro that cannot be read is said on the tab, and the table stays empty: its file is a
// folder.
void TestInsegnante::registroIlleggibile()
{
    // The environment is put together by hand, since this test needs a registro whose path it has
    // spoiled itself. The parts are declared before the Ambiente built from them, so they are
    // destroyed after it.
    CasualeScriptato casuale;
    SuonatoreRegistratore suonatore;
    DialoghiScriptati dialoghi;
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("registro.sqlite"));
    // Making the inner folder makes registro.sqlite a folder as well, so the path exists but
    // cannot be opened as a database.
    QVERIFY(QDir().mkpath(file + QStringLiteral("/dentro")));
    Registro registro{{file, {}, 0}};
    Ambiente ambiente{casuale, suonatore, dialoghi, registro, {}, QStringLiteral("/programma")};
    RegistraSchermate(ambiente.navigatore);
    // The PIN is in the settings and not in the registro, so the gate still opens and the trouble
    // shows only inside the area.
    ImpostaPin(PinDiProva);
    casuale.aggiungi({Colore});
    auto *s =
        qobject_cast<FormInsegnante *>(ambiente.navigatore.vai(QStringLiteral("FormInsegnante")));
    QVERIFY(s);
    Rispondi(s, PinDiProva);
    QCOMPARE(s->property("pagina").toString(), QStringLiteral("area"));
    const QString errore = Testo(s, QStringLiteral("ErroreClasse"));
    // The fixed words take 32 characters, so a size above 33 asks for a reason of at least two
    // characters after them.
    QVERIFY2(errore.startsWith(QStringLiteral("Il registro non si può leggere: ")) &&
                 errore.size() > 33,
             qPrintable(errore));
    QVERIFY(!s->findChild<QWidget *>(QStringLiteral("ErroreClasse"))->isHidden());
    QCOMPARE(Controllo<QTableWidget>(s, QStringLiteral("TabellaClasse"))->rowCount(), 0);
    // There is no bench to tidy up. The screen goes first, while the registro, the dialogs and the
    // rest it was given still exist, and then whatever it left to be deleted later.
    delete ambiente.navigatore.corrente();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The numbers are positions in the Periodo list. Without the answer of 40 days ago Anna has 3
// right of 4, 75%; with it 4 of 5, 80%.
void TestInsegnante::periodoDellaTabella_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QString>("form8");
    QTest::addColumn<QString>("totale");
    QTest::newRow("oggi") << 0 << "—"
                          << "75%\n4";
    QTest::newRow("questa settimana") << 1 << "—"
                                      << "75%\n4";
    QTest::newRow("questo mese") << 2 << "—"
                                 << "75%\n4";
    QTest::newRow("tutto") << 3 << "100%\n1"
                           << "80%\n5";
}

// The table is read again when the period changes: the answer of 40 days ago only in "tutto".
void TestInsegnante::periodoDellaTabella()
{
    QFETCH(int, periodo);
    QFETCH(QString, form8);
    QFETCH(QString, totale);
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    auto *scelta = Controllo<QComboBox>(s, QStringLiteral("Periodo"));
    QCOMPARE(scelta->count(), 4);
    // Setting the index a combo box already has emits no change, so the row for the starting
    // period would test nothing. Going by way of another period first makes the second line a real
    // change: 3 then 0 for today, 0 then 2 for the month.
    scelta->setCurrentIndex(periodo == 0 ? 3 : 0);
    scelta->setCurrentIndex(periodo);
    auto *tabella = Controllo<QTableWidget>(s, QStringLiteral("TabellaClasse"));
    const int anna = Riga(tabella, QStringLiteral("Anna"));
    QVERIFY(anna >= 0);
    QCOMPARE(tabella->item(anna, IndiceEsercizio(QStringLiteral("Form8"), {}))->text(), form8);
    QCOMPARE(tabella->item(anna, tabella->columnCount() - 1)->text(), totale);
}

void TestInsegnante::rigaApreIlBambino_data()
{
    QTest::addColumn<bool>("doppioClic");
    QTest::newRow("Invio") << false;
    QTest::newRow("doppio clic") << true;
}

void TestInsegnante::rigaApreIlBambino()
{
    QFETCH(bool, doppioClic);
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s->window()));
    auto *tabella = Controllo<QTableWidget>(s, QStringLiteral("TabellaClasse"));
    const int bruno = Riga(tabella, QStringLiteral("Bruno"));
    QVERIFY(bruno >= 0);
    // The focus is needed for the Enter row, whose key is sent to the window and has to find its
    // own way to the table.
    tabella->setFocus();
    tabella->setCurrentCell(bruno, 2);
    if (doppioClic) {
        // The rectangle is in the viewport's coordinates, so the clicks go to the viewport. Sent
        // to the table itself they would land shifted by the headers.
        const QRect cella = tabella->visualItemRect(tabella->item(bruno, 2));
        // The first click of the two, as a mouse sends it, then the double click.
        QTest::mouseClick(tabella->viewport(), Qt::LeftButton, {}, cella.center());
        QTest::mouseDClick(tabella->viewport(), Qt::LeftButton, {}, cella.center());
    } else {
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_Return);
    }
    QCOMPARE(s->schede()->currentIndex(), 1);
    auto *scelta = Controllo<QComboBox>(s, QStringLiteral("SceltaBambino"));
    // The check is on the end of the entry, leaving free what the list puts before the name.
    QVERIFY(scelta->currentText().endsWith(QStringLiteral("Bruno")));
    const QString riassunto = Testo(s, QStringLiteral("Riassunto"));
    QVERIFY2(riassunto.contains(QStringLiteral("2 risposte")), qPrintable(riassunto));
    QVERIFY2(riassunto.contains(QStringLiteral("0%")), qPrintable(riassunto));
    // Bruno's two answers carry the same session, so they make one row.
    QCOMPARE(Controllo<QTableWidget>(s, QStringLiteral("Sessioni"))->rowCount(), 1);
}

// The question counts Anna's five answers, the one of 40 days ago included. The -1 stands for a
// child no longer there: it equals no count, so the row fails if Anna is still listed, and it also
// skips the last check, where row 0 would by then be Bruno.
void TestInsegnante::togliChiedeConIlConto_data()
{
    QTest::addColumn<QString>("azione");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QString>("domanda");
    QTest::addColumn<QStringList>("classeDopo");
    QTest::addColumn<qint64>("risposteDopo");
    const QStringList tutti = {QStringLiteral("Anna"), QStringLiteral("Bruno")};
    QTest::newRow("togli, sì") << "Togli" << true
                               << "Togliere Anna dalla classe con le sue 5 risposte?"
                               << QStringList{QStringLiteral("Bruno")} << qint64(-1);
    QTest::newRow("togli, no") << "Togli" << false
                               << "Togliere Anna dalla classe con le sue 5 risposte?" << tutti
                               << qint64(5);
    QTest::newRow("cancella, sì") << "CancellaRisposte" << true
                                  << "Cancellare tutte le 5 risposte di Anna?" << tutti
                                  << qint64(0);
    QTest::newRow("cancella, no") << "CancellaRisposte" << false
                                  << "Cancellare tutte le 5 risposte di Anna?" << tutti
                                  << qint64(5);
}

// Removing a child asks first, naming how many answers go with them.
void TestInsegnante::togliChiedeConIlConto()
{
    QFETCH(QString, azione);
    QFETCH(bool, si);
    QFETCH(QString, domanda);
    QFETCH(QStringList, classeDopo);
    QFETCH(qint64, risposteDopo);
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    // Tab 2 is the class's management, with the list, the new child and the change of PIN.
    s->schede()->setCurrentIndex(2);
    auto *lista = Controllo<QListWidget>(s, QStringLiteral("ListaBambini"));
    QCOMPARE(lista->count(), 2);
    lista->setCurrentRow(0);
    // Scripted before the click, because the question is asked and answered while the click is
    // being handled.
    banco.dialoghi.risposte = {si};
    QTest::mouseClick(Controllo<QWidget>(s, azione), Qt::LeftButton);
    QVERIFY(!banco.dialoghi.visti.empty());
    QCOMPARE(banco.dialoghi.visti.front().testo, domanda);
    // The flag tells a question from a plain message, so a notice with the same words would not
    // do.
    QVERIFY(banco.dialoghi.visti.front().domanda);
    QStringList classe;
    for (const Bambino &b : banco.archivio.registro.classe())
        classe << b.nome;
    QCOMPARE(classe, classeDopo);
    QCOMPARE(lista->count(), classeDopo.size());
    // Anna's answers as the registro counts them now, Bruno's untouched.
    for (const Bambino &b : banco.archivio.registro.bambini()) {
        // Anna's count follows the row; the other child's must stay at two in each case, which
        // shows that an action on one child does not touch another.
        if (b.nome == QLatin1String("Anna"))
            QCOMPARE(b.risposte, risposteDopo);
        else
            QCOMPARE(b.risposte, qint64(2));
    }
    // What was done is said when it was done, nothing when it was not.
    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(si ? 2 : 1));
    // The list shows the counts as they are now.
    if (risposteDopo >= 0)
        QVERIFY2(lista->item(0)->text().endsWith(QStringLiteral("%1 risposte").arg(risposteDopo)),
                 qPrintable(lista->item(0)->text()));
}

void TestInsegnante::rinominaECambiaFigura()
{
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    s->schede()->setCurrentIndex(2);
    auto *lista = Controllo<QListWidget>(s, QStringLiteral("ListaBambini"));
    lista->setCurrentRow(1);
    // Choosing a row puts that child's present name in the box, ready to be changed.
    QCOMPARE(Testo(s, QStringLiteral("NuovoNome")), QStringLiteral("Bruno"));
    Scrivi(s, QStringLiteral("NuovoNome"), QStringLiteral("Bruna"));
    Invio(s, QStringLiteral("NuovoNome"));
    QCOMPARE(banco.dialoghi.visti.back().testo, QStringLiteral("Bruno ora si chiama Bruna."));
    // Still chosen under the new name, with the same answers.
    auto *figure = Controllo<QComboBox>(s, QStringLiteral("NuovaFigura"));
    // The answers are checked under the new name: a rename that made a new child would leave Bruna
    // with none.
    QStringList nomi;
    QString figuraAnna;
    for (const Bambino &b : banco.archivio.registro.bambini()) {
        nomi << b.nome;
        if (b.nome == QLatin1String("Bruna"))
            QCOMPARE(b.risposte, qint64(2));
        else
            figuraAnna = b.figura;
    }
    QCOMPARE(nomi, QStringList({QStringLiteral("Anna"), QStringLiteral("Bruna")}));
    // Anna's picture is not offered to Bruna.
    QCOMPARE(figure->findData(figuraAnna), -1);
    // The last entry is taken as the new picture, and nuova keeps it for the checks below.
    figure->setCurrentIndex(figure->count() - 1);
    const QString nuova = figure->currentData().toString();
    lista->setCurrentRow(1);
    // Chosen again after the row is set, so the click sends the picture held in nuova whatever
    // setting the row does to this list.
    figure->setCurrentIndex(figure->count() - 1);
    QTest::mouseClick(Controllo<QWidget>(s, QStringLiteral("CambiaFigura")), Qt::LeftButton);
    QCOMPARE(banco.dialoghi.visti.back().testo,
             QStringLiteral("Bruna ora ha la figura %1.").arg(nuova));
    for (const Bambino &b : banco.archivio.registro.classe()) {
        if (b.nome == QLatin1String("Bruna"))
            QCOMPARE(b.figura, nuova);
    }
}

void TestInsegnante::aggiungiConFigura()
{
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    s->schede()->setCurrentIndex(2);
    // Only the pictures no other child has.
    auto *figure = Controllo<QComboBox>(s, QStringLiteral("FiguraNuova"));
    // Anna and Bruno were enrolled without naming a picture and still have one each, so two are
    // missing from the choice. The loop below checks that they are the right two.
    QCOMPARE(figure->count(), FigureBambini().size() - 2);
    for (const Bambino &b : banco.archivio.registro.classe())
        QCOMPARE(figure->findData(b.figura), -1);
    figure->setCurrentIndex(figure->count() - 1);
    const QString figura = figure->currentData().toString();
    Scrivi(s, QStringLiteral("NomeNuovo"), QStringLiteral("Carla"));
    Invio(s, QStringLiteral("NomeNuovo"));
    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QCOMPARE(banco.dialoghi.visti[0].testo, QStringLiteral("Carla è nella classe."));
    // Without this flag the loop would pass in silence if Carla were not in the class.
    bool trovata = false;
    for (const Bambino &b : banco.archivio.registro.classe()) {
        if (b.nome == QLatin1String("Carla")) {
            trovata = true;
            QCOMPARE(b.figura, figura);
        }
    }
    QVERIFY(trovata);
    QCOMPARE(Controllo<QListWidget>(s, QStringLiteral("ListaBambini"))->count(), 3);
    // The choice is filled again after each new child: Carla's picture has gone from it too.
    QCOMPARE(figure->count(), FigureBambini().size() - 3);

    // The same name again: the registro's reason, and no second Carla.
    Scrivi(s, QStringLiteral("NomeNuovo"), QStringLiteral("Carla"));
    Invio(s, QStringLiteral("NomeNuovo"));
    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(2));
    // The wording of the refusal belongs to the registro, so this asks only that it is not the
    // message of success; the count below shows that the class did not grow.
    QVERIFY(banco.dialoghi.visti[1].testo != QStringLiteral("Carla è nella classe."));
    QCOMPARE(banco.archivio.registro.classe().size(), qsizetype(3));
}

// Each refused row breaks a single rule: a wrong present PIN with a good new one, two new ones
// that differ in the last digit, and a short one written the same way twice. The last column is
// the PIN that must work afterwards.
void TestInsegnante::cambiaPin_data()
{
    QTest::addColumn<QString>("attuale");
    QTest::addColumn<QString>("nuovo");
    QTest::addColumn<QString>("ripetuto");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("pinDopo");
    QTest::newRow("cambiato") << PinDiProva << "135790"
                              << "135790"
                              << "Il PIN è cambiato."
                              << "135790";
    QTest::newRow("attuale sbagliato") << "1357"
                                       << "135790"
                                       << "135790"
                                       << "Il PIN attuale non è giusto." << PinDiProva;
    QTest::newRow("diversi") << PinDiProva << "135790"
                             << "135791"
                             << "I due PIN nuovi non sono uguali." << PinDiProva;
    QTest::newRow("corto") << PinDiProva << "135"
                           << "135"
                           << "Il PIN nuovo deve avere da 4 a 8 cifre." << PinDiProva;
}

void TestInsegnante::cambiaPin()
{
    QFETCH(QString, attuale);
    QFETCH(QString, nuovo);
    QFETCH(QString, ripetuto);
    QFETCH(QString, messaggio);
    QFETCH(QString, pinDopo);
    Banco banco;
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    s->schede()->setCurrentIndex(2);
    Scrivi(s, QStringLiteral("PinAttuale"), attuale);
    Scrivi(s, QStringLiteral("PinNuovo"), nuovo);
    Scrivi(s, QStringLiteral("PinRipetuto"), ripetuto);
    Invio(s, QStringLiteral("PinRipetuto"));
    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QCOMPARE(banco.dialoghi.visti[0].testo, messaggio);
    // Checked on what is kept and not on the message alone: after a refusal the old PIN must still
    // open the area.
    QVERIFY(VerificaPin(pinDopo, LeggiPinCifrato()));
    QVERIFY(!LeggiFile(FileImpostazioniUtente()).contains(nuovo.toUtf8()));
    // The box is emptied after a refusal as well as after a change, so the present PIN does not
    // stay on the screen.
    QCOMPARE(Testo(s, QStringLiteral("PinAttuale")), QString());
}

// One button serves two tabs: the same "SalvaPdf" gives the class's report on tab 0 and the chosen
// child's on tab 1, where Anna is already chosen without a click. The last column is how the
// written file must begin.
void TestInsegnante::fileScrittiDallArea_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<int>("scheda");
    QTest::addColumn<QString>("nomeProposto");
    QTest::addColumn<QByteArray>("inizio");
    QTest::newRow("PDF della classe")
        << "SalvaPdf" << 0 << "rapporto classe.pdf" << QByteArray("%PDF");
    QTest::newRow("PDF di un bambino")
        << "SalvaPdf" << 1 << "rapporto Anna.pdf" << QByteArray("%PDF");
    QTest::newRow("CSV") << "EsportaCsv" << 0 << "risposte.csv" << QByteArray("momento,bambino,");
}

// "Salva PDF…" and "Esporta CSV…": the file dialog proposes a name in the user's documents, the
// file chosen is written for its owner only, and the teacher is told where it is.
void TestInsegnante::fileScrittiDallArea()
{
    QFETCH(QString, pulsante);
    QFETCH(int, scheda);
    QFETCH(QString, nomeProposto);
    QFETCH(QByteArray, inizio);
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    s->schede()->setCurrentIndex(scheda);
    QTemporaryDir cartella;
    // The file keeps the extension proposed, the part after the last dot: "rapporto classe.pdf"
    // gives "uscita.pdf". The name itself differs from the proposal, so the program has to use
    // what the dialog returns.
    const QString file =
        cartella.filePath(QStringLiteral("uscita.") + nomeProposto.section('.', -1));
    QString proposto;
    QString cartellaProposta;
    // The dialog is modal: answered from the event loop it runs.
    QTimer rispondi;
    // The click further down does not return until the dialog closes, so the timer has to be
    // running before it. Each tick looks for the dialog and waits for the next if it is not there
    // yet.
    rispondi.setInterval(20);
    connect(&rispondi, &QTimer::timeout, this, [&] {
        auto *dialogo = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialogo)
            return;
        // Stopped as soon as the dialog is found, so that a later tick does not act on it again.
        rispondi.stop();
        // The proposed name and folder are read before the box is overwritten with the test's own
        // path.
        proposto = dialogo->selectedFiles().value(0);
        cartellaProposta = dialogo->directory().absolutePath();
        // Typed into the dialog's own name box, as a teacher would.
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // That object name belongs to Qt's own file dialog; a native dialog of the platform has no
        // such child, so this check depends on the Qt one being shown.
        QVERIFY(nome);
        nome->setText(file);
        // accept is protected in QFileDialog and public in QDialog, hence the cast. It is virtual,
        // so QFileDialog's own version still runs and takes the typed name.
        static_cast<QDialog *>(dialogo)->accept();
    });
    rispondi.start();
    QTest::mouseClick(Controllo<QWidget>(s, pulsante), Qt::LeftButton);
    QCOMPARE(QFileInfo(proposto).fileName(), nomeProposto);
    // The user's documents, or their home when there is no such folder: never the folder the
    // program happened to start in.
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(cartellaProposta,
             QDir(QDir(documenti).exists() ? documenti : QDir::homePath()).absolutePath());
    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QVERIFY2(banco.dialoghi.visti[0].testo.endsWith(file + QLatin1Char('.')),
             qPrintable(banco.dialoghi.visti[0].testo));
    QVERIFY(LeggiFile(file).startsWith(inizio));
    // Keeps just the bits for the group and for others, and wants them all off. The owner's bits
    // are masked out, since they are not what is checked here.
    QCOMPARE(QFile::permissions(file) &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // Anna has five answers, Bruno two and nobody one. The lines end in CR and LF, and the last
    // one is ended too, so nine line breaks are counted.
    if (inizio.startsWith("momento")) {
        // The header and the eight answers, each a line.
        QCOMPARE(LeggiFile(file).count("\r\n"), 1 + 8);
    }
}

// The boxes start out checked, so one click turns each off. For the MostraForm boxes that puts the
// screen's name into the list "nascosti": the file holds what is hidden, not what is shown.
void TestInsegnante::impostazioniScritteEApplicate_data()
{
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("valore");
    QTest::newRow("addizioni nascoste") << "MostraForm26"
                                        << "nascosti"
                                        << "Form26";
    QTest::newRow("torri nascoste") << "MostraForm12"
                                    << "nascosti"
                                    << "Form12";
    QTest::newRow("prosegue") << "Prosegui"
                              << "modalita"
                              << "prosegui";
    QTest::newRow("senza suoni") << "Suoni"
                                 << "suoni"
                                 << "false";
    QTest::newRow("senza voce") << "Voce"
                                << "voce"
                                << "false";
    QTest::newRow("senza parola") << "Incoraggia"
                                  << "incoraggia"
                                  << "false";
    QTest::newRow("senza Esci") << "MostraEsci"
                                << "esci"
                                << "false";
}

// Each change is written to the user's file and applied to the running program at once.
void TestInsegnante::impostazioniScritteEApplicate()
{
    QFETCH(QString, controllo);
    QFETCH(QString, chiave);
    QFETCH(QString, valore);
    Banco banco;
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    s->schede()->setCurrentIndex(3);
    // Fourteen screens, as the menu's buttons, all shown at first.
    const QList<QCheckBox *> mostra =
        s->findChildren<QCheckBox *>(QRegularExpression(QStringLiteral("^MostraForm")));
    // The pattern begins with MostraForm, so the MostraEsci box on the same tab is not among them.
    QCOMPARE(mostra.size(), qsizetype(14));
    for (QCheckBox *casella : mostra)
        QVERIFY(casella->isChecked());
    QVERIFY(Controllo<QRadioButton>(s, QStringLiteral("Attendi"))->isChecked());

    // Clicked 4 pixels from the left edge, at half height, where the mark is. These widgets can be
    // wider than their text, and a click in the middle of the empty part would change nothing.
    QTest::mouseClick(Controllo<QAbstractButton>(s, controllo), Qt::LeftButton, {},
                      QPoint(4, Controllo<QWidget>(s, controllo)->height() / 2));
    const ImpostazioniClasse &impostazioni = banco.ambiente.impostazioni;
    QStringList schermate;
    // Drops the six letters of "Mostra", so MostraForm26 gives Form26, the name the settings use
    // for the screen.
    for (QCheckBox *casella : mostra)
        schermate << casella->objectName().mid(6);
    // Read back from the file, apart from the settings in memory, so a change that was applied but
    // not saved is caught, and one that was saved but not applied as well.
    const ImpostazioniClasse lette = LeggiImpostazioniClasse(schermate);
    if (chiave == QLatin1String("nascosti")) {
        QCOMPARE(impostazioni.nascosti, QStringList{valore});
        QCOMPARE(lette.nascosti, QStringList{valore});
    } else if (chiave == QLatin1String("modalita")) {
        QVERIFY(!impostazioni.attendi);
        // The mode also lives in the bench's state; it must change there too, or the running
        // program would go on waiting for the button.
        QVERIFY(!banco.stato().AttendiBottone);
        QVERIFY(!lette.attendi);
    } else if (chiave == QLatin1String("suoni")) {
        QVERIFY(!impostazioni.suoni && !lette.suoni);
    } else if (chiave == QLatin1String("voce")) {
        QVERIFY(!impostazioni.voce && !lette.voce);
        // The word after an answer keeps its own value.
        QVERIFY(impostazioni.incoraggia && lette.incoraggia);
    } else if (chiave == QLatin1String("incoraggia")) {
        QVERIFY(!impostazioni.incoraggia && !lette.incoraggia);
        QVERIFY(impostazioni.voce && lette.voce);
    } else {
        QVERIFY(!impostazioni.esci && !lette.esci);
    }
    const QByteArray file = LeggiFile(FileImpostazioniUtente());
    // The equals sign is part of the search, so the key has to stand right before its value and
    // not just turn up somewhere in the file.
    QVERIFY2(file.contains((chiave + QLatin1Char('=')).toUtf8()), file.constData());
    QVERIFY2(file.contains(valore.toUtf8()), file.constData());
    QVERIFY(Testo(s, QStringLiteral("ErroreImpostazioni")).isEmpty());
}

void TestInsegnante::parolaDopoLaRisposta_data()
{
    QTest::addColumn<bool>("voce");
    QTest::addColumn<bool>("incoraggia");
    QTest::newRow("both on") << true << true;
    QTest::newRow("the voice without the word") << true << false;
    QTest::newRow("the voice off, the word kept") << false << true;
    QTest::newRow("both off") << false << false;
}

// The word after an answer: beside "voce", named for a screen reader, showing the class's
// value, greyed out while the voice is off (it says nothing then) and its value kept through a
// change of the voice.
void TestInsegnante::parolaDopoLaRisposta()
{
    QFETCH(bool, voce);
    QFETCH(bool, incoraggia);
    Banco banco;
    // Set in the environment before the screen opens, so the boxes are seen taking the class's
    // values and not their own defaults.
    banco.ambiente.impostazioni.voce = voce;
    banco.ambiente.impostazioni.incoraggia = incoraggia;
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    s->schede()->setCurrentIndex(3);
    auto *casellaVoce = Controllo<QCheckBox>(s, QStringLiteral("Voce"));
    auto *parola = Controllo<QCheckBox>(s, QStringLiteral("Incoraggia"));
    QCOMPARE(NomeAccessibile(parola), QStringLiteral("Una parola dopo ogni risposta"));
    QCOMPARE(casellaVoce->isChecked(), voce);
    QCOMPARE(parola->isChecked(), incoraggia);
    QCOMPARE(parola->isEnabled(), voce);
    // On the same row as "voce", after it.
    QCOMPARE(parola->parentWidget(), casellaVoce->parentWidget());
    // The two positions can be compared because the boxes have the same parent. Two pixels of
    // difference are allowed for boxes of slightly different height.
    QVERIFY(qAbs(parola->geometry().center().y() - casellaVoce->geometry().center().y()) <= 2);
    QVERIFY(parola->geometry().left() > casellaVoce->geometry().right());

    QTest::mouseClick(casellaVoce, Qt::LeftButton, {}, QPoint(4, casellaVoce->height() / 2));
    QCOMPARE(casellaVoce->isChecked(), !voce);
    // Just the enabled state follows the voice; the lines below check that the value of the word
    // is the same in memory and in the file, for both directions of the switch.
    QCOMPARE(parola->isEnabled(), !voce);
    QCOMPARE(banco.ambiente.impostazioni.voce, !voce);
    QCOMPARE(banco.ambiente.impostazioni.incoraggia, incoraggia);
    // No screen names are passed, since the hidden screens are not looked at here.
    const ImpostazioniClasse lette = LeggiImpostazioniClasse({});
    QCOMPARE(lette.voce, !voce);
    QCOMPARE(lette.incoraggia, incoraggia);
    // The word has its own line in the file although the voice was the box clicked. The line break
    // in the search makes the value end there.
    QVERIFY2(LeggiFile(FileImpostazioniUtente())
                 .contains(incoraggia ? "incoraggia=true\n" : "incoraggia=false\n"),
             LeggiFile(FileImpostazioniUtente()).constData());
    QVERIFY(Testo(s, QStringLiteral("ErroreImpostazioni")).isEmpty());
}

// Three lists to choose from, a check box and a radio button. Prosegui is the option not chosen at
// first, so Enter can change it; on one already chosen the state would stay as it was.
void TestInsegnante::invioAgisce_data()
{
    QTest::addColumn<int>("scheda");
    QTest::addColumn<QString>("controllo");
    QTest::newRow("periodo") << 0 << "Periodo";
    QTest::newRow("bambino") << 1 << "SceltaBambino";
    QTest::newRow("figura") << 2 << "FiguraNuova";
    QTest::newRow("casella") << 3 << "Suoni";
    QTest::newRow("opzione") << 3 << "Prosegui";
}

// Enter on a list to choose from opens it, on a check box or option changes it.
void TestInsegnante::invioAgisce()
{
    QFETCH(int, scheda);
    QFETCH(QString, controllo);
    Banco banco;
    ClassePiccola(banco);
    FormInsegnante *s = Entra(banco);
    QVERIFY(s);
    // The keyboard focus below can be had only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    s->schede()->setCurrentIndex(scheda);
    auto *w = Controllo<QWidget>(s, controllo);
    w->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(w->hasFocus());
    if (auto *scelta = qobject_cast<QComboBox *>(w)) {
        QTest::keyClick(w, Qt::Key_Return);
        QTRY_VERIFY(scelta->view()->isVisible());
        // Closed before the test ends, as an open popup takes the keyboard and the mouse for
        // itself.
        scelta->hidePopup();
    } else {
        // Check boxes and radio buttons are both QAbstractButton, so one branch serves the two.
        auto *bottone = qobject_cast<QAbstractButton *>(w);
        QVERIFY(bottone);
        const bool prima = bottone->isChecked();
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(bottone->isChecked(), !prima);
    }
    // Enter acted on the control alone and did not leave the screen.
    QCOMPARE(banco.corrente(), s);
}

void TestInsegnante::ogniControlloHaNomeEFuoco_data()
{
    QTest::addColumn<int>("scheda");
    QTest::addColumn<QSize>("schermo");
    for (const QSize &schermo : {QSize(800, 600), QSize(1920, 1080)}) {
        // -1 stands for the gate and 0 to 3 for the tabs, so with two screen sizes there are ten
        // rows.
        for (int scheda = -1; scheda < 4; ++scheda)
            QTest::addRow("%s %dx%d",
                          scheda < 0 ? "cancello" : QByteArray::number(scheda).constData(),
                          schermo.width(), schermo.height())
                << scheda << schermo;
    }
}

// On the gate and on each tab, every control that takes the keyboard has an Italian name for a
// screen reader and is reached by Tab.
void TestInsegnante::ogniControlloHaNomeEFuoco()
{
    QFETCH(int, scheda);
    QFETCH(QSize, schermo);
    Banco banco;
    ClassePiccola(banco);
    // For the gate no PIN is kept, so the number is drawn too and the first entry is what gets
    // checked.
    FormInsegnante *s = scheda < 0 ? Apri(banco, {Colore, MetaNumero}) : Entra(banco);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s->window()));
    s->resize(schermo);
    // Lets the layout settle at the new size before asking which widgets are visible.
    QCoreApplication::processEvents();
    if (scheda >= 0)
        s->schede()->setCurrentIndex(scheda);
    // With a child chosen, the controls that need a choice are enabled and so are checked with the
    // others.
    if (scheda == 2)
        Controllo<QListWidget>(s, QStringLiteral("ListaBambini"))->setCurrentRow(0);

    QList<QWidget *> daRaggiungere;
    for (QWidget *w : s->findChildren<QWidget *>()) {
        // The bit test also catches StrongFocus and WheelFocus, which include TabFocus. Separate
        // windows, such as the popups of the lists, are left out because Tab does not go into
        // them.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->isWindow()) {
            daRaggiungere << w;
            QVERIFY2(!NomeAccessibile(w).trimmed().isEmpty(),
                     qPrintable(w->objectName() + QLatin1Char(' ') + w->metaObject()->className()));
        }
    }
    // Without a minimum, a screen that showed nothing would pass the two loops below with nothing
    // to check.
    QVERIFY(daRaggiungere.size() >= 3);
    QList<QWidget *> raggiunti;
    // Three presses for each control go past a full round even when Tab also stops on widgets that
    // are not in the list. The focus may start anywhere, so the order is not checked.
    for (int i = 0; i < 3 * daRaggiungere.size(); ++i) {
        QTest::keyClick(s->window()->windowHandle(), Qt::Key_Tab);
        if (QWidget *fuoco = QApplication::focusWidget())
            raggiunti << fuoco;
    }
    for (QWidget *w : daRaggiungere) {
        // A tab widget hands its focus to its tab bar.
        while (w->focusProxy())
            w = w->focusProxy();
        // Of options that exclude each other, Tab reaches the chosen one and the arrows the rest.
        if (auto *opzione = qobject_cast<QRadioButton *>(w); opzione && opzione->autoExclusive()) {
            // Buttons that are auto-exclusive form a group with their siblings, so the parent's
            // other radio buttons are the ones to look among. If none of them was reached either,
            // the check below still fails.
            const auto altre = opzione->parentWidget()->findChildren<QRadioButton *>();
            if (std::any_of(altre.begin(), altre.end(),
                            [&raggiunti](QRadioButton *r) { return raggiunti.contains(r); }))
                continue;
        }
        QVERIFY2(raggiunti.contains(w),
                 qPrintable(w->objectName() + QLatin1Char(' ') + w->metaObject()->className()));
    }
    // Still on this screen and this tab: Tab never leaves them.
    QCOMPARE(banco.corrente(), s);
    if (scheda >= 0)
        QCOMPARE(s->schede()->currentIndex(), scheda);
}

// Makes the application object and runs the slots. The moc output is included after it because the
// Q_OBJECT class is declared in a .cpp, with no header for it to be built from.
QTEST_MAIN(TestInsegnante)
#include "tst_insegnante.moc"
