/*
 * Draws two numbers, works out the index of the sign that holds between them and compares it with
 * the index of the button pressed. That index ties everything together: SegnoTra returns it,
 * Comando is ordered by it, and the texts of the buttons serve as the expected answer, the given
 * answer and the sign shown once solved. A typed sign is turned into a click, so mouse and
 * keyboard both reach scegli. bloccaRisposta sets up the solved state and avanti takes it down
 * before the next question.
 */
#include "Confronto.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

DatiCornice Cornice()
{
    DatiCornice dati;
    dati.nome = QStringLiteral("Form15");
    dati.tavolozza = Tavolozza::A;
    dati.sfondoDesign = 0x00FFFF00;
    dati.spaziInformazioni = 10;
    dati.posti = {QRect(7560, 960, 735, 375),  QRect(8520, 840, 975, 615),
                  QRect(7800, 1800, 735, 495), QRect(8640, 1680, 855, 615),
                  QRect(840, 420, 855, 750),   QRect(7560, 4320, 1935, 975)};
    return dati;
}

// A number label drawn opaque in the window colour, with the text in the window-text colour.
QLabel *EtichettaNumero(QWidget *area, int indice, const QRect &posto)
{
    QLabel *etichetta = CreaEtichetta(area, QStringLiteral("EtNumero(%1)").arg(indice), QString(),
                                      posto, Design::Famiglia::Arial, 36);
    etichetta->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette colori = etichetta->palette();
    colori.setColor(QPalette::Window, Qt::white);
    colori.setColor(QPalette::Base, Qt::white);
    colori.setColor(QPalette::WindowText, Qt::black);
    colori.setColor(QPalette::Text, Qt::black);
    etichetta->setPalette(colori);
    // A child label normally paints no background of its own, so without this the white set in the
    // palette would not show.
    etichetta->setAutoFillBackground(true);
    return etichetta;
}

} // namespace

int SegnoTra(int primo, int secondo)
{
    if (primo > secondo)
        return 0;
    if (primo < secondo)
        return 1;
    return 2;
}

Confronto::Confronto(Ambiente &ambiente) : SchermataEsercizio(ambiente, Cornice())
{
    EtNumero[0] = EtichettaNumero(area(), 0, QRect(960, 2280, 2055, 1095));
    EtNumero[1] = EtichettaNumero(area(), 1, QRect(4800, 2280, 2175, 1095));
    // This label sits in the gap between the two numbers and stays hidden until bloccaRisposta
    // puts the right sign in it.
    Label3 = CreaEtichetta(area(), QStringLiteral("Label3"), QStringLiteral("Label3"),
                           QRect(3120, 1920, 1455, 1815), Design::Famiglia::Arial, 72);
    Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label3->hide();

    // The order must agree with the values SegnoTra returns, since the same i picks the sign, the
    // accessible name and the position and is what scegli receives. Swapping two entries here
    // alone would make right answers count as wrong.
    const std::array<const char *, 3> segni = {">", "<", "="};
    const std::array<const char *, 3> nomi = {"maggiore", "minore", "uguale"};
    const std::array<int, 3> sinistre = {945, 3150, 5355};
    for (std::size_t i = 0; i < Comando.size(); ++i) {
        Comando[i] = CreaPulsante(
            area(), QStringLiteral("Comando(%1)").arg(i), QString::fromLatin1(segni[i]),
            QRect(sinistre[i], 4200, 1695, 1170), Design::Famiglia::Arial, 72);
        Comando[i]->setAccessibleName(QString::fromLatin1(nomi[i]));
        connect(Comando[i], &QPushButton::clicked, this, [this, i] { scegli(int(i)); });
    }
    ordineTab({Comando[0], Comando[1], Comando[2]});
    // Unlike the other screens, "avanti" starts enabled: in wait mode it can replace the first
    // exercise before any answer.
    BottoneAvanti->setEnabled(true);
}

void Confronto::caricamento()
{
    PreparaAvanti();
    AzzeraConteggioIniziale();
    NuovaDomanda();
}

void Confronto::NuovaDomanda()
{
    PrimoNumero = qint16(Estrai(ambiente().casuale.valore(), 10));
    SecondoNumero = qint16(Estrai(ambiente().casuale.valore(), 10));
    CaricaColori();
    // Needed before domandaMostrata, which uses it as an index to find the expected text: 3 and 8
    // give 1, hence "<".
    SegnoGiusto = qint16(SegnoTra(PrimoNumero, SecondoNumero));
    EtNumero[0]->setText(QString::number(PrimoNumero));
    EtNumero[1]->setText(QString::number(SecondoNumero));
    diciCompito(FraseConfronto(PrimoNumero, SecondoNumero));
    domandaMostrata(QStringLiteral("%1 ? %2").arg(PrimoNumero).arg(SecondoNumero),
                    Comando[std::size_t(SegnoGiusto)]->text());
}

void Confronto::scegli(int i)
{
    // Stored before the outcome is reported, so that rispostaData already returns this choice,
    // right or wrong.
    scelto_ = i;
    if (i != SegnoGiusto) {
        RispostaSbagliata();
        return;
    }
    RispostaGiusta();
    AttendiOProsegui();
}

bool Confronto::tastoDiSchermata(const QKeyEvent &tasto)
{
    for (Pulsante *comando : Comando) {
        // Keys such as Shift carry no text and are passed over. A click on a disabled button does
        // nothing, so once the answer is locked a typed sign is still taken as handled but chooses
        // nothing.
        if (!tasto.text().isEmpty() && tasto.text() == comando->text()) {
            comando->click();
            return true;
        }
    }
    return false;
}

QString Confronto::rispostaData() const
{
    return Comando[std::size_t(scelto_)]->text();
}

void Confronto::bloccaRisposta()
{
    // The button clicked is the one of the right sign.
    Label3->setText(Comando[std::size_t(SegnoGiusto)]->text());
    Label3->show();
    for (Pulsante *comando : Comando)
        comando->setEnabled(false);
}

void Confronto::avanti()
{
    // Undoes bloccaRisposta. When the first exercise is skipped unanswered, the sign is already
    // hidden and the buttons already enabled, so these steps change nothing.
    Label3->hide();
    for (Pulsante *comando : Comando)
        comando->setEnabled(true);
    BottoneAvanti->setEnabled(false);
    NuovaDomanda();
}

Schermata *CreaForm15(Ambiente &ambiente)
{
    return new Confronto(ambiente);
}
