#include "Controlli.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>
#include <cmath>
#include <map>

namespace {

// The picture of a design button: 32 pixels on the design screen.
constexpr int LatoImmagine = 32;

// Design pixels scaled to the screen of a control, never less than `minimo`.
int Pixel(const QWidget *controllo, double design, int minimo = 1)
{
    return std::max(minimo, int(std::lround(design * Design::ScalaDi(controllo))));
}

} // namespace

int LarghezzaFuoco(const QWidget *controllo)
{
    return Pixel(controllo, 3, 2) + Pixel(controllo, 1);
}

void DisegnaFuoco(QPainter &pittore, const QWidget *controllo, const QRect &dove)
{
    // A coloured band with a dark line inside it: one of the two stands out on any colour.
    const int spessore = Pixel(controllo, 3, 2);
    const int linea = Pixel(controllo, 1);
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing, false);
    pittore.setBrush(Qt::NoBrush);
    const QRectF esterno =
        QRectF(dove).adjusted(spessore / 2.0, spessore / 2.0, -spessore / 2.0, -spessore / 2.0);
    pittore.setPen(QPen(controllo->palette().color(QPalette::Highlight), spessore));
    pittore.drawRect(esterno);
    const double dentro = (spessore + linea) / 2.0;
    pittore.setPen(QPen(controllo->palette().color(QPalette::WindowText), linea));
    pittore.drawRect(esterno.adjusted(dentro, dentro, -dentro, -dentro));
    pittore.restore();
}

void CasellaTesto::paintEvent(QPaintEvent *evento)
{
    QLineEdit::paintEvent(evento);
    if (hasFocus()) {
        QPainter pittore(this);
        DisegnaFuoco(pittore, this, rect());
    }
}

namespace {

// The focus mark of a push button, drawn on its window around the button's face: a caption may
// fill the face (a long one on a narrow button, a large one under a picture), and a mark inside
// the face covered its first and last letters. It follows the button wherever the button and
// the widgets that hold it move, shows only while the button has the focus, and takes no click.
class AnelloFuoco final : public QWidget {
public:
    explicit AnelloFuoco(QWidget *controllo) : QWidget(controllo->window()), controllo_(controllo)
    {
        setObjectName(QStringLiteral("AnelloFuoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        segui();
    }

    // Placed around the button and shown while it has the focus; hidden otherwise.
    void segui()
    {
        QWidget *finestra = controllo_->window();
        if (parentWidget() != finestra || osservati_.isEmpty()) {
            for (const QPointer<QWidget> &osservato : std::as_const(osservati_))
                if (osservato)
                    osservato->removeEventFilter(this);
            osservati_.clear();
            if (parentWidget() != finestra)
                setParent(finestra);
            // The button and every widget between it and the window move it.
            for (QWidget *w = controllo_; w && w != finestra; w = w->parentWidget()) {
                w->installEventFilter(this);
                osservati_ << w;
            }
        }
        if (!controllo_->hasFocus() || !controllo_->isVisible() || controllo_->isWindow()) {
            hide();
            return;
        }
        const int l = LarghezzaFuoco(controllo_);
        const QRect faccia(controllo_->mapTo(finestra, QPoint(0, 0)), controllo_->size());
        setGeometry(faccia.adjusted(-l, -l, l, l));
        // Only the band is this widget's: the button beneath is painted as ever.
        setMask(QRegion(rect()) - QRegion(rect().adjusted(l, l, -l, -l)));
        raise();
        show();
        update();
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        switch (evento->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::ParentChange:
        case QEvent::PaletteChange:
        case QEvent::FontChange:
            segui();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(oggetto, evento);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter pittore(this);
        DisegnaFuoco(pittore, controllo_, rect());
    }

private:
    QWidget *controllo_;
    QList<QPointer<QWidget>> osservati_;
};

} // namespace

Pulsante::Pulsante(QWidget *padre) : QPushButton(padre)
{
    setAutoDefault(false);
}

Pulsante::~Pulsante()
{
    delete anello_;
}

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
    opzione.text.clear();
    opzione.icon = QIcon();
    // The face's own outline takes the focus colour as well, however the focus came.
    if (hasFocus())
        opzione.state |= QStyle::State_KeyboardFocusChange;
    pittore.drawControl(QStyle::CE_PushButtonBevel, opzione);

    QRect interno = style()->subElementRect(QStyle::SE_PushButtonContents, &opzione, this);
    if (isDown())
        interno.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opzione, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opzione, this));
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap;
    const QRect testoRect =
        text().isEmpty() ? QRect() : fontMetrics().boundingRect(interno, flags, text());
    const int lato = immagine_.isEmpty() ? 0 : std::min(iconSize().height(), interno.height());
    const int spazio = (lato > 0 && !text().isEmpty()) ? 2 : 0;
    const int altezza = lato + spazio + testoRect.height();
    // A caption taller than the button stays centred and is cut at both edges, as a large
    // sign on a small button; a picture is never pushed off the top.
    const int margine = (interno.height() - altezza) / 2;
    int y = interno.top() + (lato > 0 ? std::max(0, margine) : margine);

