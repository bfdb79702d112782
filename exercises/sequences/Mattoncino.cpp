#include "Mattoncino.h"

#include "Design.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

Mattoncino::Mattoncino(QWidget *area, const QString &colonna, int indice, int sinistra,
                       quint32 colore)
    : QWidget(area), indice_(indice), colore_(colore)
{
    setObjectName(colonna + QStringLiteral("(%1)").arg(indice));
    Design::Posiziona(this, sinistra, Alto(indice), Lato, Lato);
}

int Mattoncino::Alto(int indice)
{
    return 6000 - 480 * indice;
}

void Mattoncino::impostaColore(quint32 bbggrr)
{
    if (colore_ == bbggrr)
        return;
    colore_ = bbggrr;
    update();
}

void Mattoncino::paintEvent(QPaintEvent *)
{
    // Painted from the brick's own colour, never from the palette: the disabled state of the
    // style would grey it out.
    QPainter pittore(this);
    pittore.fillRect(rect(), Design::ColoreVB(colore_));
    const int linea = std::max(1, int(std::lround(Design::ScalaDi(this))));
    const QColor bordo(Qt::black);
    pittore.fillRect(0, 0, width(), linea, bordo);
    pittore.fillRect(0, height() - linea, width(), linea, bordo);
    pittore.fillRect(0, 0, linea, height(), bordo);
    pittore.fillRect(width() - linea, 0, linea, height(), bordo);
}

void Mattoncino::mousePressEvent(QMouseEvent *evento)
{
    premuto_ = evento->button() == Qt::LeftButton;
    evento->accept();
}

void Mattoncino::mouseReleaseEvent(QMouseEvent *evento)
{
    const bool clic = premuto_ && evento->button() == Qt::LeftButton &&
                      rect().contains(evento->position().toPoint());
    premuto_ = false;
    evento->accept();
    // A disabled brick gets no mouse events at all; the check guards a brick disabled between
    // the press and the release.
    if (clic && isEnabled())
        emit cliccato(indice_);
}
