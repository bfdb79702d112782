// What the screens say aloud, heard by the recorder of the bench: each exercise's task when its
// question appears (never the number to read or count), a word after each answer once its sound
// is over, the start screen, "Chi sei?" and the children's names, the menu and its buttons, the
// two questions of the boxes. The loudspeaker button and F5 say it again; a screen change stops
// the voice; the class can silence it. A walk through every screen and every draw hears only
// sentences of the catalogue, and all of them.
#include "Banco.h"
#include "Controlli.h"
#include "FiguraBambino.h"
#include "Frasi.h"
#include "Ingressi.h"
#include "NumeriInLettere.h"
#include "SchermataEsercizio.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QtEndian>
#include <map>

class TestVoceSchermate : public QObject {
    Q_OBJECT

private slots:
    void compito_data();
    void compito();
    void parolaDopoLaRisposta_data();
    void parolaDopoLaRisposta();
    void paroleVarieSenzaEstrazioni();
    void proseguiDiceIlCompito();
    void silenzio();
    void ripeti_data();
    void ripeti();
    void ripetiConLaTastiera();
    void doppioClic();
    void f5Tenuto();
    void cambioDiSchermataTace_data();
    void cambioDiSchermataTace();
    void domandeDeiBox();
    void avvioEChiSei();
    void nomeDelBottoneDelMenu_data();
    void nomeDelBottoneDelMenu();
    void postoDelBottone_data();
    void postoDelBottone();
    void durataSuono_data();
    void durataSuono();
    void passeggiata();
};

namespace {

// The draw that gives `i` out of `k`.
double R(int i, int k)
{
    return (i + 0.5) / k;
}

QString Descrizione(QObject *oggetto)
{
    QAccessibleInterface *accesso = QAccessible::queryAccessibleInterface(oggetto);
    return accesso ? accesso->text(QAccessible::Description) : QString();
}

Frase UltimaDetta(const Banco &banco)
{
    return banco.voce.dette.isEmpty() ? Frase{} : banco.voce.dette.constLast().frase;
}

// A WAV file of 16-bit mono PCM at 8000 Hz, `ms` milliseconds long, with a chunk before its
// samples that a reader must step over.
QByteArray Wav(int ms)
{
    const quint32 dati = quint32(ms) * 8 * 2;
    QByteArray file;
    const auto u32 = [&file](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        file.append(b, 4);
    };
    const auto u16 = [&file](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        file.append(b, 2);
    };
    file.append("RIFF");
    u32(4 + 8 + 16 + 8 + 3 + 1 + 8 + dati);
    file.append("WAVE");
    file.append("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    // An odd-sized chunk, padded to an even length.
    file.append("LIST");
    u32(3);
    file.append("abc", 3);
    file.append('\0');
    file.append("data");
    u32(dati);
    file.append(QByteArray(int(dati), '\0'));
    return file;
}

// A program folder whose sounds last 300 (si1) to 600 ms (si4), and 700 ms (no).
struct CartellaSuoni {
    CartellaSuoni()
    {
        QDir(cartella.path()).mkdir(QStringLiteral("suoni"));
        for (int k = 1; k <= 4; ++k)
            scrivi(QStringLiteral("si%1.wav").arg(k), 200 + 100 * k);
        scrivi(QStringLiteral("no.wav"), 700);
    }
    void scrivi(const QString &nome, int ms)
    {
        QFile file(cartella.filePath(QStringLiteral("suoni/") + nome));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Wav(ms));
    }
    QTemporaryDir cartella;
};

// Empties the answer box, then types the answer and Enter.
void RispondiDaCapo(QObject *s, const QString &testo)
{
    if (auto *text1 = Controllo<QLineEdit>(s, QStringLiteral("Text1")))
        text1->clear();
    Rispondi(s, testo);
}

void Tasto(Schermata *s, Qt::Key tasto)
{
    QTest::keyClick(s->window()->windowHandle(), tasto);
}

// The pointer comes over a control and stays.
void Entra(QWidget *controllo)
{
    const QPointF centro = QRectF(controllo->rect()).center();
    QEnterEvent entra(centro, centro, controllo->mapToGlobal(centro));
    QCoreApplication::sendEvent(controllo, &entra);
}

void Esce(QWidget *controllo)
{
    QEvent esce(QEvent::Leave);
    QCoreApplication::sendEvent(controllo, &esce);
}

// A table of every exercise screen, by name.
void OgniEsercizio()
{
    QTest::addColumn<QString>("schermata");
    for (const VoceMenu &voce : VociMenu)
        QTest::newRow(voce.schermata) << voce.schermata;
}

} // namespace

