#pragma once

#include "Ambiente.h"
#include "Casuale.h"
#include "Design.h"
#include "Dialoghi.h"
#include "FormMenu.h"
#include "Registro.h"
#include "Schermata.h"
#include "Suonatore.h"
#include "TabellaSchermate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>

// A source of chance that returns the values a test gives it, in order. Running dry fails.
class CasualeScriptato final : public Casuale {
public:
    void aggiungi(std::initializer_list<double> nuovi) { valori.insert(valori.end(), nuovi); }
    double valore() override
    {
        if (valori.empty()) {
            QTest::qFail("the scripted random source ran dry", __FILE__, __LINE__);
            return 0.0;
        }
        const double r = valori.front();
        valori.pop_front();
        ++estratti;
        return r;
    }
    void rimescola() override { ++rimescolate; }

    std::deque<double> valori;
    int estratti = 0;
    int rimescolate = 0;
};

// Records the sounds asked for. `alSuono`, when set, runs as each sound starts, so that a test
// can see what the screen had already done at that moment.
class SuonatoreRegistratore final : public Suonatore {
public:
    void suona(const QString &percorso) override
    {
        suonati << percorso;
        if (alSuono)
            alSuono();
    }
    QStringList suonati;
    std::function<void()> alSuono;
};

// Records the sentences asked for, with their delay, and when the voice was stopped: `storia`
// holds the key of each sentence and "taci" for each stop, in order.
class VoceRegistratrice final : public Voce {
public:
    struct Detta {
        Frase frase;
        int ritardoMs;
    };
    void dici(const Frase &frase, int ritardoMs) override
    {
        dette.push_back({frase, ritardoMs});
        storia << frase.chiave;
    }
    void taci() override { storia << QStringLiteral("taci"); }
    void prepara(const QList<Frase> &frasi) override { preparate << frasi; }
    // The keys said, in order.
    QStringList chiavi() const
    {
        QStringList tutte;
        for (const Detta &detta : dette)
            tutte << detta.frase.chiave;
        return tutte;
    }
    void dimentica()
    {
        dette.clear();
        storia.clear();
    }

    QList<Detta> dette;
    QStringList storia;
    QList<Frase> preparate;
};

// Answers the questions as scripted and records every box shown.
class DialoghiScriptati final : public Dialoghi {
public:
    struct Visto {
        QString testo;
        bool domanda;
    };
    void informa(QWidget *, const QString &testo) override { visti.push_back({testo, false}); }
    bool chiedi(QWidget *, const QString &testo) override
    {
        visti.push_back({testo, true});
        if (risposte.empty()) {
            QTest::qFail("a question came that the test did not expect", __FILE__, __LINE__);
            return false;
        }
        const bool si = risposte.front();
        risposte.pop_front();
        return si;
    }

    std::vector<Visto> visti;
    std::deque<bool> risposte;
};

// A real registro in a temporary folder of its own, removed with it.
struct RegistroDiProva {
    QTemporaryDir cartella;
    Registro registro{{cartella.filePath(QStringLiteral("registro.sqlite")), {}, 0}};
};

