#pragma once

#include <QColor>

class Casuale;
class Schermata;

// The three variants of the palette of backgrounds; B never gives pure red or pure blue, C
// never pure blue.
enum class Tavolozza { A, B, C };

// Entry `voce` (1 to 18) of the palette, written &H00BBGGRR&.
quint32 TavolozzaSfondi(Tavolozza variante, int voce);

// Draws one entry of the palette and gives the screen that background.
void CaricaColori(Schermata &schermata, Tavolozza variante);
