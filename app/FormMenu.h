#pragma once

#include "Schermata.h"
#include "Voce.h"

#include <QPointer>
#include <array>
#include <map>

class QButtonGroup;
class QTimer;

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

    // How long the pointer or a finger rests on a button before its name is said.
    static constexpr int AttesaNomeMs = 600;

protected:
    void caricamento() override;
    // Says the menu's sentence as it appears.
    void attivazione() override;
    void chiusuraRichiesta() override;
    // The menu's sentence again: the loudspeaker button, F5.
    bool ripeti() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    // `controllo` says `nome` when the pointer rests on it or a finger holds it.
    void nominabile(QWidget *controllo, const Frase &nome);

    QButtonGroup *opzioni_;
    std::map<const QObject *, Frase> nomi_;
    // The wait before a name is said ("AttesaNome"), and the control it is for.
    QTimer *attesaNome_;
    QPointer<QWidget> sotto_;
};
