#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

// The screens are designed for 800 x 600 pixels, measured in twips (15 to a pixel).
namespace Design {

inline constexpr int TwipsPerPixel = 15;
inline constexpr int LarghezzaDesign = 800;
inline constexpr int AltezzaDesign = 600;

enum class Famiglia { Arial, MsSansSerif };

// Places a control at a design rectangle, in twips from the top left of the client area.
void Posiziona(QWidget *controllo, int sinistra, int alto, int larghezza, int altezza);
// Gives a control a design font: its pixel size follows the scale of the screen.
void Carattere(QWidget *controllo, Famiglia famiglia, double punti, bool grassetto = true);
// Reads the system's fonts and finds the design's families among them. Safe on any thread:
// run on a second one while the first screen is built, it takes that time off the start.
void PreparaCaratteri();
// Gives a picture button a picture of `pixel` pixels on the design screen.
void Icona(QWidget *pulsante, int pixel);

// The uniform scale of a screen of the given size: exactly 1 at 800 x 600.
double Scala(const QSize &schermo);
// The scale of the screen that holds a control.
double ScalaDi(const QWidget *controllo);
// Places every designed control below `area` for a screen of the given size.
void Applica(QWidget *area, const QSize &schermo);

// The rectangle in pixels of a design rectangle, at the scale s with the design centred in
// a client area `larghezzaArea` wide.
QRect InPixel(const QRect &twips, double s, int larghezzaArea);

// A colour written &H00BBGGRR&.
QColor ColoreVB(quint32 bbggrr);

} // namespace Design

// A whole number with one space in front when it is not negative: 3 gives " 3".
QString FormaConSegno(qint64 numero);