void TestVoceSchermate::compito_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QList<double>>("estratti");
    // A menu item chosen after the screen opened, with its draws.
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QList<double>>("estrattiTipo");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("testo");
    // What a screen reader reads; the voice's sentence when empty.
    QTest::addColumn<QString>("descrizione");
    // On the screens that ask to read or count a number: the answer, which is never said.
    QTest::addColumn<int>("taciuto");
    const QList<double> nessuno;
    QTest::newRow("Form4") << "Form4" << QList<double>{0.0, R(7, 10)} << "" << nessuno << "abaco-7"
                           << "Metti sull'abaco sette palline"
                           << "" << -1;
    QTest::newRow("Form4, one") << "Form4" << QList<double>{0.0, R(1, 10)} << "" << nessuno
                                << "abaco-1"
                                << "Metti sull'abaco una pallina"
                                << "" << -1;
    QTest::newRow("Form5") << "Form5" << QList<double>{0.0, R(2, 9)} << "" << nessuno
                           << "conta-lettere"
                           << "Conta le palline sull'abaco e scrivi il numero in lettere"
                           << "Sull'abaco ci sono 3 palline: scrivi il numero in lettere" << 3;
    QTest::newRow("Form6") << "Form6" << QList<double>{0.0, R(7, 9)} << "" << nessuno
                           << "conta-cifre"
                           << "Conta le palline sull'abaco e scrivi il numero in cifre"
                           << "Sull'abaco ci sono 8 palline: scrivi il numero in cifre" << 8;
    QTest::newRow("Form7") << "Form7" << QList<double>{0.0, R(5, 9)} << "" << nessuno
                           << "scrivi-cifre"
                           << "Scrivi in cifre il numero che leggi"
                           << "Scrivi in cifre il numero sei" << 6;
    QTest::newRow("Form8") << "Form8" << QList<double>{0.0, R(0, 10)} << "" << nessuno
                           << "scrivi-lettere"
                           << "Scrivi in lettere il numero che vedi"
                           << "Scrivi in lettere il numero 0" << 0;
    QTest::newRow("Form12") << "Form12" << QList<double>{R(2, 7)} << "" << nessuno
                            << "torre-tra-3-5"
                            << "Costruisci la torre che sta tra la torre di tre mattoncini e la "
                               "torre di cinque mattoncini"
                            << "" << -1;
    QTest::newRow("Form13") << "Form13" << QList<double>{R(0, 7)} << "" << nessuno << "torre-dopo-1"
                            << "Costruisci la torre che viene dopo la torre di un mattoncino"
                            << "" << -1;
    QTest::newRow("Form14") << "Form14" << QList<double>{R(6, 7)} << "" << nessuno
                            << "torre-prima-9"
                            << "Costruisci la torre che viene prima della torre di nove "
                               "mattoncini"
                            << "" << -1;
    QTest::newRow("Form15") << "Form15" << QList<double>{R(5, 10), R(3, 10), 0.0} << "" << nessuno
                            << "confronto-5-3"
                            << "Quale segno va tra cinque e tre?"
                            << "" << -1;
    QTest::newRow("Form17") << "Form17" << QList<double>{0.0, R(4, 8)} << "" << nessuno << "tra-4-6"
                            << "Scrivi il numero che sta tra quattro e sei"
                            << "" << -1;
    QTest::newRow("Form18") << "Form18" << QList<double>{R(4, 9), 0.0} << "" << nessuno << "dopo-4"
                            << "Scrivi il numero che viene dopo quattro"
                            << "" << -1;
    QTest::newRow("Form19") << "Form19" << QList<double>{R(5, 8), 0.0} << "" << nessuno << "prima-7"
                            << "Scrivi il numero che viene prima di sette"
                            << "" << -1;
    // 3 + 4 = ___: the sum 7, the hidden addend 4, the one shown 3.
    QTest::newRow("Form26, a + b = ___")
        << "Form26" << QList<double>{0.0, R(3, 6), R(4, 7)} << "" << nessuno << "somma-3-4"
        << QString::fromUtf8("Quanto fa tre più quattro?") << "" << -1;
    QTest::newRow("Form26, a + ___ = c")
        << "Form26" << QList<double>{0.0, 0.0, 0.0} << "mnuaddendo"
        << QList<double>{0.0, R(3, 6), R(4, 7), R(0, 2)} << "piu-quanto-3-7"
        << QString::fromUtf8("Tre più quanto fa sette?") << "" << -1;
    QTest::newRow("Form26, ___ + b = c")
        << "Form26" << QList<double>{0.0, 0.0, 0.0} << "mnuaddendo"
        << QList<double>{0.0, R(3, 6), R(3, 7), R(1, 2)} << "quanto-piu-4-7"
        << QString::fromUtf8("Quanto più quattro fa sette?") << "" << -1;
    QTest::newRow("Form26, mixed, the sum")
        << "Form26" << QList<double>{0.0, 0.0, 0.0} << "mnuMisti"
        << QList<double>{0.0, R(0, 6), R(0, 4), R(0, 3)} << "somma-4-0"
        << QString::fromUtf8("Quanto fa quattro più zero?") << "" << -1;
    // 7 - 3 = ___.
    QTest::newRow("Form27, a - b = ___")
        << "Form27" << QList<double>{0.0, R(6, 9), R(2, 7)} << "" << nessuno << "differenza-7-3"
        << "Quanto fa sette meno tre?"
        << "" << -1;
    QTest::newRow("Form27, a - ___ = c")
        << "Form27" << QList<double>{0.0, 0.0, 0.0} << "mnuaddendo"
        << QList<double>{0.0, R(6, 9), R(2, 7), R(0, 3)} << "meno-quanto-7-4"
        << "Sette meno quanto fa quattro?"
        << "" << -1;
    QTest::newRow("Form27, a - c = ___")
        << "Form27" << QList<double>{0.0, 0.0, 0.0} << "mnuaddendo"
        << QList<double>{0.0, R(6, 9), R(2, 7), R(1, 3)} << "differenza-7-4"
        << "Quanto fa sette meno quattro?"
        << "" << -1;
    QTest::newRow("Form27, ___ - b = c")
        << "Form27" << QList<double>{0.0, 0.0, 0.0} << "mnuaddendo"
        << QList<double>{0.0, R(6, 9), R(2, 7), R(2, 3)} << "quanto-meno-4-3"
        << "Quanto meno quattro fa tre?"
        << "" << -1;
}

// The task is said as the question appears, once, and a screen reader reads the same sentence;
// on the screens where the child reads or counts the number, the voice never says it (neither
// its word nor its digit) while the reader does.
void TestVoceSchermate::compito()
{
    QFETCH(QString, schermata);
    QFETCH(QList<double>, estratti);
    QFETCH(QString, tipo);
    QFETCH(QList<double>, estrattiTipo);
    QFETCH(QString, chiave);
    QFETCH(QString, testo);
    QFETCH(QString, descrizione);
    QFETCH(int, taciuto);

    Banco banco;
    for (double r : estratti)
        banco.casuale.aggiungi({r});
    Schermata *s = banco.apri(schermata);
    QVERIFY(s);
    if (!tipo.isEmpty()) {
        for (double r : estrattiTipo)
            banco.casuale.aggiungi({r});
        banco.voce.dimentica();
        Scegli(s, tipo);
    }
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(banco.voce.chiavi(), QStringList{chiave});
    const VoceRegistratrice::Detta &detta = banco.voce.dette.constFirst();
    QCOMPARE(detta.frase.testo, testo);
    QCOMPARE(detta.ritardoMs, 0);
    QCOMPARE(Descrizione(s->area()), descrizione.isEmpty() ? testo : descrizione);
    if (taciuto >= 0) {
        const QStringList parole = testo.toLower().split(
            QRegularExpression(QStringLiteral("[^a-zàèéìòù0-9]+")), Qt::SkipEmptyParts);
        QVERIFY2(!parole.contains(LettereDi(taciuto).toLower()), qPrintable(testo));
        QVERIFY2(!testo.contains(QString::number(taciuto)), qPrintable(testo));
        QVERIFY(descrizione.contains(QString::number(taciuto)) ||
                descrizione.contains(LettereDi(taciuto).toLower()));
    }
}

