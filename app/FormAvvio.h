#pragma once

#include "Schermata.h"

// The start screen: the name of the program and the single button "Avvio".
class FormAvvio final : public Schermata {
    Q_OBJECT

public:
    explicit FormAvvio(Ambiente &ambiente);

    QString iconaFinestra() const override;

protected:
    void caricamento() override;
    // Says how to begin, as the screen appears.
    void attivazione() override;
    void chiusuraRichiesta() override;
};
