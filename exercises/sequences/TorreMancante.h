#pragma once

#include "SchermataConConferma.h"

#include <array>

class Mattoncino;
class QLabel;

// The three rows of towers growing by one brick, with one tower left for the child to build.
enum class Torre { InMezzo, Seguente, Precedente };

// The heights of one exercise, drawn from r in [0, 1).
struct AltezzeTorri {
    qint16 sinistra;  // the left tower, 1 to 7
    qint16 daTrovare; // the child's tower, 2 to 8
    qint16 destra;    // the right tower, 3 to 9
};
AltezzeTorri AltezzeDa(double r);
// The question for the registro, by the heights of the towers shown: «torri: 3 ? 5».
QString DomandaTorre(Torre tipo, const AltezzeTorri &altezze);
// The task, said and given to screen readers: «Costruisci la torre che viene dopo la torre di
// un mattoncino».
Frase FraseTorre(Torre tipo, const AltezzeTorri &altezze);

// A screen where the child builds the missing tower by clicking the bricks of the middle column
// from the bottom up, then presses "Conferma". One class; the three screens differ by the table
// in the source. The background never changes.
class TorreMancante final : public SchermataConConferma {
    Q_OBJECT

public:
    TorreMancante(Ambiente &ambiente, Torre tipo);

protected:
    void NuovaDomanda() override;
    bool costruzioneGiusta() const override;
    // The bricks coloured, counted.
    QString rispostaData() const override;
    void Ricomincia() override;
    // "+" colours the next brick, as a click on it does; "-" takes the last one back.
    bool tastoDiSchermata(const QKeyEvent &tasto) override;

private:
    void cliccaMattoncino(int i);
    void togliMattoncino();
    // The towers' heights for screen readers, on the towers' outlines.
    void nominaTorri();

    Torre tipo_;
    QLabel *EtichettaNumero;
    QLabel *Label6;
    std::array<Mattoncino *, 9> Label3; // the left given tower
    std::array<Mattoncino *, 9> Label5; // the child's tower
    std::array<Mattoncino *, 9> Label4; // the right given tower
    // Under each column, its outline: named by the tower's height, it takes no clicks.
    QWidget *TorreSinistra;
    QWidget *TorreBambino;
    QWidget *TorreDestra;

    qint16 AltezzaSinistra = 0;
    qint16 AltezzaDaTrovare = 0;
    qint16 AltezzaDestra = 0;
    qint16 MattonciniColorati = 0;
};

Schermata *CreaForm12(Ambiente &ambiente);
Schermata *CreaForm13(Ambiente &ambiente);
Schermata *CreaForm14(Ambiente &ambiente);
