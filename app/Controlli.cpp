/*
 * Paints and drives the controls the screens are built from: a push button with an SVG picture
 * above a wrapped caption, a radio button whose text may run over several lines, and functions
 * that create such widgets already named, placed and set in a font. Both key handlers of the
 * button end in one method, which asks TastoInvio what an Enter event means before it moves or
 * clicks the button. TastoInvio remembers a press until its release, and losing the focus clears
 * that memory, so the focus handler must pass its event on too. The painting methods leave frames
 * and indicators to the style and lay out text themselves.
 */
#include "Controlli.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>

namespace {

// The picture of a design button: 32 pixels on the design screen.
constexpr int LatoImmagine = 32;

} // namespace

Pulsante::Pulsante(QWidget *padre) : QPushButton(padre)
{
    setAutoDefault(false);
}

// Only the path is kept: paintEvent loads the picture from it at each painting, and an empty path
// means a caption alone.
void Pulsante::impostaImmagine(const QString &risorsa)
{
    immagine_ = risorsa;
    update();
}

void Pulsante::paintEvent(QPaintEvent *)
{
    QStylePainter pittore(this);
    QStyleOptionButton opzione;
    initStyleOption(&opzione);
    // Text and icon are emptied because the style is to draw the bevel alone; both are laid out by
    // hand below.
    opzione.text.clear();
    opzione.icon = QIcon();
    pittore.drawControl(QStyle::CE_PushButtonBevel, opzione);

    QRect interno = style()->subElementRect(QStyle::SE_PushButtonContents, &opzione, this);
    // The contents move with the bevel while the button is held down, by as much as the style
    // asks.
    if (isDown())
        interno.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opzione, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opzione, this));
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QRect testoRect =
        text().isEmpty() ? QRect() : fontMetrics().boundingRect(interno, flags, text());
    const int lato = immagine_.isEmpty() ? 0 : std::min(iconSize().height(), interno.height());
    const int spazio = (lato > 0 && !text().isEmpty()) ? 2 : 0;
    // In an interior 100 high, a picture of 32 and a caption of 20 take 54 with the gap: the
    // margin is 23, and the caption starts 57 below the top.
    const int altezza = lato + spazio + testoRect.height();
    // A caption taller than the button stays centred and is cut at both edges, as a large
    // sign on a small button; a picture is never pushed off the top.
    const int margine = (interno.height() - altezza) / 2;
    int y = interno.top() + (lato > 0 ? std::max(0, margine) : margine);

    if (lato > 0) {
        QSvgRenderer disegno(immagine_);
        const QRect dove(interno.center().x() - lato / 2, y, lato, lato);
        if (!isEnabled())
            pittore.setOpacity(0.5);
        disegno.render(&pittore, dove);
        // Only the picture of a disabled button is faded here; the caption gets its disabled look
        // from drawItemText, so full opacity must be back before it.
        pittore.setOpacity(1.0);
        y += lato + spazio;
    }
    if (!text().isEmpty()) {
        const QRect dove(interno.left(), y, interno.width(), interno.bottom() - y + 1);
        style()->drawItemText(&pittore, dove, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                              palette(), isEnabled(), text(), QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect fuoco;
        fuoco.initFrom(this);
        fuoco.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opzione, this);
        pittore.drawPrimitive(QStyle::PE_FrameFocusRect, fuoco);
    }
}

// Altro leaves the event to the caller's usual handling, Nulla is an Enter to swallow, Premuto a
// first press, Completo the release that ends it. An Enter pressed elsewhere and released here
// gives Nulla, so it clicks nothing.
TastoInvio::Esito TastoInvio::leggi(const QEvent *evento)
{
    const auto tipo = evento->type();
    if (tipo == QEvent::FocusOut) {
        premuto_ = false;
        return Esito::Altro;
    }
    if (tipo != QEvent::KeyPress && tipo != QEvent::KeyRelease)
        return Esito::Altro;
    const auto *tasto = static_cast<const QKeyEvent *>(evento);
    if (tasto->key() != Qt::Key_Return && tasto->key() != Qt::Key_Enter)
        return Esito::Altro;
    // Tested before the state is touched: a key held down neither presses again nor completes, and
    // only the real release counts.
    if (tasto->isAutoRepeat())
        return Esito::Nulla;
    if (tipo == QEvent::KeyPress) {
        premuto_ = true;
        return Esito::Premuto;
    }
    const bool completo = premuto_;
    premuto_ = false;
    return completo ? Esito::Completo : Esito::Nulla;
}

