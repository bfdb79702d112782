#include "Abaco.h"

#include "Design.h"

#include <QGuiApplication>
#include <QInputDevice>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

namespace {

// &H00FF0000&: pure blue.
constexpr quint32 ColorePalla = 0x00FF0000;
// Room around the wire for its width, in twips.
constexpr int MargineFilo = 45;

} // namespace

PallaAbaco::PallaAbaco(QWidget *padre) : QWidget(padre)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PallaAbaco::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing);
    const double bordo = std::max(1.0, std::round(Design::ScalaDi(this)));
    pittore.setPen(QPen(palette().color(QPalette::WindowText), bordo));
    pittore.setBrush(Design::ColoreVB(ColorePalla));
    const double meta = bordo / 2.0;
    pittore.drawEllipse(QRectF(rect()).adjusted(meta, meta, -meta, -meta));
}

FiloAbaco::FiloAbaco(QWidget *area, const QLine &twips)
    : QWidget(area), linea_(twips),
      riquadro_(QRect(twips.p1(), twips.p2())
                    .normalized()
                    .adjusted(-MargineFilo, -MargineFilo, MargineFilo, MargineFilo))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Design::Posiziona(this, riquadro_.x(), riquadro_.y(), riquadro_.width(), riquadro_.height());
}

void FiloAbaco::paintEvent(QPaintEvent *)
{
    // The ends of the line in this control's pixels, whatever the scale.
    const double kx = double(width()) / riquadro_.width();
    const double ky = double(height()) / riquadro_.height();
    const auto inPixel = [&](const QPoint &p) {
        return QPointF((p.x() - riquadro_.x()) * kx, (p.y() - riquadro_.y()) * ky);
    };
    QPainter pittore(this);
    QPen penna(palette().color(QPalette::WindowText), 3.0 * Design::ScalaDi(this));
    penna.setCapStyle(Qt::FlatCap);
    pittore.setPen(penna);
    pittore.drawLine(inPixel(linea_.p1()), inPixel(linea_.p2()));
}

namespace {

// A finger or a pen: a press with no right button.
bool DaDito(const QMouseEvent *evento)
{
    const QInputDevice *dispositivo = evento->device();
    if (!dispositivo)
        return false;
    const auto tipo = dispositivo->type();
    return tipo == QInputDevice::DeviceType::TouchScreen ||
           tipo == QInputDevice::DeviceType::Stylus || tipo == QInputDevice::DeviceType::Airbrush;
}

} // namespace

BottoneUnita::BottoneUnita(QWidget *padre) : Pulsante(padre)
{
    tenuto_.setSingleShot(true);
    connect(&tenuto_, &QTimer::timeout, this, [this] { emit premuto(Qt::RightButton); });
    // A right press takes a bead off; it must not also ask for a menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void BottoneUnita::tocco()
{
    // The button stays down while held, so the child sees the touch being taken.
    tenuto_.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
}

void BottoneUnita::mousePressEvent(QMouseEvent *evento)
{
    if (evento->button() == Qt::LeftButton && DaDito(evento)) {
        QPushButton::mousePressEvent(evento);
        giu_ = true;
        tocco();
        return;
    }
    // The left button also presses the button down, as usual; the others only count.
    if (evento->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(evento);
    evento->accept();
    giu_ = true;
    emit premuto(evento->button());
}

void BottoneUnita::mouseReleaseEvent(QMouseEvent *evento)
{
    // Let go before the hold time: a tap.
    if (tenuto_.isActive()) {
        tenuto_.stop();
        emit premuto(Qt::LeftButton);
    }
    if (evento->button() == Qt::LeftButton)
        QPushButton::mouseReleaseEvent(evento);
    evento->accept();
    giu_ = false;
}

void BottoneUnita::mouseDoubleClickEvent(QMouseEvent *evento)
{
    // Every press of a quick child counts. Some window systems send the second press of a
    // double click only as a double click; others send a press and then the double click too.
    evento->accept();
    if (giu_)
        return;
    giu_ = true;
    if (evento->button() == Qt::LeftButton && DaDito(evento))
        tocco();
    else
        emit premuto(evento->button());
}

Abaco::Abaco(QWidget *area, const PostiAbaco &posti)
{
    for (int k = 0; k < Palline; ++k) {
        auto *palla = new PallaAbaco(area);
        palla->setObjectName(QStringLiteral("pal_u(%1)").arg(k));
        Design::Posiziona(palla, posti.primaPalla.x(), posti.primaPalla.y() - Passo * k, Lato,
                          Lato);
        palle_[std::size_t(k)] = palla;
    }
    filo_ = new FiloAbaco(area, posti.filo);
    filo_->setObjectName(QStringLiteral("FiloAbaco(2)"));
    // The wire runs over the beads, through their middles.
    filo_->raise();

    bottone_ = new BottoneUnita(area);
    bottone_->setObjectName(QStringLiteral("Bot_u"));
    bottone_->setText(QStringLiteral("u"));
    Design::Posiziona(bottone_, posti.bottone.x(), posti.bottone.y(), posti.bottone.width(),
                      posti.bottone.height());
    Design::Carattere(bottone_, Design::Famiglia::Arial, 24);
}

void Abaco::Mostra(int valore)
{
    const int n = std::clamp(valore, 0, Palline);
    for (int k = 0; k < Palline; ++k)
        palle_[std::size_t(k)]->setVisible(k < n);
}
