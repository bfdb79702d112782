/*
 * Shows a number in one notation and has the child type it in the other, from words to digits or
 * from digits to words. The Scrittura value given at construction picks the table of layout and
 * range, and later decides how the number is shown, announced and judged. Loading resets the
 * count, activation draws the first question, and NuovaDomanda leaves the number in stato(), where
 * giudica finds it again.
 */
#include "ScriviNumero.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"
#include "NumeriInLettere.h"
#include "NumeroScritto.h"

#include <QLabel>

namespace {

// minimo and quanti work together: quanti is a count, not the highest number, so raising minimo
// alone also raises the top of the range.
struct Configurazione {
    const char *nome;
    const char *istruzione;
    int minimo; // the lowest number drawn
    int quanti; // how many numbers can be drawn, from `minimo` on
    bool maiuscole;
    QRect bottoneAvanti;
    QRect text1;
    QRect label3;
};

const Configurazione &ConfigurazioneDi(Scrittura scrittura)
{
    // The words to read start at "UNO"; the digits to name start at 0.
    static const Configurazione inCifre{"Form7",
                                        "Scrivi il numero in cifre",
                                        1,
                                        9,
                                        false,
                                        QRect(6360, 4200, 1935, 975),
                                        QRect(2520, 2880, 3135, 2175),
                                        QRect(2415, 5250, 3375, 540)};
    static const Configurazione inLettere{"Form8",
                                          "Scrivi il numero in lettere",
                                          0,
                                          10,
                                          true,
                                          QRect(5520, 3360, 1935, 975),
                                          QRect(510, 1740, 7020, 1440),
                                          QRect(1140, 3315, 5685, 645)};
    return scrittura == Scrittura::InCifre ? inCifre : inLettere;
}

DatiCornice Cornice(Scrittura scrittura)
{
    const Configurazione &c = ConfigurazioneDi(scrittura);
    DatiCornice dati;
    dati.nome = QString::fromLatin1(c.nome);
    dati.tavolozza = Tavolozza::B;
    dati.spaziInformazioni = 9;
    dati.posti = {QRect(360, 360, 735, 375),  QRect(1200, 240, 975, 615),
                  QRect(2760, 360, 735, 495), QRect(3600, 240, 855, 615),
                  QRect(5985, 105, 855, 750), c.bottoneAvanti};
    return dati;
}

// The base class is constructed before scrittura_ is set, so the box and the frame are worked out
// by free functions from the constructor's parameter and not by methods that read the member.
DatiTesto Casella(Scrittura scrittura)
{
    const Configurazione &c = ConfigurazioneDi(scrittura);
    return {c.text1, 36, c.maiuscole};
}

} // namespace

ScriviNumero::ScriviNumero(Ambiente &ambiente, Scrittura scrittura)
    : SchermataConTesto(ambiente, Cornice(scrittura), Casella(scrittura)), scrittura_(scrittura)
{
    const Configurazione &c = ConfigurazioneDi(scrittura);
    setWindowTitle(QString::fromLatin1(c.istruzione));
    EtichettaNumero =
        CreaEtichetta(area(), QStringLiteral("EtichettaNumero"), QStringLiteral("Label3"),
                      QRect(210, 945, 8940, 1275), Design::Famiglia::Arial, 26.25);
    Label3 = CreaEtichetta(area(), QStringLiteral("Label3"), QString::fromLatin1(c.istruzione),
                           c.label3, Design::Famiglia::MsSansSerif, 12);
}

void ScriviNumero::caricamento()
{
    // Writing in letters starts from a fresh seed each time the screen opens.
    if (scrittura_ == Scrittura::InLettere)
        ambiente().casuale.rimescola();
    AzzeraConteggioIniziale();
}

void ScriviNumero::attivazione()
{
    // The question is drawn here and not in caricamento, so a further activation replaces the
    // number on screen with a new one.
    PreparaAvanti();
    NuovaDomanda();
}

void ScriviNumero::NuovaDomanda()
{
    const Configurazione &c = ConfigurazioneDi(scrittura_);
    CaricaColori();
    // In digits the draw gives 0 to 8 and the shift makes it 1 to 9; in letters the shift is 0 and
    // the numbers are 0 to 9.
    stato().NumeroDaTrovare = qint16(Estrai(ambiente().casuale.valore(), c.quanti) + c.minimo);
    svuota();
    const qint16 n = stato().NumeroDaTrovare;
    // The label shows the notation the child must not type: for 7, the word when digits are wanted
    // and the figure when letters are. Exchanging the two would put the answer on screen.
    EtichettaNumero->setText(scrittura_ == Scrittura::InCifre ? LettereDi(n) : FormaConSegno(n));
    // The voice never says the number the child reads; a screen reader, which reads for a child
    // who cannot see it, does.
    const bool inCifre = scrittura_ == Scrittura::InCifre;
    diciCompito(FraseScriviNumero(inCifre), EtichettaNumero,
                inCifre ? QStringLiteral("Scrivi in cifre il numero %1").arg(NumeroDetto(n))
                        : QStringLiteral("Scrivi in lettere il numero %1").arg(n));
    // As shown, without the place of the sign: «SETTE» to write as 7, «7» as SETTE.
    if (scrittura_ == Scrittura::InCifre)
        domandaMostrata(LettereDi(n), QString::number(n));
    else
        domandaMostrata(QString::number(n), LettereDi(n));
    fuocoSeAbilitato();
}

bool ScriviNumero::giudica(const QString &testo) const
{
    // The number comes from stato() and not from a copy in this class, so the judgement makes
    // sense only after NuovaDomanda has run. The text is compared as a written number in one mode
    // and as words in the other, matching the form that domandaMostrata was given as the expected
    // answer.
    const qint16 n = stato().NumeroDaTrovare;
    return scrittura_ == Scrittura::InCifre ? LeggiNumeroScritto(testo, n)
                                            : ConfrontaInLettere(testo, n);
}

Schermata *CreaForm7(Ambiente &ambiente)
{
    return new ScriviNumero(ambiente, Scrittura::InCifre);
}

Schermata *CreaForm8(Ambiente &ambiente)
{
    return new ScriviNumero(ambiente, Scrittura::InLettere);
}
