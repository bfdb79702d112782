/*
 * Builds additions and subtractions with one number left blank and judges the number typed in its
 * place. A table for each operation holds the layout, the menu items and two function pointers, so
 * the methods of the screen run the same way for both. NuovaDomanda draws the random values and
 * passes them to a function that depends on nothing else, which returns a Quesito with the
 * question, the answer, the solution and the phrase. caricamento sets the type before the first
 * question, and the menu changes it later through scegliTipo.
 */
#include "SchermataOperazione.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"
#include "NumeroScritto.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <vector>

namespace {

QString S(int numero)
{
    return FormaConSegno(numero);
}

// The first argument becomes NumeroDaTrovare and the second the number the child must type. The
// callers pass values from 0 to 10, so narrowing to qint16 loses nothing.
Quesito Completa(int base, int risposta, const QString &domanda, const QString &soluzione,
                 const Frase &frase)
{
    return {qint16(base), qint16(risposta), domanda, soluzione, frase};
}

// An item of the menu of types.
struct VoceTipo {
    const char *nome;
    const char *didascalia;
    qint16 tipo;
};

// What differs between the two screens. estraeForma and quesito belong together: the first must
// return true for the types in which the second reads r3.
struct Configurazione {
    const char *nome;
    int spaziInformazioni;
    PostiCornice posti;
    QRect etichettaNumero;
    QRect text1;
    // The first item carries the check mark when the screen opens.
    std::vector<VoceTipo> voci;
    qint16 tipoIniziale;
    // The activation sets the type again (the check marks stay as they are).
    bool tipoAllAttivazione;
    // In wait mode the solved exercise is shown after the box is locked instead of before.
    bool soluzioneDopoBlocco;
    bool (*estraeForma)(qint16 tipo);
    Quesito (*quesito)(qint16 tipo, double r1, double r2, double r3);
};

const Configurazione &ConfigurazioneDi(Operazione operazione)
{
    // The tables are static, built once and returned by reference, so a reference to one stays
    // valid after the call.
    static const Configurazione addizione{
        "Form26",
        10,
        {QRect(675, 360, 735, 375), QRect(1515, 240, 975, 615), QRect(3075, 360, 735, 495),
         QRect(3915, 240, 855, 615), QRect(6090, 210, 855, 750), QRect(6480, 4080, 1935, 975)},
        QRect(420, 1155, 8940, 1275),
        QRect(2625, 2835, 3135, 2175),
        {{"mnusomma", "trova la somma", 1},
         {"mnuaddendo", "trova un addendo", 2},
         {"mnuMisti", "misti", 3}},
        1,
        /* tipoAllAttivazione */ true,
        /* soluzioneDopoBlocco */ true,
        AddizioneEstraeForma,
        QuesitoAddizione};
    static const Configurazione sottrazione{
        "Form27",
        11,
        {QRect(465, 360, 735, 375), QRect(1305, 240, 975, 615), QRect(2865, 360, 735, 495),
         QRect(3705, 240, 855, 615), QRect(5880, 210, 855, 750), QRect(6360, 3960, 1935, 975)},
        QRect(120, 1155, 8940, 1275),
        QRect(2415, 2835, 3135, 2175),
        {{"mnusomma", "trova il resto", -1}, {"mnuaddendo", "trova un numero ", 0}},
        -1,
        /* tipoAllAttivazione */ false,
        /* soluzioneDopoBlocco */ false,
        SottrazioneEstraeForma,
        QuesitoSottrazione};
    return operazione == Operazione::Addizione ? addizione : sottrazione;
}

DatiCornice Cornice(Operazione operazione)
{
    const Configurazione &c = ConfigurazioneDi(operazione);
    DatiCornice dati;
    dati.nome = QString::fromLatin1(c.nome);
    dati.tavolozza = Tavolozza::A;
    dati.spaziInformazioni = c.spaziInformazioni;
    dati.posti = c.posti;
    return dati;
}

} // namespace

bool AddizioneEstraeForma(qint16 tipo)
{
    // These are the types for which QuesitoAddizione looks at r3. If one were left out here, r3
    // would be a fixed 0.0 and the blank would always fall in the same place.
    return tipo == 2 || tipo == 3;
}

