#pragma once

#include "Schermata.h"

#include <array>

class QButtonGroup;

// One exercise button of the menu and the screen it opens.
struct VoceMenu {
    const char *pulsante;
    const char *didascalia;
    int sinistra;
    int alto;
    const char *schermata;
};

// The fourteen exercise buttons, in their places.
extern const std::array<VoceMenu, 14> VociMenu;

// The main menu: the exercises, the choice between waiting for "avanti" and going on at once,
// the way out of the program and the way into the teacher's area. The class's settings choose
// the exercises shown and whether "Esci" is there.
class FormMenu final : public Schermata {
    Q_OBJECT

public:
    explicit FormMenu(Ambiente &ambiente);

protected:
    void caricamento() override;
    void chiusuraRichiesta() override;

private:
    QButtonGroup *opzioni_;
};
