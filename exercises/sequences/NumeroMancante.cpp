/*
 * Asks for the missing number of a short run and judges what the child types; a table gives each
 * of the three screens its captions, places, palette and range. NuovaDomanda draws n, the missing
 * number itself, and keeps it in stato().NumeroDaTrovare, where giudica and bloccaRisposta read it
 * back later. The written question, the spoken task and the completed run are all worked out from
 * that n by free functions, so they agree with each other.
 */
#include "NumeroMancante.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"
#include "NumeroScritto.h"

#include <QLabel>
#include <QLineEdit>

namespace {

struct Configurazione {
    const char *nome;
    const char *titolo;
    Tavolozza tavolozza;
    // How many values n can take, starting from 1. With 8, a run that shows n + 1 ends at 9 at
    // most; the screen that shows only n - 1 can use 9. Either way the numbers stay between 0 and
    // 9.
    int k;
    bool coloreDopo; // the colour is drawn after n instead of before it
    PostiCornice posti;
    QRect etichettaNumero;
    QRect text1;
};

// The tables are static, so the reference stays valid after the call. Precedente leaves the switch
// and takes the last return: a new enumerator without a case would silently get its data, and its
// texts in the three functions below.
const Configurazione &ConfigurazioneDi(Mancante tipo)
{
    static const Configurazione inMezzo{"Form17",
                                        "Scrivi il numero in mezzo",
                                        Tavolozza::B,
                                        8,
                                        false,
                                        {QRect(360, 360, 735, 375), QRect(1200, 240, 975, 615),
                                         QRect(2760, 360, 735, 495), QRect(3600, 240, 855, 615),
                                         QRect(5775, 210, 855, 750), QRect(6240, 3960, 1935, 975)},
                                        QRect(105, 1155, 8940, 1275),
                                        QRect(2310, 2730, 3135, 2175)};
    static const Configurazione seguente{"Form18",
                                         "Scrivi il numero seguente",
                                         Tavolozza::A,
                                         9,
                                         true,
                                         {QRect(360, 360, 735, 375), QRect(1200, 240, 975, 615),
                                          QRect(2760, 360, 735, 495), QRect(3600, 240, 855, 615),
                                          QRect(5880, 105, 855, 750), QRect(6000, 3960, 1935, 975)},
                                         QRect(315, 1155, 8940, 1275),
                                         QRect(2520, 2730, 3135, 2175)};
    static const Configurazione precedente{
        "Form19",
        "Scrivi il numero precedente",
        Tavolozza::B,
        8,
        true,
        {QRect(150, 360, 735, 375), QRect(990, 240, 975, 615), QRect(2550, 360, 735, 495),
         QRect(3390, 240, 855, 615), QRect(5670, 105, 855, 750), QRect(5880, 3960, 1935, 975)},
        QRect(105, 1155, 8940, 1275),
        QRect(2310, 2730, 3135, 2175)};
    switch (tipo) {
    case Mancante::InMezzo:
        return inMezzo;
    case Mancante::Seguente:
        return seguente;
    case Mancante::Precedente:
        break;
    }
    return precedente;
}

DatiCornice Cornice(Mancante tipo)
{
    const Configurazione &c = ConfigurazioneDi(tipo);
    DatiCornice dati;
    dati.nome = QString::fromLatin1(c.nome);
    dati.tavolozza = c.tavolozza;
    dati.spaziInformazioni = 10;
    dati.posti = c.posti;
    return dati;
}

} // namespace

// n is the hidden number, so only its neighbours are written. For n = 5 the runs are " 4 _______
// 6", " 4 ___" and "  ___  6". FormaConSegno brings its own leading space, which is why none is
// added after the blank in the middle run.
QString TestoDomanda(Mancante tipo, int n)
{
    switch (tipo) {
    case Mancante::InMezzo:
        return FormaConSegno(n - 1) + QStringLiteral(" _______") + FormaConSegno(n + 1);
    case Mancante::Seguente:
        return FormaConSegno(n - 1) + QStringLiteral(" ___");
    case Mancante::Precedente:
        break;
    }
    return QStringLiteral("  ___ ") + FormaConSegno(n + 1);
}