void TestVoceSchermate::parolaDopoLaRisposta_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QList<double>>("estratti");
    QTest::addColumn<bool>("giusta");
    QTest::addColumn<bool>("suoni");
    QTest::addColumn<bool>("incoraggia");
    // The success sound a right answer draws: si1 (300 ms) to si4 (600 ms); "no" is 700 ms.
    QTest::addColumn<int>("suono");
    QTest::addColumn<QString>("parola");
    QTest::addColumn<int>("ritardo");
    // Form17 asks for 5 (between 4 and 6).
    const QList<double> forma17{0.0, R(4, 8)};
    QTest::newRow("right, after its sound")
        << "Form17" << forma17 << true << true << true << 3 << "lode-1" << 500;
    QTest::newRow("right, after another sound")
        << "Form17" << forma17 << true << true << true << 1 << "lode-1" << 300;
    QTest::newRow("wrong, after its sound")
        << "Form17" << forma17 << false << true << true << 0 << "riprova-1" << 700;
    QTest::newRow("right, no sounds: at once")
        << "Form17" << forma17 << true << false << true << 3 << "lode-1" << 0;
    QTest::newRow("wrong, no sounds: at once")
        << "Form17" << forma17 << false << false << true << 0 << "riprova-1" << 0;
    QTest::newRow("right, not encouraged")
        << "Form17" << forma17 << true << true << false << 3 << "" << 0;
    QTest::newRow("wrong, not encouraged")
        << "Form17" << forma17 << false << true << false << 0 << "" << 0;
    // The screens that judge otherwise: a sign chosen (5 ? 3 is ">"), beads confirmed (0 asked),
    // the abacus read in words (3 beads).
    const QList<double> forma15{R(5, 10), R(3, 10), 0.0};
    QTest::newRow("Form15, right")
        << "Form15" << forma15 << true << true << true << 2 << "lode-1" << 400;
    QTest::newRow("Form15, wrong")
        << "Form15" << forma15 << false << true << true << 0 << "riprova-1" << 700;
    QTest::newRow("Form4, right") << "Form4" << QList<double>{0.0, R(0, 10)} << true << true << true
                                  << 4 << "lode-1" << 600;
    QTest::newRow("Form4, wrong") << "Form4" << QList<double>{0.0, R(0, 10)} << false << true
                                  << true << 0 << "riprova-1" << 700;
    QTest::newRow("Form5, right") << "Form5" << QList<double>{0.0, R(2, 9)} << true << true << true
                                  << 2 << "lode-1" << 400;
    QTest::newRow("Form5, wrong") << "Form5" << QList<double>{0.0, R(2, 9)} << false << true << true
                                  << 0 << "riprova-1" << 700;
}

// After an answer, in wait mode: its word once its sound is over, or nothing when the class
// does not want it; the sounds' lengths are read from the files played.
void TestVoceSchermate::parolaDopoLaRisposta()
{
    QFETCH(QString, schermata);
    QFETCH(QList<double>, estratti);
    QFETCH(bool, giusta);
    QFETCH(bool, suoni);
    QFETCH(bool, incoraggia);
    QFETCH(int, suono);
    QFETCH(QString, parola);
    QFETCH(int, ritardo);

    CartellaSuoni suoniVeri;
    Banco banco(suoniVeri.cartella.path());
    banco.ambiente.impostazioni.suoni = suoni;
    banco.ambiente.impostazioni.incoraggia = incoraggia;
    for (double r : estratti)
        banco.casuale.aggiungi({r});
    Schermata *s = banco.apri(schermata);
    QVERIFY(s);
    const Frase compito = UltimaDetta(banco);
    banco.voce.dimentica();
    if (giusta)
        banco.casuale.aggiungi({R(suono - 1, 4)});
    if (schermata == QLatin1String("Form15")) {
        Controllo<QPushButton>(s, giusta ? "Comando(0)" : "Comando(2)")->click();
    } else if (schermata == QLatin1String("Form4")) {
        if (!giusta)
            QTest::keyClick(s->window()->windowHandle(), Qt::Key_Plus);
        Controllo<QPushButton>(s, "BottoneConferma")->click();
    } else if (schermata == QLatin1String("Form5")) {
        Rispondi(s, giusta ? QStringLiteral("TRE") : QStringLiteral("NOVE"));
    } else {
        Rispondi(s, giusta ? QStringLiteral("5") : QStringLiteral("9"));
    }
    QCOMPARE(giusta ? banco.stato().ContaEsatti : banco.stato().ContaErrati, qint16(1));
    QVERIFY(banco.casuale.valori.empty());
    QCOMPARE(banco.suonatore.suonati.size(), suoni ? 1 : 0);
    if (parola.isEmpty()) {
        QVERIFY2(banco.voce.dette.isEmpty(), qPrintable(banco.voce.chiavi().join(' ')));
    } else {
        QCOMPARE(banco.voce.chiavi(), QStringList{parola});
        QCOMPARE(banco.voce.dette.constFirst().ritardoMs, ritardo);
    }
    // The task is still the one to say again.
    banco.voce.dimentica();
    Controllo<QPushButton>(s, "BottoneVoce")->click();
    QCOMPARE(banco.voce.chiavi(), QStringList{compito.chiave});
}

