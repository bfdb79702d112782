#pragma once

#include "Controlli.h"

#include <QImage>
#include <QLabel>
#include <QString>

class QPainter;

// The font of the children's pictures: each picture is one emoji.
inline const QString CarattereFigure = QStringLiteral("Noto Color Emoji");

// A child's picture drawn in colour, `lato` device pixels square. Each picture is drawn once per
// size and shared by every control that shows it.
QImage DisegnoFigura(const QString &figura, int lato);

// Draws a child's picture above their name, inside `dove`: the picture as large as the room
// left by two lines of the name, the name in the control's font, smaller or cut with "…" when it
// would not fit. The same look on "Chi sei?" and in the menu.
void DisegnaBambino(QPainter &pittore, const QWidget *controllo, const QRect &dove,
                    const QString &figura, const QString &nome, QPalette::ColorRole ruoloTesto);

// One child on "Chi sei?": a large button with their picture above their name, which is also
// what a screen reader says of it.
class PulsanteBambino final : public Pulsante {
    Q_OBJECT

public:
    PulsanteBambino(const QString &figura, const QString &nome, QWidget *padre);
    QString figura() const { return figura_; }
    QString nome() const { return nome_; }

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString figura_;
    QString nome_;
};

// The child playing, shown in the menu: their picture above their name. Takes no clicks.
class EtichettaBambino final : public QLabel {
    Q_OBJECT

public:
    EtichettaBambino(const QString &figura, const QString &nome, QWidget *padre);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QString figura_;
};
