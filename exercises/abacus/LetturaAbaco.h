#pragma once

#include "Abaco.h"
#include "SchermataConTesto.h"

// The two ways of reading the abacus: writing the number in words or in digits.
enum class Lettura { InLettere, InCifre };

// A screen that shows 1 to 9 beads on the abacus and asks the child to type how many: in words
// (letters typed arrive as capitals) or in digits. One class; the two screens differ by the
// table in the source. The button "u" is only part of the picture here.
class LetturaAbaco final : public SchermataConTesto {
    Q_OBJECT

public:
    LetturaAbaco(Ambiente &ambiente, Lettura tipo);

protected:
    void attivazione() override;
    void NuovaDomanda() override;
    bool giudica(const QString &testo) const override;
    void reazioneGiusta() override;
    void reazioneSbagliata() override;

private:
    Lettura tipo_;
    Abaco abaco_;
};

Schermata *CreaForm5(Ambiente &ambiente);
Schermata *CreaForm6(Ambiente &ambiente);
