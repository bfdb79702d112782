#pragma once

#include "Abaco.h"
#include "SchermataConConferma.h"

class QLabel;

// The screen where the child reads a number in words and builds it on the abacus: a left press
// on "u" puts a bead on, any other button takes the top one off, "Conferma" checks.
class NumeroAbaco final : public SchermataConConferma {
    Q_OBJECT

public:
    explicit NumeroAbaco(Ambiente &ambiente);

protected:
    void NuovaDomanda() override;
    bool costruzioneGiusta() const override;
    // The beads on the wire, counted.
    QString rispostaData() const override;
    void Ricomincia() override;
    // "+" and "-" do what a left and a right press on "u" do.
    bool tastoDiSchermata(const QKeyEvent &tasto) override;

private:
    void premuto(Qt::MouseButton bottone);

    Abaco abaco_;
    QLabel *EtichettaNumero;
    // The beads the child has put on the wire, 0 to 9: pal_u(k) is visible exactly when
    // k < PallineInserite.
    qint16 PallineInserite = 0;
};

Schermata *CreaForm4(Ambiente &ambiente);