// The words after the answers vary by turns, without taking a draw from the screen: the draws
// scripted for the answers and the questions are exactly used up.
void TestVoceSchermate::paroleVarieSenzaEstrazioni()
{
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, R(4, 8)});
    QVERIFY(s);
    QStringList lodi;
    QStringList riprove;
    for (int volta = 0; volta < 5; ++volta) {
        banco.voce.dimentica();
        Rispondi(s, QStringLiteral("0"));
        riprove << banco.voce.chiavi();
        banco.voce.dimentica();
        // The right answer's sound, then "avanti" and its question: 5 again.
        banco.casuale.aggiungi({R(volta % 4, 4)});
        RispondiDaCapo(s, QStringLiteral("5"));
        lodi << banco.voce.chiavi();
        banco.casuale.aggiungi({0.0, R(4, 8)});
        Controllo<QPushButton>(s, "BottoneAvanti")->click();
        QVERIFY(banco.casuale.valori.empty());
    }
    QCOMPARE(lodi, (QStringList{"lode-1", "lode-2", "lode-3", "lode-4", "lode-1"}));
    QCOMPARE(riprove,
             (QStringList{"riprova-1", "riprova-2", "riprova-1", "riprova-2", "riprova-1"}));
}

// In "prosegui" mode a right answer goes on to a new question at once: its task is said, at
// once, in place of the word.
void TestVoceSchermate::proseguiDiceIlCompito()
{
    CartellaSuoni suoniVeri;
    Banco banco(suoniVeri.cartella.path());
    banco.stato().AttendiBottone = false;
    Schermata *s = banco.apri("Form17", {0.0, R(4, 8)});
    QVERIFY(s);
    banco.voce.dimentica();
    banco.casuale.aggiungi({R(1, 4), 0.0, R(0, 8)});
    Rispondi(s, QStringLiteral("5"));
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.voce.chiavi(), QStringList{"tra-0-2"});
    QCOMPARE(banco.voce.dette.constFirst().ritardoMs, 0);
    // A wrong answer still has its word.
    banco.voce.dimentica();
    Rispondi(s, QStringLiteral("7"));
    QCOMPARE(banco.voce.chiavi(), QStringList{"riprova-1"});
    QCOMPARE(banco.voce.dette.constFirst().ritardoMs, 700);
}

// The class turned the voice off: nothing is said at all: not the tasks, not the words after the
// answers, not the menu, not the button nor F5. The screens work as before.
void TestVoceSchermate::silenzio()
{
    Banco banco;
    banco.ambiente.impostazioni.voce = false;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QVERIFY(menu);
    Controllo<QPushButton>(menu, "BottoneVoce")->click();
    Tasto(menu, Qt::Key_F5);
    Schermata *s = banco.apri("Form17", {0.0, R(4, 8)});
    QVERIFY(s);
    Rispondi(s, QStringLiteral("9"));
    banco.casuale.aggiungi({0.0});
    RispondiDaCapo(s, QStringLiteral("5"));
    Controllo<QPushButton>(s, "BottoneVoce")->click();
    Tasto(s, Qt::Key_F5);
    QCOMPARE(banco.stato().ContaEsatti, qint16(1));
    QCOMPARE(banco.stato().ContaErrati, qint16(1));
    QCOMPARE(Descrizione(s->area()), QStringLiteral("Scrivi il numero che sta tra quattro e sei"));
    QVERIFY2(banco.voce.dette.isEmpty(), qPrintable(banco.voce.chiavi().join(' ')));
}

void TestVoceSchermate::ripeti_data()
{
    OgniEsercizio();
    QTest::newRow("FormMenu") << "FormMenu";
}

// The loudspeaker button says the task again, clicked or touched: it leaves the keyboard where
// it was (the child goes on typing), counts nothing and plays nothing. F5 does the same wherever
// the focus is, a text box too, and leaves the box's text alone.
void TestVoceSchermate::ripeti()
{
    QFETCH(QString, schermata);
    Banco banco;
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    const Frase compito = UltimaDetta(banco);
    QVERIFY(!compito.chiave.isEmpty());
    const int estratti = banco.casuale.estratti;
    QWidget *fuoco = QApplication::focusWidget();
    QVERIFY(fuoco);
    auto *text1 = s->findChild<QLineEdit *>(QStringLiteral("Text1"));
    if (text1) {
        QCOMPARE(fuoco, text1);
        QTest::keyClicks(text1, QStringLiteral("7"));
    }
    auto *voce = Controllo<QPushButton>(s, "BottoneVoce");
    QVERIFY(voce);
    QCOMPARE(voce->accessibleName(), QStringLiteral("ripeti"));
    QVERIFY(voce->accessibleDescription().contains(QStringLiteral("F5")));

    banco.voce.dimentica();
    QTest::mouseClick(voce, Qt::LeftButton);
    QCOMPARE(banco.voce.chiavi(), QStringList{compito.chiave});
    QCOMPARE(QApplication::focusWidget(), fuoco);
    // Through the window system, as a finger's tap arrives.
    QWindow *finestra = s->window()->windowHandle();
    const QPoint centro = voce->mapTo(s, voce->rect().center());
    QTest::mousePress(finestra, Qt::LeftButton, Qt::NoModifier, centro);
    QTest::mouseRelease(finestra, Qt::LeftButton, Qt::NoModifier, centro);
    QCOMPARE(banco.voce.chiavi(), (QStringList{compito.chiave, compito.chiave}));
    QCOMPARE(QApplication::focusWidget(), fuoco);
    Tasto(s, Qt::Key_F5);
    QCOMPARE(banco.voce.chiavi(), (QStringList{compito.chiave, compito.chiave, compito.chiave}));
    QCOMPARE(QApplication::focusWidget(), fuoco);
    if (text1) {
        QCOMPARE(text1->text(), QStringLiteral("7"));
        // The box goes on taking what is typed.
        QTest::keyClicks(text1, QStringLiteral("1"));
        QCOMPARE(text1->text(), QStringLiteral("71"));
    }
    QCOMPARE(banco.stato().ContaEsatti, qint16(0));
    QCOMPARE(banco.stato().ContaErrati, qint16(0));
    QVERIFY(banco.suonatore.suonati.isEmpty());
    QCOMPARE(banco.casuale.estratti, estratti);
    QCOMPARE(banco.corrente(), s);
    for (const auto &detta : banco.voce.dette)
        QCOMPARE(detta.ritardoMs, 0);
}