Quesito QuesitoAddizione(qint16 tipo, double r1, double r2, double r3)
{
    // The sum is drawn first and split afterwards, so it never leaves 4..9 and the shown
    // addend is never 0.
    const int n = Estrai(r1, 6) + 4;
    // a goes from 0 to n - 1, which leaves b between 1 and n. With n = 7 and a = 3, b is 4 and the
    // three forms are «4 + 3 = _», «4 + _ = 7» and «_ + 4 = 7»; the last two both expect 3.
    const int a = Estrai(r2, n);
    const int b = n - a;

    enum Forma { Somma, SecondoAddendo, PrimoAddendo };
    Forma forma = Somma;
    // Type 2 chooses between the two addends only, while type 3 turns the draw straight into a
    // Forma, so the order of the enum matters. Other types keep Somma.
    if (tipo == 2)
        forma = Estrai(r3, 2) == 0 ? SecondoAddendo : PrimoAddendo;
    else if (tipo == 3)
        forma = Forma(Estrai(r3, 3));

    const QString piu = QStringLiteral(" + ");
    const QString uguale = QStringLiteral(" = ");
    const QString risolta = S(b) + piu + S(a) + uguale + S(n);
    switch (forma) {
    case Somma:
        return Completa(n, n, S(b) + piu + S(a) + QStringLiteral(" = _________"), risolta,
                        FraseSomma(b, a));
    case SecondoAddendo:
        return Completa(n, a, S(b) + QStringLiteral(" + ________ = ") + S(n), risolta,
                        FraseAddendoDopo(b, n));
    case PrimoAddendo:
        break;
    }
    // Here the blank stands first, so the solution puts a before b instead of using risolta: «_ +
    // 4 = 7» becomes «3 + 4 = 7».
    return Completa(n, a, QStringLiteral(" ________ + ") + S(b) + uguale + S(n),
                    S(a) + piu + S(b) + uguale + S(n), FraseAddendoPrima(b, n));
}

bool SottrazioneEstraeForma(qint16 tipo)
{
    return tipo != -1;
}

Quesito QuesitoSottrazione(qint16 tipo, double r1, double r2, double r3)
{
    // The number taken away is at least 1 and at most n, so nothing is ever negative.
    const int n = Estrai(r1, 9) + 1;
    // With n = 9 and s = 4, d is 5. The forms are then «9 - 4 = _» expecting 5, «9 - _ = 5»
    // expecting 4, «9 - 5 = _» expecting 4 and «_ - 5 = 4» expecting 9.
    const int s = Estrai(r2, n) + 1;
    const int d = n - s;

    enum Forma { Resto, NumeroInMezzo, RestoRovesciato, PrimoNumero };
    // Adding 1 skips Resto, so draws of 0, 1 and 2 select the other three forms and Resto comes up
    // only with type -1.
    const Forma forma = SottrazioneEstraeForma(tipo) ? Forma(Estrai(r3, 3) + 1) : Resto;

    const QString meno = QStringLiteral(" - ");
    const QString uguale = QStringLiteral(" = ");
    // In the last two forms d stands where the number taken away was, and s as the result.
    const QString rovesciata = S(n) + meno + S(d) + uguale + S(s);
    switch (forma) {
    case Resto:
        return Completa(n, d, S(n) + meno + S(s) + QStringLiteral(" = _________"),
                        S(n) + meno + S(s) + uguale + S(d), FraseDifferenza(n, s));
    case NumeroInMezzo:
        return Completa(n, s, S(n) + QStringLiteral(" - ________ = ") + S(d),
                        S(n) + meno + S(s) + uguale + S(d), FraseSottraendo(n, d));
    case RestoRovesciato:
        return Completa(n, s, S(n) + meno + S(d) + QStringLiteral(" = ________  "), rovesciata,
                        FraseDifferenza(n, d));
    case PrimoNumero:
        break;
    }
    return Completa(n, n, QStringLiteral("_____ - ") + S(d) + uguale + S(s), rovesciata,
                    FraseMinuendo(d, s));
}

