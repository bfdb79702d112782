#include "FormAvvio.h"

#include "Ambiente.h"
#include "Controlli.h"
#include "Frasi.h"
#include "Registro.h"
#include "Tavolozza.h"

#include <QLabel>

FormAvvio::FormAvvio(Ambiente &ambiente)
    : Schermata(ambiente, QStringLiteral("FormAvvio"), 0x00FFFF00)
{
    auto *avvio = CreaPulsanteImmagine(area(), QStringLiteral("Command1"), QStringLiteral("Avvio"),
                                       Immagini::Bimba, QRect(2730, 5355, 4425, 1065), 24);
    CreaEtichetta(area(), QStringLiteral("Label2(1)"), QStringLiteral("Pelmora"),
                  QRect(1920, 240, 4935, 855), Design::Famiglia::Arial, 18);
    CreaEtichetta(area(), QStringLiteral("Label2(0)"), QStringLiteral("  Trilvano"),
                  QRect(1440, 1200, 6975, 3615), Design::Famiglia::Arial, 72);
    // The class is read on the click, not before the first frame: a start is not slowed. Without
    // a class, the answers are kept without a name and "Chi sei?" has nobody to ask.
    connect(avvio, &QPushButton::clicked, this, [this] {
        Ambiente &ambiente = this->ambiente();
        const bool classe = !ambiente.registro.classe().isEmpty();
        ambiente.navigatore.vai(classe ? QStringLiteral("FormBambini") : QStringLiteral("FormMenu"),
                                this);
    });
}

QString FormAvvio::iconaFinestra() const
{
    // The picture of its button.
    return Immagini::Bimba;
}

void FormAvvio::caricamento()
{
    CaricaColori(*this, Tavolozza::A);
}

void FormAvvio::attivazione()
{
    Parla(ambiente(), FraseAvvio());
}

void FormAvvio::chiusuraRichiesta()
{
    // When the class hid the menu's "Esci", only the teacher's area ends the program.
    if (!ambiente().impostazioni.esci)
        return;
    conDialogo([this] { ChiediUscita(ambiente(), this); });
}
