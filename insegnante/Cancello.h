#pragma once

#include <QWidget>

class Ambiente;
class CasellaTesto;
class Pulsante;
class QLabel;
class QTimer;

// The gate of the teacher's area. Before a PIN exists it asks for a number above a thousand
// written in words (typed in digits), then for a new PIN twice; afterwards for the PIN. A wrong
// answer never says which part was wrong; three in a row close the gate for a minute on the
// environment's clock, kept in the shared state so that leaving and coming back does not
// reopen it.
class Cancello final : public QWidget {
    Q_OBJECT

public:
    enum class Fase { Numero, SceltaPin, Pin };

    Cancello(Ambiente &ambiente, QWidget *padre);
    // Reads whether a PIN exists (drawing the number when it does not) and whether the gate
    // is closed. Called once the screen's colours are drawn.
    void prepara();

    Fase fase() const { return fase_; }
    bool chiuso() const;
    // The control that takes the keyboard when the gate is shown.
    QWidget *primo() const;

signals:
    void entrato();
    void indietro();

private:
    void conferma();
    void sbagliato();
    void mostraFase(Fase fase);
    void controllaChiusura();

    Ambiente &ambiente_;
    Fase fase_ = Fase::Pin;
    qint64 numero_ = 0;
    QLabel *domanda_;
    QLabel *etichettaRisposta_;
    CasellaTesto *risposta_;
    QLabel *etichettaRipeti_;
    CasellaTesto *ripeti_;
    QLabel *messaggio_;
    Pulsante *entra_;
    Pulsante *torna_;
    QTimer *riapertura_;
};
