#pragma once

#include "Controlli.h"

#include <QLine>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <array>

// One bead of the abacus: a blue disc with a thin outline, filling its rectangle.
class PallaAbaco final : public QWidget {
    Q_OBJECT

public:
    explicit PallaAbaco(QWidget *padre);

protected:
    void paintEvent(QPaintEvent *evento) override;
};

// The wire of the abacus: a line between two design points, 3 pixels wide on the design screen.
// The control covers the line's bounding box with a small margin, so the line scales with it.
class FiloAbaco final : public QWidget {
    Q_OBJECT

public:
    FiloAbaco(QWidget *area, const QLine &twips);

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QLine linea_;    // in twips
    QRect riquadro_; // the control's design rectangle, in twips
};

// The units button "u". It reports every mouse press with its button, each press of a double
// click once. The screens act on these presses only, never on `clicked`, so a click from the
// keyboard or from code does nothing; no context menu opens on it. A finger or a pen has no
// right button: a tap reports a left press, and a touch held for the platform's press-and-hold
// time reports a right one.
class BottoneUnita final : public Pulsante {
    Q_OBJECT

public:
    explicit BottoneUnita(QWidget *padre);

signals:
    void premuto(Qt::MouseButton bottone);

protected:
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    void tocco();

    // A press that has not been released yet.
    bool giu_ = false;
    // Runs while a finger or a pen is held on the button.
    QTimer tenuto_;
};

// Where the abacus stands on one screen, in twips.
struct PostiAbaco {
    QLine filo;
    // The top left corner of the lowest bead; the others stand 420 twips higher each.
    QPoint primaPalla;
    QRect bottone;
};

// The one-wire abacus: the wire `FiloAbaco(2)` over the nine beads `pal_u(0)`..`pal_u(8)`, and
// the button `Bot_u` below. Its controls are placed on the screen's client area.
class Abaco {
public:
    static constexpr int Palline = 9;
    static constexpr int Passo = 420;
    static constexpr int Lato = 435;

    Abaco(QWidget *area, const PostiAbaco &posti);

    // Shows `valore` beads from the bottom of the wire up (0 to 9; outside that, the nearest).
    void Mostra(int valore);

    QWidget *palla(int k) const { return palle_[std::size_t(k)]; }
    BottoneUnita *Bot_u() const { return bottone_; }

private:
    std::array<PallaAbaco *, Palline> palle_{};
    FiloAbaco *filo_;
    BottoneUnita *bottone_;
};
