/*
 * Draws a number from 0 to 9, shows it in words and counts the beads the child puts on until the
 * answer is judged. Mouse presses and the plus and minus keys both end in premuto, which moves the
 * count one step at a time. The count is then handed to the abacus to be drawn, so the picture
 * follows PallineInserite and is never read back. The judgement and the reported answer use that
 * same count.
 */
#include "NumeroAbaco.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"
#include "NumeriInLettere.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

DatiCornice Cornice()
{
    DatiCornice dati;
    dati.nome = QStringLiteral("Form4");
    dati.tavolozza = Tavolozza::C;
    dati.spaziInformazioni = 10;
    dati.posti = {QRect(7320, 1560, 735, 375), QRect(8160, 1440, 975, 615),
                  QRect(7320, 2280, 735, 495), QRect(8160, 2160, 855, 615),
                  QRect(7875, 510, 855, 750),  QRect(7200, 4920, 1935, 975)};
    return dati;
}

const PostiAbaco PostiForm4{QLine(3285, 720, 3285, 5160), QPoint(3060, 4770),
                            QRect(2760, 5280, 975, 735)};

} // namespace

NumeroAbaco::NumeroAbaco(Ambiente &ambiente)
    : SchermataConConferma(ambiente, Cornice(),
                           {QRect(7245, 2760, 1905, 990), QRect(7200, 3840, 1905, 990)}),
      abaco_(area(), PostiForm4)
{
    setWindowTitle(QStringLiteral("dal numero all'abaco (fino a 9)"));
    EtichettaNumero =
        CreaEtichetta(area(), QStringLiteral("EtichettaNumero"), QStringLiteral("Forma il numero"),
                      QRect(360, 120, 6135, 615), Design::Famiglia::MsSansSerif, 18);
    CreaEtichetta(
        area(), QStringLiteral("Label3"),
        QStringLiteral("Click sinistro per inserire le palline, click destro per toglierle."),
        QRect(120, 5160, 2175, 855), Design::Famiglia::MsSansSerif, 8.25);
    abaco_.Bot_u()->setAccessibleName(QStringLiteral("aggiungi o togli una pallina"));
    ordineTab({abaco_.Bot_u(), Bot_ricomincia, BottoneConferma});
    connect(abaco_.Bot_u(), &BottoneUnita::premuto, this,
            [this](Qt::MouseButton bottone) { premuto(bottone); });
}

void NumeroAbaco::NuovaDomanda()
{
    CaricaColori();
    stato().NumeroDaTrovare = qint16(Estrai(ambiente().casuale.valore(), 10));
    // The count and the picture are cleared together. With a count of 3 left over, the first left
    // press would put 4 beads on a wire that looked empty.
    PallineInserite = 0;
    abaco_.Mostra(0);
    EtichettaNumero->setText(LettereDi(stato().NumeroDaTrovare));
    diciCompito(FraseAbaco(stato().NumeroDaTrovare), EtichettaNumero);
    const QString numero = QString::number(stato().NumeroDaTrovare);
    domandaMostrata(QStringLiteral("abaco: ") + numero, numero);
}

void NumeroAbaco::premuto(Qt::MouseButton bottone)
{
    // The count stops at both ends: a left press on a full wire, or another button on an empty
    // one, only redraws the same picture.
    if (bottone == Qt::LeftButton) {
        if (PallineInserite != Abaco::Palline)
            ++PallineInserite;
    } else if (PallineInserite != 0) {
        --PallineInserite;
    }
    abaco_.Mostra(PallineInserite);
}

bool NumeroAbaco::tastoDiSchermata(const QKeyEvent &tasto)
{
    switch (VersoDi(tasto)) {
    case Verso::Piu:
        premuto(Qt::LeftButton);
        return true;
    case Verso::Meno:
        premuto(Qt::RightButton);
        return true;
    case Verso::Nessuno:
        break;
    }
    return false;
}

void NumeroAbaco::Ricomincia()
{
    // Only the beads go; NumeroDaTrovare is untouched, so the child tries the same number again.
    PallineInserite = 0;
    abaco_.Mostra(0);
}

bool NumeroAbaco::costruzioneGiusta() const
{
    // An empty wire is the right answer when the number drawn is 0.
    return PallineInserite == stato().NumeroDaTrovare;
}

QString NumeroAbaco::rispostaData() const
{
    return QString::number(PallineInserite);
}

Schermata *CreaForm4(Ambiente &ambiente)
{
    return new NumeroAbaco(ambiente);
}
