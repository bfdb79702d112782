#pragma once

#include "Impostazioni.h"
#include "Navigatore.h"
#include "Stato.h"
#include "Voce.h"

#include <QString>
#include <functional>

class Casuale;
class Dialoghi;
class Registro;
class QWidget;
class Suonatore;

// The three lines of the information box.
struct TestiInformazioni {
    QString NomeAutore;
    QString SitoWeb;
    QString PostaElettronica;
};

// Everything a screen is given: the shared state and the seams to the outside world.
class Ambiente {
public:
    Ambiente(Casuale &casuale, Suonatore &suonatore, Dialoghi &dialoghi, Registro &registro,
             TestiInformazioni informazioni, QString cartellaProgramma);
    Ambiente(const Ambiente &) = delete;
    Ambiente &operator=(const Ambiente &) = delete;

    Stato stato;
    Casuale &casuale;
    Suonatore &suonatore;
    Dialoghi &dialoghi;
    // Who plays, and every answer kept.
    Registro &registro;
    Navigatore navigatore;
    // The class's settings, read once the first frame is on screen and changed in the
    // teacher's area; the menu and the frame read them each time they need them.
    ImpostazioniClasse impostazioni;
    // Milliseconds on a clock that never goes back (the teacher's gate closes for a minute);
    // a test sets its own.
    std::function<qint64()> orologio;
    // The voice that says the tasks; silent until the program gives it one.
    Voce &voce() const { return *voce_; }
    void usaVoce(Voce &voce) { voce_ = &voce; }
    const TestiInformazioni informazioni;
    // The folder of the executable, without a trailing separator.
    const QString cartellaProgramma;

private:
    VoceMuta muta_;
    Voce *voce_ = &muta_;
};

// The information box of every screen.
void MostraInformazioni(Ambiente &ambiente, QWidget *padre);
// The quit question, said aloud as the box opens; Yes ends the program.
void ChiediUscita(Ambiente &ambiente, QWidget *padre);

// Says `frase`, `ritardoMs` from now, when the class wants the voice and no screen reader is
// listening (it would speak over the reader). Screens speak through here, never to the voice.
void Parla(Ambiente &ambiente, const Frase &frase, int ritardoMs = 0);
// Stops the sentence being said, and one waiting to start.
void Taci(Ambiente &ambiente);
// Makes sentences ready to be said at once later; nothing when the class turned the voice off.
void Prepara(Ambiente &ambiente, const QList<Frase> &frasi);
