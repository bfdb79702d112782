#pragma once

#include "SchermataConTesto.h"

class QLabel;

// The three runs of numbers with one place left blank.
enum class Mancante { InMezzo, Seguente, Precedente };

// The run while asking, with the blank (" 4 _______ 6" for 5 in the middle).
QString TestoDomanda(Mancante tipo, int n);
// The task, said and given to screen readers: «Scrivi il numero che sta tra quattro e sei».
Frase FraseMancante(Mancante tipo, int n);
// The completed run shown in wait mode after a right answer (" 4  5  6").
QString TestoRisolto(Mancante tipo, int n);

// A screen where the child types the missing number of a run: in the middle, the following or
// the preceding one. One class; the three screens differ by the table in the source.
class NumeroMancante final : public SchermataConTesto {
    Q_OBJECT

public:
    NumeroMancante(Ambiente &ambiente, Mancante tipo);

protected:
    void caricamento() override;
    void attivazione() override;
    void NuovaDomanda() override;
    bool giudica(const QString &testo) const override;
    void bloccaRisposta() override;

private:
    Mancante tipo_;
    QLabel *EtichettaNumero;
};

Schermata *CreaForm17(Ambiente &ambiente);
Schermata *CreaForm18(Ambiente &ambiente);
Schermata *CreaForm19(Ambiente &ambiente);
