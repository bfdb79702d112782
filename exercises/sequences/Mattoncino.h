#pragma once

#include <QWidget>

// One square brick of a tower: a bordered square of one colour, with no caption. It answers a
// click of the left button only while enabled, and looks the same enabled or not, so that the
// child cannot tell which brick is waiting for the click.
class Mattoncino : public QWidget {
    Q_OBJECT

public:
    // Brick `indice` (0 at the bottom) of the column `colonna` standing `sinistra` twips from
    // the left: named "colonna(indice)", placed and scaled like every designed control.
    Mattoncino(QWidget *area, const QString &colonna, int indice, int sinistra, quint32 colore);

    int indice() const { return indice_; }
    // The colour, written &H00BBGGRR&.
    quint32 colore() const { return colore_; }
    void impostaColore(quint32 bbggrr);

    // Brick i has its top this many twips from the top of the client area.
    static int Alto(int indice);
    static constexpr int Lato = 495;

signals:
    void cliccato(int indice);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    // The name screen readers give the brick, by its colour.
    void nomina();

    int indice_;
    quint32 colore_;
    bool premuto_ = false;
};
