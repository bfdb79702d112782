#pragma once

#include "SchermataConTesto.h"

class QLabel;

// The two ways of writing a number that the child practises.
enum class Scrittura {
    InCifre,  // the number is shown in words, the child types its digits
    InLettere // the number is shown in digits, the child types its words
};

// A screen that shows a number one way and asks the child to write it the other way. One
// class; the two screens differ by the table in the source.
class ScriviNumero final : public SchermataConTesto {
    Q_OBJECT

public:
    ScriviNumero(Ambiente &ambiente, Scrittura scrittura);

protected:
    void caricamento() override;
    void attivazione() override;
    void NuovaDomanda() override;
    bool giudica(const QString &testo) const override;

private:
    Scrittura scrittura_;
    QLabel *EtichettaNumero;
    QLabel *Label3;
};

Schermata *CreaForm7(Ambiente &ambiente);
Schermata *CreaForm8(Ambiente &ambiente);