// A fresh environment for one test, with every screen of the program registered.
struct Banco {
    // `cartella`: the program's folder, where the screens look for their sounds.
    explicit Banco(const QString &cartella = QStringLiteral("/programma"))
        : cartellaProgramma(cartella)
    {
        ambiente.usaVoce(voce);
        RegistraSchermate(ambiente.navigatore);
        ambiente.navigatore.seUscita([this] { ++uscite; });
    }
    ~Banco()
    {
        delete ambiente.navigatore.corrente();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a screen as the menu does, with the given random values for its start.
    Schermata *apri(const QString &nome, std::initializer_list<double> valori = {})
    {
        casuale.aggiungi(valori);
        return ambiente.navigatore.vai(nome, ambiente.navigatore.corrente());
    }
    Schermata *corrente() const { return ambiente.navigatore.corrente(); }
    Stato &stato() { return ambiente.stato; }

    const QString cartellaProgramma;
    CasualeScriptato casuale;
    SuonatoreRegistratore suonatore;
    DialoghiScriptati dialoghi;
    VoceRegistratrice voce;
    RegistroDiProva archivio;
    Ambiente ambiente{casuale,
                      suonatore,
                      dialoghi,
                      archivio.registro,
                      {QStringLiteral("Autore"), QStringLiteral("https://esempio.invalid"),
                       QStringLiteral("posta@esempio.invalid")},
                      cartellaProgramma};
    int uscite = 0;
};

// Opens any screen with draws enough for its start, whatever they are.
inline Schermata *ApriQualsiasi(Banco &banco, const QString &nome)
{
    banco.casuale.aggiungi({0.3, 0.6, 0.2, 0.7, 0.4, 0.5, 0.1, 0.8, 0.3, 0.6, 0.2, 0.7});
    return banco.apri(nome);
}

// A data table of every screen of the program, by name, in the column "schermata".
inline void OgniSchermata()
{
    QTest::addColumn<QString>("schermata");
    QTest::newRow("FormAvvio") << "FormAvvio";
    QTest::newRow("FormMenu") << "FormMenu";
    for (const VoceMenu &voce : VociMenu)
        QTest::newRow(voce.schermata) << voce.schermata;
}

// A control of a screen by its name; a missing one fails the test.
template <typename T = QWidget> T *Controllo(QObject *schermata, const QString &nome)
{
    T *trovato = schermata ? schermata->findChild<T *>(nome) : nullptr;
    if (!trovato)
        QTest::qFail(qPrintable(QStringLiteral("no control ") + nome), __FILE__, __LINE__);
    return trovato;
}

inline QString Testo(QObject *schermata, const QString &nome)
{
    QObject *controllo = Controllo<QObject>(schermata, nome);
    return controllo ? controllo->property("text").toString() : QString();
}

inline void Scegli(QObject *schermata, const QString &voce)
{
    if (auto *azione = Controllo<QAction>(schermata, voce))
        azione->trigger();
}

// Types a text into the screen's answer box and presses Enter.
inline void Rispondi(QObject *schermata, const QString &testo)
{
    auto *text1 = Controllo<QLineEdit>(schermata, QStringLiteral("Text1"));
    if (!text1)
        return;
    if (!testo.isEmpty())
        QTest::keyClicks(text1, testo);
    QTest::keyClick(text1, Qt::Key_Return);
}

inline bool Visibile(QObject *schermata, const QString &nome)
{
    auto *controllo = Controllo<QWidget>(schermata, nome);
    return controllo && !controllo->isHidden();
}

inline bool Abilitato(QObject *schermata, const QString &nome)
{
    auto *controllo = Controllo<QWidget>(schermata, nome);
    return controllo && controllo->isEnabled();
}

// Opens a screen the way a child reaches it: the start screen as the program opens it, its
// "Avvio" to the menu, then the menu's own button. `valori` are the draws of the screen itself;
// the start screen and the menu draw their colours before them.
inline Schermata *ApriDalMenu(Banco &banco, const QString &nome, const QList<double> &valori)
{
    banco.casuale.aggiungi({0.0});
    if (nome != QLatin1String("FormAvvio"))
        banco.casuale.aggiungi({0.0});
    for (double valore : valori)
        banco.casuale.aggiungi({valore});
    Schermata *s = banco.apri(QStringLiteral("FormAvvio"));
    QString pulsante = QStringLiteral("Command1");
    for (const QString &tappa : {QStringLiteral("FormMenu"), nome}) {
        if (!s || s->objectName() == nome)
            break;
        auto *bottone = Controllo<QAbstractButton>(s, pulsante);
        if (!bottone)
            return nullptr;
        QTest::mouseClick(bottone, Qt::LeftButton);
        s = banco.corrente();
        if (!s || s->objectName() != tappa) {
            QTest::qFail(qPrintable(pulsante + QStringLiteral(" did not open ") + tappa), __FILE__,
                         __LINE__);
            return nullptr;
        }
        for (const VoceMenu &voce : VociMenu) {
            if (nome == QLatin1String(voce.schermata))
                pulsante = QString::fromLatin1(voce.pulsante);
        }
    }
    // The screens left behind are gone, as they are once the program's event loop has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return s;
}

// A child of the class, registered and chosen as on "Chi sei?": what is answered from now on
// is theirs.
inline void ScegliBambino(Banco &banco, const QString &nome)
{
    const QString errore = banco.archivio.registro.aggiungiBambino(nome);
    if (!errore.isEmpty()) {
        QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
        return;
    }
    for (const Bambino &bambino : banco.archivio.registro.bambini()) {
        if (bambino.nome == nome) {
            banco.stato().bambino = bambino.id;
            banco.stato().nomeBambino = bambino.nome;
            banco.stato().figuraBambino = bambino.figura;
        }
    }
}

// The answers in the registro's file, oldest first, as its export gives them, once everything
// queued so far is in.
inline QList<QStringList> RisposteTenute(Banco &banco)
{
    banco.archivio.registro.svuota();
    QList<QStringList> righe;
    const QString errore = banco.archivio.registro.perOgniRisposta(
        [&righe](const QStringList &riga) { righe << riga; });
    if (!errore.isEmpty())
        QTest::qFail(qPrintable(errore), __FILE__, __LINE__);
    return righe;
}

// Checks one answer read back with RisposteTenute: a moment of this run with its offset from UTC,
// the child (by name, empty for nobody) and the session of the bench, then `campi` as
// schermata, tipo, domanda, risposta attesa, risposta data, esito, and a whole number of
// milliseconds, not negative.
inline void ControllaRisposta(Banco &banco, const QStringList &riga, const QStringList &campi)
{
    QCOMPARE(riga.size(), 10);
    const QDateTime momento = QDateTime::fromString(riga[0], Qt::ISODate);
    QVERIFY2(momento.isValid(), qPrintable(riga[0]));
    QVERIFY2(riga[0].contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$"))),
             qPrintable(riga[0]));
    // Not a clock's measure: only that the moment is this run's, not a default or a shift.
    QVERIFY2(qAbs(momento.secsTo(QDateTime::currentDateTime())) < 3600, qPrintable(riga[0]));
    QCOMPARE(riga[1], banco.stato().nomeBambino);
    QCOMPARE(QUuid::fromString(riga[2]), banco.stato().sessione);
    QCOMPARE(riga.mid(3, 6), campi);
    bool numero = false;
    const qint64 millisecondi = riga[9].toLongLong(&numero);
    QVERIFY2(numero && millisecondi >= 0, qPrintable(riga[9]));
}
