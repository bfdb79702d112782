#pragma once

#include "SchermataConTesto.h"

class QAction;
class QLabel;
class QMenu;

// One addition or subtraction with one number left blank, as drawn from r1, r2 and r3.
struct Quesito {
    // The number the exercise is built on: the sum, or the first number of a subtraction.
    qint16 NumeroDaTrovare = 0;
    qint16 RispostaAttesa = 0;
    QString domanda;
    QString TestoSoluzione;
    // The task, said and given to screen readers: «Quanto fa tre più quattro?».
    Frase frase;
};

// Additions, by TipoQuesito: 1 find the sum, 2 find an addend, 3 any of the three blanks.
// True when the type needs a third draw to choose where the blank goes.
bool AddizioneEstraeForma(qint16 tipo);
Quesito QuesitoAddizione(qint16 tipo, double r1, double r2, double r3);

// Subtractions, by TipoQuesito: -1 find the result, any other value find any of the numbers.
bool SottrazioneEstraeForma(qint16 tipo);
Quesito QuesitoSottrazione(qint16 tipo, double r1, double r2, double r3);

enum class Operazione { Addizione, Sottrazione };

// The screen of additions or of subtractions: the child types the missing number, and a menu of
// its own chooses the type of exercise. One class; the two screens differ by the table in the
// source.
class SchermataOperazione final : public SchermataConTesto {
    Q_OBJECT

public:
    SchermataOperazione(Ambiente &ambiente, Operazione operazione);

protected:
    void caricamento() override;
    void attivazione() override;
    void NuovaDomanda() override;
    bool giudica(const QString &testo) const override;
    void bloccaRisposta() override;
    // The checked item of the menu of types, as its caption reads.
    QString tipoEsercizio() const override;

private:
    void scegliTipo(QAction *voce, qint16 tipo);

    Operazione operazione_;
    qint16 TipoQuesito = 0;
    qint16 RispostaAttesa = 0;
    QString TestoSoluzione;
    QLabel *EtichettaNumero;
    QMenu *mnuTipo;
};

Schermata *CreaForm26(Ambiente &ambiente);
Schermata *CreaForm27(Ambiente &ambiente);