// Keys other than Enter go to QPushButton, so Space works as usual. Enter is accepted even when it
// does nothing, or it would travel on to the parent widget.
void Pulsante::tasto(QKeyEvent *evento)
{
    switch (invio_.leggi(evento)) {
    case TastoInvio::Esito::Altro:
        if (evento->type() == QEvent::KeyPress)
            QPushButton::keyPressEvent(evento);
        else
            QPushButton::keyReleaseEvent(evento);
        return;
    case TastoInvio::Esito::Premuto:
        setDown(true);
        break;
    case TastoInvio::Esito::Completo:
        setDown(false);
        click();
        break;
    case TastoInvio::Esito::Nulla:
        break;
    }
    evento->accept();
}

void Pulsante::keyPressEvent(QKeyEvent *evento)
{
    tasto(evento);
}

void Pulsante::keyReleaseEvent(QKeyEvent *evento)
{
    tasto(evento);
}

void Pulsante::focusOutEvent(QFocusEvent *evento)
{
    // Called for its effect, not its result: the release of a held Enter will go to another
    // widget, so the press is forgotten and the button raised.
    invio_.leggi(evento);
    setDown(false);
    QPushButton::focusOutEvent(evento);
}

QSize OpzioneACapo::sizeHint() const
{
    return QRadioButton::sizeHint();
}

void OpzioneACapo::paintEvent(QPaintEvent *)
{
    QStylePainter pittore(this);
    QStyleOptionButton opzione;
    initStyleOption(&opzione);
    const QRect indicatore =
        style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opzione, this);
    // A copy, so that the indicator keeps its state (checked, enabled) and only its rectangle
    // changes, centred on the full height.
    QStyleOptionButton soloIndicatore = opzione;
    soloIndicatore.rect = QRect(indicatore.left(), (height() - indicatore.height()) / 2,
                                indicatore.width(), indicatore.height());
    pittore.drawPrimitive(QStyle::PE_IndicatorRadioButton, soloIndicatore);

    const int sinistra = soloIndicatore.rect.right() + 6;
    const QRect testo(sinistra, 0, width() - sinistra, height());
    style()->drawItemText(&pittore, testo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect fuoco;
        fuoco.initFrom(this);
        fuoco.rect = fontMetrics().boundingRect(
            testo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        pittore.drawPrimitive(QStyle::PE_FrameFocusRect, fuoco);
    }
}

bool OpzioneACapo::hitButton(const QPoint &punto) const
{
    // QRadioButton would take clicks only in the area its style computes for an ordinary radio
    // button; here every line of a wrapped text must answer.
    return rect().contains(punto);
}

QLabel *CreaEtichetta(QWidget *area, const QString &nome, const QString &testo, const QRect &twips,
                      Design::Famiglia famiglia, double punti)
{
    auto *etichetta = new QLabel(testo, area);
    etichetta->setObjectName(nome);
    // Plain text, so that a text holding "<" or "&lt;" is shown as written and not read as HTML.
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->setWordWrap(true);
    etichetta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Design::Posiziona(etichetta, twips.x(), twips.y(), twips.width(), twips.height());
    Design::Carattere(etichetta, famiglia, punti);
    return etichetta;
}

Pulsante *CreaPulsante(QWidget *area, const QString &nome, const QString &testo, const QRect &twips,
                       Design::Famiglia famiglia, double punti)
{
    auto *pulsante = new Pulsante(area);
    pulsante->setObjectName(nome);
    pulsante->setText(testo);
    Design::Posiziona(pulsante, twips.x(), twips.y(), twips.width(), twips.height());
    Design::Carattere(pulsante, famiglia, punti);
    return pulsante;
}

Pulsante *CreaPulsanteImmagine(QWidget *area, const QString &nome, const QString &testo,
                               const QString &immagine, const QRect &twips, double puntiArial)
{
    auto *pulsante = CreaPulsante(area, nome, testo, twips, Design::Famiglia::Arial, puntiArial);
    pulsante->impostaImmagine(immagine);
    Design::Icona(pulsante, LatoImmagine);
    return pulsante;
}
