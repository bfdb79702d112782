/*
 * Draws push button and text box panels from pictures kept between paints, leaving other
 * primitives to the base style. drawPrimitive copies the option, recolours the copy's palette and
 * hands it to pannello, which turns the option's look into a byte key. That key is looked up in
 * two caches shared by the widgets this style paints: one of looks already met, one of finished
 * pictures. A look goes from unseen, to seen, to kept, and falls back when a cache evicts it.
 */
#include "Stile.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QStyleOption>
#include <cmath>
#include <memory>

int StileTrilvano::styleHint(StyleHint suggerimento, const QStyleOption *opzione,
                             const QWidget *controllo, QStyleHintReturn *ritorno) const
{
    if (suggerimento == SH_MenuBar_AltKeyNavigation)
        return 0;
    return QProxyStyle::styleHint(suggerimento, opzione, controllo, ritorno);
}

void StileTrilvano::drawPrimitive(PrimitiveElement elemento, const QStyleOption *opzione,
                                  QPainter *pittore, const QWidget *controllo) const
{
    // Buttons and text boxes keep colours of their own, as the design's controls do: the screen's
    // background does not tint their frames (the style takes them from the window colour, which
    // every screen sets to its own).
    const auto coloriPropri = [](QPalette &tavolozza) {
        for (auto gruppo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            tavolozza.setColor(gruppo, QPalette::Window,
                               QGuiApplication::palette().color(gruppo, QPalette::Window));
    };
    if (elemento == PE_PanelButtonCommand) {
        // The cast gives null for an option of another type, which then reaches the base style
        // with its palette unchanged.
        if (const auto *bottone = qstyleoption_cast<const QStyleOptionButton *>(opzione)) {
            QStyleOptionButton proprio(*bottone);
            coloriPropri(proprio.palette);
            pannello(elemento, proprio, pittore, controllo);
            return;
        }
    } else if (elemento == PE_PanelLineEdit) {
        if (const auto *cornice = qstyleoption_cast<const QStyleOptionFrame *>(opzione)) {
            QStyleOptionFrame proprio(*cornice);
            coloriPropri(proprio.palette);
            pannello(elemento, proprio, pittore, controllo);
            return;
        }
    }
    QProxyStyle::drawPrimitive(elemento, opzione, pittore, controllo);
}

void StileTrilvano::pannello(PrimitiveElement elemento, const QStyleOption &opzione,
                             QPainter *pittore, const QWidget *controllo) const
{
    const QRect &r = opzione.rect;
    // Only where a kept picture lands on exactly the same pixels.
    const QTransform &verso = pittore->deviceTransform();
    // Rotation, scaling or a fractional offset such as 10.5 would resample the picture and blur
    // its edges.
    if (r.isEmpty() || verso.type() > QTransform::TxTranslate ||
        verso.dx() != std::floor(verso.dx()) || verso.dy() != std::floor(verso.dy())) {
        QProxyStyle::drawPrimitive(elemento, &opzione, pittore, controllo);
        return;
    }
    const qreal densita = pittore->device()->devicePixelRatioF();
    QByteArray chiave;
    {
        // The position is left out, so equal panels in different places share one picture.
        // Anything else that changes the look must enter the key, or a wrong picture is reused.
        QDataStream flusso(&chiave, QIODevice::WriteOnly);
        flusso << int(elemento) << r.size() << densita << int(opzione.state)
               << int(opzione.direction);
        if (const auto *bottone = qstyleoption_cast<const QStyleOptionButton *>(&opzione))
            flusso << int(bottone->features);
        if (const auto *cornice = qstyleoption_cast<const QStyleOptionFrame *>(&opzione))
            flusso << cornice->lineWidth << cornice->midLineWidth << int(cornice->features);
        for (int ruolo = 0; ruolo < QPalette::NColorRoles; ++ruolo)
            flusso << opzione.palette.color(QPalette::ColorRole(ruolo)).rgba();
    }
    const QPixmap *tenuto = pannelli_.object(chiave);
    if (!tenuto && !visti_.contains(chiave)) {
        // A look seen once may not come back: it is kept from its second paint on.
        visti_.insert(chiave, new bool(true));
        QProxyStyle::drawPrimitive(elemento, &opzione, pittore, controllo);
        return;
    }
    if (!tenuto) {
        auto disegno = std::make_unique<QPixmap>(r.size() * densita);
        disegno->setDevicePixelRatio(densita);
        disegno->fill(Qt::transparent);
        {
            QPainter suDisegno(disegno.get());
            // Moves a panel at (30, 12) to the picture's origin; the inner block ends this painter
            // before the picture is used.
            suDisegno.translate(-r.topLeft());
            QProxyStyle::drawPrimitive(elemento, &opzione, &suDisegno, controllo);
        }
        // In KiB at 4 bytes a pixel: 100 x 40 at density 2 is 200 x 80 pixels, 62 + 1 = 63. The
        // added 1 keeps tiny pictures from costing nothing.
        const int costo = int(qint64(disegno->width()) * disegno->height() * 4 / 1024) + 1;
        tenuto = disegno.get();
        // The cache takes ownership and, when it refuses, has already deleted the picture, so
        // `tenuto` must not be used in this branch.
        if (!pannelli_.insert(chiave, disegno.release(), costo)) {
            // Larger than the whole cache: drawn directly, as the style would.
            QProxyStyle::drawPrimitive(elemento, &opzione, pittore, controllo);
            return;
        }
    }
    pittore->drawPixmap(r.topLeft(), *tenuto);
}
