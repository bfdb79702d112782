#pragma once

#include "Risposta.h"
#include "Schermata.h"

#include <QList>

class PulsanteBambino;
class Pulsante;
class QLabel;

// Where the children's buttons stand on "Chi sei?", in twips: as large as the class allows, and
// never smaller than a finger needs; a class larger than one page is shown a page at a time.
struct GrigliaBambini {
    int colonne = 1;
    int righe = 1;
    // Buttons on one page: every child, when they all fit.
    int perPagina = 1;
    bool pagine = false;
    // The top left corner of the grid and the size of one button.
    int sinistra = 0;
    int alto = 0;
    int larghezza = 0;
    int altezza = 0;
    // The size of the names on the buttons.
    double punti = 12;

    // The button at place `posto` (0 to perPagina - 1) of a page.
    QRect posto(int posto) const;
};
GrigliaBambini CalcolaGriglia(int bambini);

// "Chi sei?": every child of the class as a large button, their picture above their name.
// Choosing one starts their turn and opens the menu.
class FormBambini final : public Schermata {
    Q_OBJECT

public:
    explicit FormBambini(Ambiente &ambiente);

    int pagina() const { return pagina_; }
    int pagine() const;

protected:
    void caricamento() override;
    // Asks "Chi sei?" aloud.
    void attivazione() override;
    void chiusuraRichiesta() override;
    bool tastoDiSchermata(const QKeyEvent &tasto) override;
    // A child's name is said when their button is touched or gets the keyboard.
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void scegli(int indice);
    // Shows page `pagina` (turning round at either end) with the keyboard on child `fuoco`.
    void mostraPagina(int pagina, int fuoco);
    void vaiA(int indice);

    QList<Bambino> bambini_;
    QList<PulsanteBambino *> pulsanti_;
    GrigliaBambini griglia_;
    int pagina_ = 0;
    Pulsante *precedente_ = nullptr;
    Pulsante *successiva_ = nullptr;
    QLabel *etichettaPagina_ = nullptr;
};