// The button is reached by Tab; Enter and Space on it say the task again.
void TestVoceSchermate::ripetiConLaTastiera()
{
    for (const QString &schermata : {QStringLiteral("Form17"), QStringLiteral("Form4"),
                                     QStringLiteral("Form15"), QStringLiteral("FormMenu")}) {
        Banco banco;
        Schermata *s = ApriQualsiasi(banco, schermata);
        QVERIFY(s);
        QVERIFY(QTest::qWaitForWindowExposed(s));
        const Frase compito = UltimaDetta(banco);
        auto *voce = Controllo<QPushButton>(s, "BottoneVoce");
        QVERIFY(voce);
        for (int tab = 0; tab < 40 && !voce->hasFocus(); ++tab)
            Tasto(s, Qt::Key_Tab);
        QVERIFY2(voce->hasFocus(), qPrintable(schermata));
        banco.voce.dimentica();
        QTest::keyClick(voce, Qt::Key_Return);
        QTest::keyClick(voce, Qt::Key_Space);
        QCOMPARE(banco.voce.chiavi(), (QStringList{compito.chiave, compito.chiave}));
        QCOMPARE(banco.corrente(), s);
    }
}

// With the program's filter of what hands send: a double click on the loudspeaker says the task
// twice (it changes nothing under the pointer), and after it a double click on a wrong sign is
// two tries, each with its own word after the sound.
void TestVoceSchermate::doppioClic()
{
    FiltroIngressi filtro;
    qApp->installEventFilter(&filtro);
    Banco banco;
    Schermata *s = banco.apri("Form15", {R(5, 10), R(3, 10), 0.0});
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    // Past the moment the screen appeared, which keeps out a double click that opened it.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QWindow *finestra = s->window()->windowHandle();
    const auto doppio = [&](const char *nome) {
        QWidget *controllo = Controllo(s, QString::fromLatin1(nome));
        if (controllo)
            QTest::mouseDClick(finestra, Qt::LeftButton, Qt::NoModifier,
                               controllo->mapTo(s, controllo->rect().center()));
    };
    banco.voce.dimentica();
    doppio("BottoneVoce");
    QCOMPARE(banco.voce.chiavi(), (QStringList{"confronto-5-3", "confronto-5-3"}));
    banco.voce.dimentica();
    doppio("Comando(2)");
    QCOMPARE(banco.stato().ContaErrati, qint16(2));
    QCOMPARE(banco.voce.chiavi(), (QStringList{"riprova-1", "riprova-2"}));
}

void TestVoceSchermate::cambioDiSchermataTace_data()
{
    OgniEsercizio();
}

// Going from the menu to an exercise and back: the voice stops at each change, before the new
// screen says its own sentence; "Esci" asks aloud first.
void TestVoceSchermate::cambioDiSchermataTace()
{
    QFETCH(QString, schermata);
    Banco banco;
    Schermata *s = ApriDalMenu(banco, schermata, {0.3, 0.6, 0.2, 0.7});
    QVERIFY(s);
    QStringList storia = banco.voce.storia;
    // FormAvvio, the menu, the exercise: each after a stop.
    QCOMPARE(storia.size(), 6);
    QCOMPARE(storia.mid(0, 5), (QStringList{"taci", "avvio", "taci", "menu", "taci"}));
    QCOMPARE(storia[5], UltimaDetta(banco).chiave);
    banco.voce.dimentica();
    banco.dialoghi.risposte = {true};
    banco.casuale.aggiungi({0.0});
    Scegli(s, "mnuEsci");
    QCOMPARE(banco.corrente()->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.voce.storia, (QStringList{"torna-menu", "taci", "menu"}));
}

// The two questions of the boxes, said as the box opens; No leaves everything as it was.
void TestVoceSchermate::domandeDeiBox()
{
    Banco banco;
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QVERIFY(menu);
    banco.voce.dimentica();
    banco.dialoghi.risposte = {false};
    Controllo<QPushButton>(menu, "Command1")->click();
    QCOMPARE(banco.dialoghi.visti.size(), std::size_t(1));
    QCOMPARE(banco.voce.chiavi(), QStringList{"esci-programma"});
    QCOMPARE(UltimaDetta(banco).testo, banco.dialoghi.visti.back().testo);
    QCOMPARE(banco.uscite, 0);

    Schermata *s = banco.apri("Form27", {0.0, 0.5, 0.5});
    QVERIFY(s);
    banco.voce.dimentica();
    banco.dialoghi.risposte = {false};
    Scegli(s, "mnuEsci");
    QCOMPARE(banco.voce.chiavi(), QStringList{"torna-menu"});
    QCOMPARE(UltimaDetta(banco).testo, banco.dialoghi.visti.back().testo);
    QCOMPARE(banco.corrente(), s);
}

