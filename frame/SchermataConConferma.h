#pragma once

#include "SchermataEsercizio.h"

class Pulsante;

// Where "Ricomincia" and "Conferma" stand on one screen, in twips.
struct PostiConferma {
    QRect ricomincia;
    QRect conferma;
};

// An exercise screen on which the child builds the answer (beads, bricks) and checks it with
// "Conferma"; "Ricomincia" starts the building over. Everything starts at load. In wait mode
// only "Conferma" is locked: the building and "Ricomincia" keep working until "avanti".
class SchermataConConferma : public SchermataEsercizio {
    Q_OBJECT

public:
    SchermataConConferma(Ambiente &ambiente, const DatiCornice &cornice,
                         const PostiConferma &posti);

protected:
    // True when what the child built is the answer.
    virtual bool costruzioneGiusta() const = 0;
    // Empties what the child built.
    virtual void Ricomincia() = 0;

    // "avanti" by the mode, counters and their labels to "0", the first exercise.
    void caricamento() override;
    void bloccaRisposta() override;
    // A new exercise first, then "Conferma" unlocked and "avanti" locked.
    void avanti() override;

    Pulsante *Bot_ricomincia;
    Pulsante *BottoneConferma;

private:
    // The label shows the new count before the success sound; the failure sound comes first.
    void Conferma();
};