QString TestoRisolto(Mancante tipo, int n)
{
    const QString spazio = QStringLiteral(" ");
    switch (tipo) {
    case Mancante::InMezzo:
        return FormaConSegno(n - 1) + spazio + FormaConSegno(n) + spazio + FormaConSegno(n + 1);
    case Mancante::Seguente:
        return FormaConSegno(n - 1) + spazio + FormaConSegno(n);
    case Mancante::Precedente:
        break;
    }
    return FormaConSegno(n) + spazio + FormaConSegno(n + 1);
}

// Speaks only of the neighbours on screen, never of n: for n = 5, between 4 and 6, after 4, or
// before 6.
Frase FraseMancante(Mancante tipo, int n)
{
    switch (tipo) {
    case Mancante::InMezzo:
        return FraseTra(n - 1, n + 1);
    case Mancante::Seguente:
        return FraseDopo(n - 1);
    case Mancante::Precedente:
        break;
    }
    return FrasePrima(n + 1);
}

// The base class is built before tipo_ is set, so its arguments come from the parameter, through
// functions that need no object.
NumeroMancante::NumeroMancante(Ambiente &ambiente, Mancante tipo)
    : SchermataConTesto(ambiente, Cornice(tipo), {ConfigurazioneDi(tipo).text1, 36, false}),
      tipo_(tipo)
{
    const Configurazione &c = ConfigurazioneDi(tipo);
    setWindowTitle(QString::fromLatin1(c.titolo));
    EtichettaNumero =
        CreaEtichetta(area(), QStringLiteral("EtichettaNumero"), QStringLiteral("Label3"),
                      c.etichettaNumero, Design::Famiglia::Arial, 26.25);
}

void NumeroMancante::caricamento()
{
    AzzeraConteggioIniziale();
}

void NumeroMancante::attivazione()
{
    PreparaAvanti();
    NuovaDomanda();
}

void NumeroMancante::NuovaDomanda()
{
    const Configurazione &c = ConfigurazioneDi(tipo_);
    if (!c.coloreDopo)
        CaricaColori();
    // The colours are loaded before or after this draw as the table says. Where both take values
    // from the same source, changing the order changes which value becomes n.
    stato().NumeroDaTrovare = qint16(Estrai(ambiente().casuale.valore(), c.k) + 1);
    if (c.coloreDopo)
        CaricaColori();
    svuota();
    EtichettaNumero->setText(TestoDomanda(tipo_, stato().NumeroDaTrovare));
    // The question is read back from the label, so the label must be set first; otherwise the
    // previous question would be passed on with the new answer.
    domandaMostrata(DomandaScritta(EtichettaNumero->text()),
                    QString::number(stato().NumeroDaTrovare));
    diciCompito(FraseMancante(tipo_, stato().NumeroDaTrovare), EtichettaNumero);
    fuocoSeAbilitato();
}

bool NumeroMancante::giudica(const QString &testo) const
{
    return LeggiNumeroScritto(testo, stato().NumeroDaTrovare);
}

// Fills the blank with the number still held in the state, then lets the base class do its own
// locking. The next NuovaDomanda puts a blank run back in the label.
void NumeroMancante::bloccaRisposta()
{
    EtichettaNumero->setText(TestoRisolto(tipo_, stato().NumeroDaTrovare));
    SchermataConTesto::bloccaRisposta();
}

Schermata *CreaForm17(Ambiente &ambiente)
{
    return new NumeroMancante(ambiente, Mancante::InMezzo);
}

Schermata *CreaForm18(Ambiente &ambiente)
{
    return new NumeroMancante(ambiente, Mancante::Seguente);
}

Schermata *CreaForm19(Ambiente &ambiente)
{
    return new NumeroMancante(ambiente, Mancante::Precedente);
}
