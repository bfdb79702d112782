#pragma once

#include "Controlli.h"
#include "SchermataEsercizio.h"

class QLineEdit;

// Where the answer box stands and how it behaves on one screen.
struct DatiTesto {
    QRect posto;
    double punti = 36;
    // Letters "a" to "z" typed arrive in the box as capitals.
    bool maiuscole = false;
};

// An exercise screen on which the child types the answer into `Text1` and presses Enter.
class SchermataConTesto : public SchermataEsercizio {
    Q_OBJECT

public:
    SchermataConTesto(Ambiente &ambiente, const DatiCornice &cornice, const DatiTesto &testo);

protected:
    // True when the text in the box (never empty) is the right answer.
    virtual bool giudica(const QString &testo) const = 0;
    // The text in the box, as typed.
    QString rispostaData() const override;

    // The reactions; a wrong answer gives the box the focus again, with the text left in it.
    virtual void reazioneGiusta();
    virtual void reazioneSbagliata();
    // Wait mode: the box is disabled, keeping what was typed.
    void bloccaRisposta() override;
    // "avanti": the box enabled again, "avanti" disabled, a new exercise.
    void avanti() override;

    // Empties the box for a new exercise.
    void svuota();
    // Gives the box the focus if it is enabled.
    void fuocoSeAbilitato();

    bool eventFilter(QObject *oggetto, QEvent *evento) override;

    QLineEdit *Text1;

private:
    void leggiRisposta();

    bool maiuscole_;
    bool inConversione_ = false;
    TastoInvio invio_;
};