// The start screen says how to begin; "Chi sei?" asks, then says the name of the child whose
// button is touched or reached by the keyboard, never on its own as the screen opens. The
// names are made ready, and no name is ever a key.
void TestVoceSchermate::avvioEChiSei()
{
    Banco banco;
    for (const QString &nome : {QStringLiteral("Anna"), QStringLiteral("Bruno")})
        QVERIFY(banco.archivio.registro.aggiungiBambino(nome).isEmpty());
    Schermata *avvio = banco.apri("FormAvvio", {0.0});
    QVERIFY(avvio);
    QCOMPARE(banco.voce.chiavi(), QStringList{"avvio"});
    QCOMPARE(UltimaDetta(banco).testo, QStringLiteral("Ciao! Tocca Avvio per cominciare."));
    banco.voce.dimentica();
    banco.casuale.aggiungi({0.0});
    QTest::mouseClick(Controllo<QPushButton>(avvio, "Command1"), Qt::LeftButton);
    Schermata *s = banco.corrente();
    QCOMPARE(s->objectName(), QStringLiteral("FormBambini"));
    QVERIFY(QTest::qWaitForWindowExposed(s));
    QCOMPARE(banco.voce.storia, (QStringList{"taci", "chi-sei"}));
    QCOMPARE(banco.voce.preparate, (QList<Frase>{FraseNome("Anna"), FraseNome("Bruno")}));

    auto *anna = Controllo<PulsanteBambino>(s, "Bambino(0)");
    auto *bruno = Controllo<PulsanteBambino>(s, "Bambino(1)");
    QVERIFY(anna && bruno);
    QVERIFY(anna->hasFocus());
    banco.voce.dimentica();
    Tasto(s, Qt::Key_Right);
    QVERIFY(bruno->hasFocus());
    // Tab from the last child comes round to the first.
    Tasto(s, Qt::Key_Tab);
    QVERIFY(anna->hasFocus());
    QCOMPARE(banco.voce.dette.size(), 2);
    QCOMPARE(banco.voce.dette[0].frase, FraseNome("Bruno"));
    QCOMPARE(banco.voce.dette[1].frase, FraseNome("Anna"));
    // A press (a finger, a mouse) says the name at once; its release chooses the child, and the
    // menu, opening, greets them by name (made ready at the press), once.
    banco.voce.dimentica();
    banco.voce.preparate.clear();
    QTest::mousePress(bruno, Qt::LeftButton);
    QCOMPARE(banco.voce.chiavi(), QStringList{FraseNome("Bruno").chiave});
    QVERIFY(banco.voce.preparate.contains(FraseSaluto("Bruno")));
    banco.casuale.aggiungi({0.0});
    QTest::mouseRelease(bruno, Qt::LeftButton);
    Schermata *menu = banco.corrente();
    QCOMPARE(menu->objectName(), QStringLiteral("FormMenu"));
    QCOMPARE(banco.voce.storia.mid(1), (QStringList{"taci", FraseSaluto("Bruno").chiave}));
    QCOMPARE(UltimaDetta(banco).testo, QStringLiteral("Ciao, Bruno! Scegli un esercizio."));
    Tasto(menu, Qt::Key_F5);
    QCOMPARE(UltimaDetta(banco), FraseMenu());
    for (const QString &chiave : banco.voce.storia)
        QVERIFY(!chiave.contains(QStringLiteral("bruno"), Qt::CaseInsensitive));
}

void TestVoceSchermate::nomeDelBottoneDelMenu_data()
{
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<bool>("premuto");
    for (const VoceMenu &voce : VociMenu)
        QTest::newRow(voce.pulsante)
            << voce.pulsante
            << QStringLiteral("menu-") + QString::fromLatin1(voce.schermata).toLower() << false;
    QTest::newRow("Insegnante") << "Insegnante"
                                << "menu-insegnante" << false;
    QTest::newRow("Esci") << "Command1"
                          << "menu-esci" << false;
    QTest::newRow("Cambia bambino") << "CambiaBambino"
                                    << "menu-cambia-bambino" << false;
    QTest::newRow("wait for avanti") << "Option1(1)"
                                     << "menu-attende" << false;
    QTest::newRow("go on") << "Option1(0)"
                           << "menu-prosegue" << false;
    QTest::newRow("Form26, held") << "Command5"
                                  << "menu-form26" << true;
}

