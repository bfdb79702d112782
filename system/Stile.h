#pragma once

#include <QByteArray>
#include <QCache>
#include <QPixmap>
#include <QProxyStyle>

// The style of the program: a lone Alt does not take the keyboard into the menu bar; push
// buttons and text boxes keep the system's colours for their frames whatever the screen's
// colour; and their panels, once drawn twice alike, are kept, a few of them. The underlying
// style would keep them in the pixmap cache, which is off (see Schermata), and draws them afresh
// on every paint otherwise: at a large size their antialiased frames are most of what an answer
// repaints. Its own cache keys on the palette's identity, which every screen makes anew; this
// one keys on the colours.
class StileTrilvano final : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint suggerimento, const QStyleOption *opzione, const QWidget *controllo,
                  QStyleHintReturn *ritorno) const override;
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption *opzione, QPainter *pittore,
                       const QWidget *controllo = nullptr) const override;

private:
    void pannello(PrimitiveElement elemento, const QStyleOption &opzione, QPainter *pittore,
                  const QWidget *controllo) const;

    mutable QCache<QByteArray, QPixmap> pannelli_{2048}; // KiB
    mutable QCache<QByteArray, bool> visti_{64};
};