    if (lato > 0) {
        const QRect dove(interno.center().x() - lato / 2, y, lato, lato);
        if (!isEnabled())
            pittore.setOpacity(0.5);
        const qreal densita = devicePixelRatioF();
        pittore.drawImage(dove, Immagini::Disegno(immagine_, int(std::lround(lato * densita))));
        pittore.setOpacity(1.0);
        y += lato + spazio;
    }
    if (!text().isEmpty()) {
        const QRect dove(interno.left(), y, interno.width(), interno.bottom() - y + 1);
        style()->drawItemText(&pittore, dove, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                              palette(), isEnabled(), text(), QPalette::ButtonText);
    }
}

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

void Pulsante::focusInEvent(QFocusEvent *evento)
{
    QPushButton::focusInEvent(evento);
    // From then on the mark follows the focus by itself.
    if (!anello_)
        anello_ = new AnelloFuoco(this);
}

void Pulsante::focusOutEvent(QFocusEvent *evento)
{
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
    // The circle grows with the screen, as the caption does.
    const QRect indicatore =
        style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opzione, this);
    const int lato = Pixel(this, indicatore.width());
    QStyleOptionButton soloIndicatore = opzione;
    soloIndicatore.rect = QRect(indicatore.left(), (height() - lato) / 2, lato, lato);
    pittore.drawPrimitive(QStyle::PE_IndicatorRadioButton, soloIndicatore);

    const int sinistra = soloIndicatore.rect.right() + Pixel(this, 6);
    const QRect testo(sinistra, 0, width() - sinistra, height());
    style()->drawItemText(&pittore, testo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                          palette(), isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        const int margine = Pixel(this, 3, 2);
        const QRect scritta = fontMetrics().boundingRect(
            testo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
        DisegnaFuoco(pittore, this,
                     scritta.adjusted(-margine * 2, -margine * 2, margine * 2, margine * 2) &
                         rect());
    }
}

bool OpzioneACapo::hitButton(const QPoint &punto) const
{
    return rect().contains(punto);
}

namespace Immagini {

QImage Disegno(const QString &risorsa, int lato)
{
    static std::map<std::pair<QString, int>, QImage> disegni;
    const auto chiave = std::make_pair(risorsa, lato);
    const auto trovato = disegni.find(chiave);
    if (trovato != disegni.end())
        return trovato->second;
    // Sizes change only with the screen: a handful of entries, but never an endless heap.
    if (disegni.size() >= 64)
        disegni.clear();
    QImage disegno(lato, lato, QImage::Format_ARGB32_Premultiplied);
    disegno.fill(Qt::transparent);
    QPainter pittore(&disegno);
    QSvgRenderer(risorsa).render(&pittore, QRectF(0, 0, lato, lato));
    pittore.end();
    return disegni.emplace(chiave, disegno).first->second;
}

QIcon IconaFinestra(const QString &risorsa)
{
    static std::map<QString, QIcon> icone;
    const auto trovata = icone.find(risorsa);
    if (trovata != icone.end())
        return trovata->second;
    QIcon icona;
    for (int lato : {16, 24, 32, 48, 64})
        icona.addPixmap(QPixmap::fromImage(Disegno(risorsa, lato)));
    return icone.emplace(risorsa, icona).first->second;
}

} // namespace Immagini

QLabel *CreaEtichetta(QWidget *area, const QString &nome, const QString &testo, const QRect &twips,
                      Design::Famiglia famiglia, double punti)
{
    auto *etichetta = new QLabel(testo, area);
    etichetta->setObjectName(nome);
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->setWordWrap(true);
    etichetta->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label never takes the clicks of the controls it lies near (they are drawn over it).
    etichetta->setAttribute(Qt::WA_TransparentForMouseEvents);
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
    // The design's captions carry spaces for the eye; a screen reader gets the words alone.
    if (testo.simplified() != testo)
        pulsante->setAccessibleName(testo.simplified());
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

Pulsante *CreaBottoneVoce(QWidget *area)
{
    auto *bottone = CreaPulsanteImmagine(area, QStringLiteral("BottoneVoce"), QString(),
                                         Immagini::Altoparlante, PostoBottoneVoce, 8.25);
    // The picture fills the button, less the frame of the focus mark.
    Design::Icona(bottone, 44);
    bottone->setFocusPolicy(Qt::TabFocus);
    bottone->setAccessibleName(QStringLiteral("ripeti"));
    bottone->setAccessibleDescription(QStringLiteral("Ripete la domanda ad alta voce. Tasto F5."));
    return bottone;
}
