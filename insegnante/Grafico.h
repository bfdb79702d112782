#pragma once

#include "Analisi.h"

#include <QWidget>

class QPainter;

// A child's share right per exercise over the days: one small chart per exercise with answers,
// side by side, each with its name, the days along the bottom and 0-100% up the side. The
// screen and the printed report draw it with the same routine.
void DisegnaAndamento(QPainter &pittore, const QRectF &dove, const QList<Andamento> &andamento,
                      const QDate &dal, const QDate &al);

// The same on screen. A screen reader gets the points as text (its accessible description).
class GraficoAndamento final : public QWidget {
    Q_OBJECT

public:
    explicit GraficoAndamento(QWidget *padre = nullptr);
    void imposta(const QList<Andamento> &andamento, const QDate &dal, const QDate &al);
    // The points in words: "trova il numero in mezzo: 2 marzo 50%, 3 marzo 75%; ...".
    static QString Descrizione(const QList<Andamento> &andamento);

    // In lines of its font: the chart grows with it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    QList<Andamento> andamento_;
    QDate dal_;
    QDate al_;
};
