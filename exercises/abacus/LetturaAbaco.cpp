/*
 * Shows one to nine beads on the abacus and judges the number the child writes, in words or in
 * digits. Both exercises are one class: the Lettura given by CreaForm5 or CreaForm6 picks the
 * texts and positions, and later the way an answer is compared. NuovaDomanda leaves the number
 * drawn in the shared state, where giudica reads it back, so that value must stay unchanged until
 * the answer is judged.
 */
#include "LetturaAbaco.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"
#include "NumeriInLettere.h"
#include "NumeroIniziale.h"

#include <QLabel>
#include <QLineEdit>

namespace {

struct Configurazione {
    const char *nome;
    const char *titolo;
    const char *testoLabel3;
    QRect label3;
    DatiTesto text1;
    QRect bottoneAvanti;
};

// Both records are static, so the reference stays valid after the return. Whatever is not
// InLettere gets the digits record.
const Configurazione &ConfigurazioneDi(Lettura tipo)
{
    static const Configurazione inLettere{"Form5",
                                          "dall'abaco al numero in lettere (fino a 9)",
                                          "Scrivi il numero in lettere ",
                                          QRect(3150, 2325, 2985, 270),
                                          {QRect(3150, 2640, 5895, 855), 26.25, true},
                                          QRect(6000, 3840, 1935, 975)};
    static const Configurazione inCifre{"Form6",
                                        "dall'abaco al numero in cifre (fino a 9)",
                                        "Scrivi il numero in cifre",
                                        QRect(3600, 4320, 2985, 270),
                                        {QRect(4440, 2760, 1815, 1335), 48, false},
                                        QRect(7200, 3600, 1935, 975)};
    return tipo == Lettura::InLettere ? inLettere : inCifre;
}

// A free function because its result goes to the base class's constructor, before tipo_ is set.
// The two screens differ here only in the name and the last rectangle.
DatiCornice Cornice(Lettura tipo)
{
    const Configurazione &c = ConfigurazioneDi(tipo);
    DatiCornice dati;
    dati.nome = QString::fromLatin1(c.nome);
    dati.tavolozza = Tavolozza::C;
    dati.spaziInformazioni = 10;
    dati.posti = {QRect(7440, 1200, 735, 375), QRect(8280, 1080, 975, 615),
                  QRect(7440, 1920, 735, 495), QRect(8280, 1800, 855, 615),
                  QRect(7755, 270, 855, 750),  c.bottoneAvanti};
    return dati;
}

// The beads must sit on the wire: the first starts at x 1995 and is 435 wide, so its middle is
// near 2212, between the wire's ends at 2205 and 2220. The ninth bead's top is 3570 - 8 * 420 =
// 210, still below the wire's upper end at 105.
const PostiAbaco PostiLettura{QLine(2205, 105, 2220, 3960), QPoint(1995, 3570),
                              QRect(1695, 4080, 975, 735)};

} // namespace

LetturaAbaco::LetturaAbaco(Ambiente &ambiente, Lettura tipo)
    : SchermataConTesto(ambiente, Cornice(tipo), ConfigurazioneDi(tipo).text1), tipo_(tipo),
      abaco_(area(), PostiLettura)
{
    const Configurazione &c = ConfigurazioneDi(tipo);
    setWindowTitle(QString::fromUtf8(c.titolo));
    QLabel *Label3 =
        CreaEtichetta(area(), QStringLiteral("Label3"), QString::fromLatin1(c.testoLabel3),
                      c.label3, Design::Famiglia::Arial, 12);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Text1->setText(QStringLiteral("Text1"));
    // Here "u" reacts to nothing: a click on it must not take the typing away from the box.
    abaco_.Bot_u()->setFocusPolicy(Qt::NoFocus);
}

void LetturaAbaco::attivazione()
{
    PreparaAvanti();
    AzzeraConteggioIniziale();
    NuovaDomanda();
}

void LetturaAbaco::NuovaDomanda()
{
    CaricaColori();
    abaco_.Mostra(0);
    // The 1 added keeps the abacus from being empty: a draw of 6 shows seven beads. The draw is
    // not compared with the previous number, so the same one may come twice running.
    stato().NumeroDaTrovare = qint16(Estrai(ambiente().casuale.valore(), 9) + 1);
    abaco_.Mostra(stato().NumeroDaTrovare);
    const qint16 n = stato().NumeroDaTrovare;
    // The count is the answer: the voice leaves it out, a screen reader (for a child who cannot
    // see the beads) says it.
    diciCompito(FraseContaPalline(tipo_ == Lettura::InLettere), nullptr,
                (n == 1 ? QStringLiteral("Sull'abaco c'è %1: scrivi il numero in %2")
                        : QStringLiteral("Sull'abaco ci sono %1: scrivi il numero in %2"))
                    .arg(ContaPalline(n), tipo_ == Lettura::InLettere ? QStringLiteral("lettere")
                                                                      : QStringLiteral("cifre")));
    // The beads shown, and the way to write their number: «abaco 7 → lettere».
    const bool inLettere = tipo_ == Lettura::InLettere;
    domandaMostrata(QStringLiteral("abaco %1 → %2")
                        .arg(QString::number(n),
                             inLettere ? QStringLiteral("lettere") : QStringLiteral("cifre")),
                    inLettere ? LettereDi(n) : QString::number(n));
    // On the first question this also removes the "Text1" that the constructor put in the box.
    svuota();
    fuocoSeAbilitato();
}

bool LetturaAbaco::giudica(const QString &testo) const
{
    if (tipo_ == Lettura::InLettere)
        return ConfrontaInLettere(testo, stato().NumeroDaTrovare);
    // Compares the number read from the text, not its characters.
    return LeggiNumeroIniziale(testo).vale(stato().NumeroDaTrovare);
}

void LetturaAbaco::reazioneGiusta()
{
    mostraFaccia(true);
    contaEsatto();
    mostraEsatti();
    SuonoGiusto();
}

// The number to find is left as it was and the focus goes back to the box, so another try is
// judged against the same beads.
void LetturaAbaco::reazioneSbagliata()
{
    mostraFaccia(false);
    contaErrato();
    fuocoSeAbilitato();
    mostraErrati();
    SuonoSbagliato();
}

Schermata *CreaForm5(Ambiente &ambiente)
{
    return new LetturaAbaco(ambiente, Lettura::InLettere);
}

Schermata *CreaForm6(Ambiente &ambiente)
{
    return new LetturaAbaco(ambiente, Lettura::InCifre);
}
