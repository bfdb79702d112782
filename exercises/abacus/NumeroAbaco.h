#pragma once

#include "Abaco.h"
#include "SchermataEsercizio.h"

class QLabel;

// The screen where the child reads a number in words and builds it on the abacus: a left press
// on "u" puts a bead on, any other button takes the top one off, "Conferma" checks.
class NumeroAbaco final : public SchermataEsercizio {
    Q_OBJECT

public:
    explicit NumeroAbaco(Ambiente &ambiente);

protected:
    void caricamento() override;
    void NuovaDomanda() override;
    // Wait mode: only "Conferma" is locked; the beads stay and can still be changed.
    void bloccaRisposta() override;
    void avanti() override;

private:
    void premuto(Qt::MouseButton bottone);
    void Ricomincia();
    void Conferma();

    Abaco abaco_;
    QLabel *EtichettaNumero;
    Pulsante *Bot_ricomincia;
    Pulsante *BottoneConferma;
    // The beads the child has put on the wire, 0 to 9: pal_u(k) is visible exactly when
    // k < PallineInserite.
    qint16 PallineInserite = 0;
};

Schermata *CreaForm4(Ambiente &ambiente);