// The menu says its sentence as it opens; a button's name comes when the pointer rests on it, or
// a finger holds it, for a moment; not when the pointer leaves before.
void TestVoceSchermate::nomeDelBottoneDelMenu()
{
    QFETCH(QString, pulsante);
    QFETCH(QString, chiave);
    QFETCH(bool, premuto);
    Banco banco;
    ScegliBambino(banco, QStringLiteral("Anna"));
    Schermata *menu = banco.apri("FormMenu", {0.0});
    QVERIFY(menu);
    QCOMPARE(banco.voce.chiavi(), QStringList{"menu"});
    auto *attesa = Controllo<QTimer>(menu, "AttesaNome");
    QVERIFY(attesa);
    QVERIFY(attesa->interval() >= 300 && attesa->interval() <= 1000);
    auto *bottone = Controllo<QWidget>(menu, pulsante);
    QVERIFY(bottone);

    // Come and gone: no name.
    Entra(bottone);
    QVERIFY(attesa->isActive());
    Esce(bottone);
    QVERIFY(!attesa->isActive());
    QCOMPARE(banco.voce.chiavi(), QStringList{"menu"});

    banco.voce.dimentica();
    if (premuto) {
        // A finger arrives as a press, with no pointer resting before.
        QMouseEvent premi(QEvent::MouseButtonPress, QPointF(5, 5),
                          bottone->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(bottone, &premi);
    } else {
        Entra(bottone);
    }
    QTRY_COMPARE(banco.voce.chiavi(), QStringList{chiave});
    const Frase atteso = [&chiave] {
        for (const Frase &frase : TutteLeFrasi())
            if (frase.chiave == chiave)
                return frase;
        return Frase{};
    }();
    QCOMPARE(UltimaDetta(banco), atteso);
    QCOMPARE(banco.corrente(), menu);
}

void TestVoceSchermate::postoDelBottone_data()
{
    OgniEsercizio();
    QTest::newRow("FormMenu") << "FormMenu";
}

// The loudspeaker stands in the same place on every exercise screen and on the menu, large
// enough for a finger, on the screen, and over no other control (shown or shown later: the faces,
// "avanti", the solved sign), at 800 x 600 and on a wide screen.
void TestVoceSchermate::postoDelBottone()
{
    QFETCH(QString, schermata);
    Banco banco;
    // With a child playing, the menu shows who, and "Cambia bambino".
    ScegliBambino(banco, QStringLiteral("Anna"));
    Schermata *s = ApriQualsiasi(banco, schermata);
    QVERIFY(s);
    auto *voce = Controllo<QPushButton>(s, "BottoneVoce");
    QVERIFY(voce);
    QCOMPARE(voce->parentWidget(), s->area());
    for (const QSize &schermo : {QSize(800, 600), QSize(1920, 1080)}) {
        s->resize(schermo);
        QCOMPARE(s->size(), schermo);
        const double scala = Design::Scala(schermo);
        const QRect posto = voce->geometry();
        const QString dove = QStringLiteral("%1 at %2 x %3")
                                 .arg(schermata)
                                 .arg(schermo.width())
                                 .arg(schermo.height());
        if (s->menuWidget())
            QCOMPARE(posto, Design::InPixel(PostoBottoneVoce, scala, s->area()->width()));
        QVERIFY2(posto.width() >= 48 * scala && posto.height() >= 48 * scala, qPrintable(dove));
        QVERIFY2(s->area()->rect().contains(posto), qPrintable(dove + " off the screen"));
        QVERIFY(voce->isVisible());
        // The same pixels of the window as on an exercise screen, whose menu bar the menu has not.
        {
            Banco altro;
            Schermata *esercizio = ApriQualsiasi(altro, QStringLiteral("Form4"));
            QVERIFY(esercizio);
            esercizio->resize(schermo);
            auto *suaVoce = Controllo<QPushButton>(esercizio, "BottoneVoce");
            QVERIFY(suaVoce);
            QCOMPARE(QRect(voce->mapTo(s, QPoint(0, 0)), voce->size()),
                     QRect(suaVoce->mapTo(esercizio, QPoint(0, 0)), suaVoce->size()));
        }
        for (QWidget *altro : s->area()->findChildren<QWidget *>()) {
            if (altro == voce || voce->isAncestorOf(altro) || altro->geometry().isEmpty())
                continue;
            const QRect suo(altro->mapTo(s->area(), QPoint(0, 0)), altro->size());
            QVERIFY2(!suo.intersects(posto),
                     qPrintable(dove + QStringLiteral(": over ") + altro->objectName()));
        }
    }
}

void TestVoceSchermate::durataSuono_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("durata");
    QTest::newRow("mono 8000 Hz, a chunk to step over") << Wav(450) << 450;
    QByteArray corto = Wav(1000);
    corto.chop(8000);
    QTest::newRow("cut short: what it holds") << corto << 500;
    QByteArray stereo = Wav(1000);
    // The same bytes as two channels at 44100 Hz, 4 bytes a frame.
    qToLittleEndian<quint16>(2, stereo.data() + 22);
    qToLittleEndian<quint32>(44100, stereo.data() + 24);
    QTest::newRow("stereo 44100 Hz") << stereo << 16000 * 1000 / (44100 * 4);
    QByteArray compresso = Wav(1000);
    qToLittleEndian<quint16>(3, compresso.data() + 20);
    QTest::newRow("not PCM") << compresso << 0;
    QTest::newRow("not a WAV") << QByteArray("OggS and more bytes than a header") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestVoceSchermate::durataSuono()
{
    QFETCH(QByteArray, file);
    QFETCH(int, durata);
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("suono.wav"));
    QFile scritto(percorso);
    QVERIFY(scritto.open(QIODevice::WriteOnly));
    scritto.write(file);
    scritto.close();
    QCOMPARE(DurataSuono(percorso), durata);
    QCOMPARE(DurataSuono(cartella.filePath(QStringLiteral("manca.wav"))), 0);
}