SchermataOperazione::SchermataOperazione(Ambiente &ambiente, Operazione operazione)
    : SchermataConTesto(ambiente, Cornice(operazione),
                        {ConfigurazioneDi(operazione).text1, 36, false}),
      operazione_(operazione)
{
    const Configurazione &c = ConfigurazioneDi(operazione);
    EtichettaNumero =
        CreaEtichetta(area(), QStringLiteral("EtichettaNumero"), QStringLiteral("Label3"),
                      c.etichettaNumero, Design::Famiglia::Arial, 26.25);

    mnuTipo = aggiungiMenu(QStringLiteral("mnuTipo"),
                           QStringLiteral("Scegli il tipo di esercizio        "));
    // Plain check marks, moved by hand: an exclusive group would draw radio buttons.
    for (const VoceTipo &voce : c.voci) {
        QAction *azione = mnuTipo->addAction(QString::fromLatin1(voce.didascalia));
        azione->setObjectName(QString::fromLatin1(voce.nome));
        azione->setCheckable(true);
        connect(azione, &QAction::triggered, this,
                [this, azione, tipo = voce.tipo] { scegliTipo(azione, tipo); });
    }
    // setChecked does not emit triggered, so this marks the first item without running scegliTipo
    // and drawing a question during construction.
    mnuTipo->actions().constFirst()->setChecked(true);
}

void SchermataOperazione::caricamento()
{
    ambiente().casuale.rimescola();
    AzzeraConteggioIniziale();
    // Subtraction depends on this line, because its activation leaves the type alone. The member's
    // default of 0 is itself a valid subtraction type and would not match the item checked at the
    // start.
    TipoQuesito = ConfigurazioneDi(operazione_).tipoIniziale;
}

void SchermataOperazione::attivazione()
{
    const Configurazione &c = ConfigurazioneDi(operazione_);
    if (c.tipoAllAttivazione)
        TipoQuesito = c.tipoIniziale;
    PreparaAvanti();
    NuovaDomanda();
}

void SchermataOperazione::NuovaDomanda()
{
    const Configurazione &c = ConfigurazioneDi(operazione_);
    CaricaColori();
    Casuale &casuale = ambiente().casuale;
    // The values are drawn into locals one after the other because C++ does not fix the order in
    // which arguments are evaluated. The third is drawn only when the type uses it, so other types
    // take two values from the generator.
    const double r1 = casuale.valore();
    const double r2 = casuale.valore();
    const double r3 = c.estraeForma(TipoQuesito) ? casuale.valore() : 0.0;
    const Quesito quesito = c.quesito(TipoQuesito, r1, r2, r3);

    // This is the number the exercise is built on, not always the one to type: for «4 + _ = 7» it
    // is 7, while giudica compares with RispostaAttesa, 3.
    stato().NumeroDaTrovare = quesito.NumeroDaTrovare;
    svuota();
    EtichettaNumero->setText(quesito.domanda);
    domandaMostrata(DomandaScritta(quesito.domanda), QString::number(quesito.RispostaAttesa));
    diciCompito(quesito.frase, EtichettaNumero);
    RispostaAttesa = quesito.RispostaAttesa;
    TestoSoluzione = quesito.TestoSoluzione;
    fuocoSeAbilitato();
}

bool SchermataOperazione::giudica(const QString &testo) const
{
    return LeggiNumeroScritto(testo, RispostaAttesa);
}

void SchermataOperazione::bloccaRisposta()
{
    if (ConfigurazioneDi(operazione_).soluzioneDopoBlocco) {
        SchermataConTesto::bloccaRisposta();
        EtichettaNumero->setText(TestoSoluzione);
    } else {
        EtichettaNumero->setText(TestoSoluzione);
        SchermataConTesto::bloccaRisposta();
    }
}

QString SchermataOperazione::tipoEsercizio() const
{
    // scegliTipo keeps a single item checked, so the first one found is the current one. The
    // caption is trimmed because one of them ends with a space, and the result is empty if nothing
    // is checked.
    for (const QAction *voce : mnuTipo->actions()) {
        if (voce->isChecked())
            return voce->text().trimmed();
    }
    return {};
}

void SchermataOperazione::scegliTipo(QAction *voce, qint16 tipo)
{
    // The exercise on screen is dropped uncounted, even when the type does not change; in the
    // solved state the box stays locked and "avanti" enabled.
    TipoQuesito = tipo;
    // Choosing a checkable item toggles it before triggered is emitted, so picking the current
    // type again would leave it unchecked. Setting every mark here restores it, and setChecked
    // does not call this method again.
    for (QAction *altra : mnuTipo->actions())
        altra->setChecked(altra == voce);
    NuovaDomanda();
}

Schermata *CreaForm26(Ambiente &ambiente)
{
    return new SchermataOperazione(ambiente, Operazione::Addizione);
}

Schermata *CreaForm27(Ambiente &ambiente)
{
    return new SchermataOperazione(ambiente, Operazione::Sottrazione);
}
