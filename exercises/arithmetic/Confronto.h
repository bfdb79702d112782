#pragma once

#include "SchermataEsercizio.h"

#include <array>

class Pulsante;
class QLabel;

// The sign that holds between two numbers, as the index of its button: 0 ">", 1 "<", 2 "=".
int SegnoTra(int primo, int secondo);

// The screen where the child chooses ">", "<" or "=" between two numbers from 0 to 9.
class Confronto final : public SchermataEsercizio {
    Q_OBJECT

public:
    explicit Confronto(Ambiente &ambiente);

protected:
    void caricamento() override;
    void NuovaDomanda() override;
    void bloccaRisposta() override;
    void avanti() override;
    // The keys ">", "<" and "=" click their sign, on any layout and on the keypad.
    bool tastoDiSchermata(const QKeyEvent &tasto) override;
    // The sign chosen.
    QString rispostaData() const override;

private:
    void scegli(int i);

    std::array<QLabel *, 2> EtNumero;
    QLabel *Label3;
    std::array<Pulsante *, 3> Comando;

    qint16 PrimoNumero = 0;
    qint16 SecondoNumero = 0;
    qint16 SegnoGiusto = 0;
    int scelto_ = 0;
};

Schermata *CreaForm15(Ambiente &ambiente);