// Every screen, every value of every draw, every answer's word, every named button and both
// boxes: each sentence heard is the catalogue's, under its key with its text, and every
// sentence of the catalogue is heard.
void TestVoceSchermate::passeggiata()
{
    Banco banco;
    std::map<QString, QString> sentite;
    const auto raccogli = [&] {
        for (const auto &detta : std::as_const(banco.voce.dette)) {
            const auto [dove, nuova] = sentite.emplace(detta.frase.chiave, detta.frase.testo);
            QVERIFY2(dove->second == detta.frase.testo,
                     qPrintable(detta.frase.chiave + QStringLiteral(" said two ways")));
            static_cast<void>(nuova);
        }
        banco.voce.dimentica();
    };
    // Opens a screen with exactly the draws it takes.
    QStringList storte;
    const auto apri = [&](const QString &nome, std::initializer_list<double> valori) {
        banco.casuale.aggiungi(valori);
        Schermata *s = banco.apri(nome);
        if (!s || !banco.casuale.valori.empty())
            storte << nome;
        banco.casuale.valori.clear();
        raccogli();
        return s;
    };

    // The shell: the start, "Chi sei?" with its children, the menu and every name on it.
    for (const QString &nome : {QStringLiteral("Anna"), QStringLiteral("Bruno")})
        QVERIFY(banco.archivio.registro.aggiungiBambino(nome).isEmpty());
    apri("FormAvvio", {0.0});
    Schermata *bambini = apri("FormBambini", {0.0});
    QVERIFY(QTest::qWaitForWindowExposed(bambini));
    Tasto(bambini, Qt::Key_Right);
    raccogli();
    ScegliBambino(banco, QStringLiteral("Carla"));
    Schermata *menu = apri("FormMenu", {0.0});
    QVERIFY(menu);
    auto *attesa = Controllo<QTimer>(menu, "AttesaNome");
    QVERIFY(attesa);
    // The wait is another test's: here only the names matter.
    attesa->setInterval(0);
    for (auto *bottone : menu->area()->findChildren<QAbstractButton *>()) {
        if (bottone->objectName() == QLatin1String("BottoneVoce"))
            continue;
        Entra(bottone);
        QTRY_VERIFY2(!banco.voce.dette.isEmpty(), qPrintable(bottone->objectName()));
        Esce(bottone);
        raccogli();
    }
    banco.dialoghi.risposte = {false};
    Controllo<QPushButton>(menu, "Command1")->click();
    raccogli();

    // Each screen opened for every value its draws can take.
    for (int i = 0; i < 9; ++i) {
        apri("Form7", {0.0, R(i, 9)});
        apri("Form5", {0.0, R(i, 9)});
        apri("Form6", {0.0, R(i, 9)});
        apri("Form18", {R(i, 9), 0.0});
    }
    for (int i = 0; i < 10; ++i) {
        apri("Form8", {0.0, R(i, 10)});
        apri("Form4", {0.0, R(i, 10)});
    }
    for (int i = 0; i < 7; ++i) {
        apri("Form12", {R(i, 7)});
        apri("Form13", {R(i, 7)});
        apri("Form14", {R(i, 7)});
    }
    for (int i = 0; i < 8; ++i) {
        apri("Form17", {0.0, R(i, 8)});
        apri("Form19", {R(i, 8), 0.0});
    }
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b)
            apri("Form15", {R(a, 10), R(b, 10), 0.0});
    }
    // The operations: each type from the menu of types, every sum or first number, every split
    // and every place of the blank.
    struct Tipo {
        const char *schermata;
        const char *voce;
        int numeri; // values of the first draw
        int primo;  // the first draw's lowest value, n; the second draw takes n values
        int forme;  // values of the third draw, 0 when there is none
    };
    for (const Tipo &tipo :
         {Tipo{"Form26", "mnusomma", 6, 4, 0}, Tipo{"Form26", "mnuaddendo", 6, 4, 2},
          Tipo{"Form26", "mnuMisti", 6, 4, 3}, Tipo{"Form27", "mnusomma", 9, 1, 0},
          Tipo{"Form27", "mnuaddendo", 9, 1, 3}}) {
        Schermata *s = apri(QString::fromLatin1(tipo.schermata), {0.0, 0.0, 0.0});
        QVERIFY(s);
        for (int i = 0; i < tipo.numeri; ++i) {
            const int n = i + tipo.primo;
            for (int j = 0; j < n; ++j) {
                for (int f = 0; f < std::max(1, tipo.forme); ++f) {
                    banco.casuale.aggiungi({0.0, R(i, tipo.numeri), R(j, n)});
                    if (tipo.forme > 0)
                        banco.casuale.aggiungi({R(f, tipo.forme)});
                    Scegli(s, QString::fromLatin1(tipo.voce));
                    QVERIFY(banco.casuale.valori.empty());
                }
            }
        }
        raccogli();
    }
    // Every word after the answers, and the question before leaving an exercise.
    Schermata *s = apri("Form17", {0.0, R(4, 8)});
    QVERIFY(s);
    for (int volta = 0; volta < 4; ++volta) {
        RispondiDaCapo(s, QStringLiteral("0"));
        banco.casuale.aggiungi({0.0});
        RispondiDaCapo(s, QStringLiteral("5"));
        banco.casuale.aggiungi({0.0, R(4, 8)});
        Controllo<QPushButton>(s, "BottoneAvanti")->click();
    }
    banco.dialoghi.risposte = {false};
    Scegli(s, "mnuEsci");
    raccogli();

    QVERIFY2(storte.isEmpty(),
             qPrintable(QStringLiteral("draws not as scripted: ") + storte.join(QLatin1Char(' '))));

    std::map<QString, QString> catalogo;
    for (const Frase &frase : TutteLeFrasi())
        QVERIFY2(catalogo.emplace(frase.chiave, frase.testo).second, qPrintable(frase.chiave));
    QStringList fuori;
    for (const auto &[chiave, testo] : sentite) {
        if (chiave.startsWith(QLatin1String("nome-")) ||
            chiave.startsWith(QLatin1String("saluto-"))) {
            bool diUnBambino = false;
            for (const QString nome : {"Anna", "Bruno", "Carla"}) {
                diUnBambino |=
                    (FraseNome(nome).chiave == chiave && FraseNome(nome).testo == testo) ||
                    (FraseSaluto(nome).chiave == chiave && FraseSaluto(nome).testo == testo);
            }
            QVERIFY2(diUnBambino, qPrintable(chiave));
            continue;
        }
        const auto trovata = catalogo.find(chiave);
        if (trovata == catalogo.end() || trovata->second != testo)
            fuori << chiave + QStringLiteral(": ") + testo;
    }
    QVERIFY2(fuori.isEmpty(), qPrintable(QStringLiteral("said, not in the catalogue: ") +
                                         fuori.join(QStringLiteral("; "))));
    QStringList mai;
    for (const auto &[chiave, testo] : catalogo) {
        if (!sentite.count(chiave))
            mai << chiave;
    }
    QVERIFY2(mai.isEmpty(), qPrintable(QStringLiteral("in the catalogue, never said: ") +
                                       mai.join(QLatin1Char(' '))));
}

// F5 held down, as an X server under load sends it (release and press pairs sharing one
// timestamp, none marked as a repeat): the task is said once, not started again at each repeat.
void TestVoceSchermate::f5Tenuto()
{
    FiltroIngressi filtro;
    qApp->installEventFilter(&filtro);
    Banco banco;
    Schermata *s = banco.apri("Form17", {0.0, R(4, 8)});
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    banco.voce.dimentica();
    QWindow *finestra = s->window()->windowHandle();
    const auto tasto = [finestra](QEvent::Type tipo, quint64 istante) {
        QKeyEvent evento(tipo, Qt::Key_F5, Qt::NoModifier);
        evento.setTimestamp(istante);
        QCoreApplication::sendEvent(finestra, &evento);
    };
    tasto(QEvent::KeyPress, 10);
    for (quint64 istante : {670, 710, 750}) {
        tasto(QEvent::KeyRelease, istante);
        tasto(QEvent::KeyPress, istante);
    }
    tasto(QEvent::KeyRelease, 900);
    QCOMPARE(banco.voce.chiavi().size(), 1);
    // Pressed again, it says the task again.
    tasto(QEvent::KeyPress, 1200);
    tasto(QEvent::KeyRelease, 1260);
    QCOMPARE(banco.voce.chiavi().size(), 2);
}

QTEST_MAIN(TestVoceSchermate)
#include "tst_voce_schermate.moc"
