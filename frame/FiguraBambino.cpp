#include "FiguraBambino.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <cmath>
#include <map>
#include <optional>

namespace {

// Design pixels scaled to the screen of a control, never less than `minimo`.
int Pixel(const QWidget *controllo, double design, int minimo = 1)
{
    return std::max(minimo, int(std::lround(design * Design::ScalaDi(controllo))));
}

// The lines of `testo` in `carattere` at most `larghezza` wide. Broken between words only
// (`ovunque` false: nullopt when a word is wider than the line), or anywhere. At most `massimo`
// lines: the last one kept ends with "…" (nullopt when not `ovunque`).
std::optional<QStringList> Righe(const QString &testo, const QFont &carattere, int larghezza,
                                 int massimo, bool ovunque)
{
    QTextLayout impaginato(testo, carattere);
    QTextOption opzione;
    opzione.setWrapMode(ovunque ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                : QTextOption::WordWrap);
    impaginato.setTextOption(opzione);
    QStringList righe;
    int inizioUltima = 0;
    bool tagliato = false;
    impaginato.beginLayout();
    for (QTextLine riga = impaginato.createLine(); riga.isValid(); riga = impaginato.createLine()) {
        riga.setLineWidth(larghezza);
        if (righe.size() == massimo) {
            tagliato = true;
            break;
        }
        if (!ovunque && riga.naturalTextWidth() > larghezza)
            tagliato = true;
        inizioUltima = riga.textStart();
        righe << testo.mid(riga.textStart(), riga.textLength()).trimmed();
    }
    impaginato.endLayout();
    if (!tagliato)
        return righe;
    if (!ovunque || righe.isEmpty())
        return std::nullopt;
    // The rest of the name from the last line kept, cut to the width.
    righe.back() = QFontMetrics(carattere).elidedText(testo.mid(inizioUltima).trimmed(),
                                                      Qt::ElideRight, larghezza);
    return righe;
}

} // namespace

QImage DisegnoFigura(const QString &figura, int lato)
{
    static std::map<std::pair<QString, int>, QImage> disegni;
    const auto chiave = std::make_pair(figura, lato);
    const auto trovato = disegni.find(chiave);
    if (trovato != disegni.end())
        return trovato->second;
    // A class's pictures at the sizes of a screen or two: never an endless heap.
    if (disegni.size() >= 256)
        disegni.clear();
    QImage disegno(lato, lato, QImage::Format_ARGB32_Premultiplied);
    disegno.fill(Qt::transparent);
    // The font's pictures are wider than tall and larger than its size: measured at one size,
    // then drawn at the size that fills the square.
    QFont carattere;
    carattere.setFamilies({CarattereFigure});
    carattere.setPixelSize(100);
    const QFontMetricsF misura(carattere);
    const double larghezza = std::max(1.0, misura.horizontalAdvance(figura));
    const double altezza = std::max(1.0, misura.height());
    carattere.setPixelSize(std::max(1, int(100 * std::min(lato / larghezza, lato / altezza))));
    QPainter pittore(&disegno);
    pittore.setRenderHint(QPainter::SmoothPixmapTransform);
    pittore.setRenderHint(QPainter::TextAntialiasing);
    pittore.setFont(carattere);
    pittore.drawText(QRect(0, 0, lato, lato), Qt::AlignCenter, figura);
    pittore.end();
    return disegni.emplace(chiave, disegno).first->second;
}

void DisegnaBambino(QPainter &pittore, const QWidget *controllo, const QRect &dove,
                    const QString &figura, const QString &nome, QPalette::ColorRole ruoloTesto)
{
    QFont carattere = controllo->font();
    const int pieno = std::max(1, carattere.pixelSize());
    // Two lines of the name at its full size, never more than a third of the room: the
    // picture is what a child finds first. A long name takes a smaller font instead.
    const int interlinea = QFontMetrics(carattere).lineSpacing();
    const int spazioNome = std::min(2 * interlinea, dove.height() / 3);
    const int distanza = Pixel(controllo, 2);
    const int lato = std::max(0, std::min(dove.width(), dove.height() - spazioNome - distanza));

    if (lato > 0 && !figura.isEmpty()) {
        const QRect quadrato(dove.center().x() - lato / 2 + 1, dove.top(), lato, lato);
        const qreal densita = controllo->devicePixelRatioF();
        if (!controllo->isEnabled())
            pittore.setOpacity(0.5);
        pittore.drawImage(quadrato, DisegnoFigura(figura, int(std::lround(lato * densita))));
        pittore.setOpacity(1.0);
    }

    // The name whole on one or two lines, in a smaller font if need be (down to 70%); else cut.
    const QRect spazio(dove.left(), dove.top() + lato + distanza, dove.width(),
                       dove.bottom() - (dove.top() + lato + distanza) + 1);
    std::optional<QStringList> righe;
    const int minimo = std::max(1, pieno * 7 / 10);
    for (int pixel = pieno; pixel >= minimo && !righe; --pixel) {
        carattere.setPixelSize(pixel);
        const int quante =
            std::clamp(spazio.height() / std::max(1, QFontMetrics(carattere).lineSpacing()), 1, 2);
        righe = Righe(nome, carattere, spazio.width(), quante, false);
    }
    if (!righe) {
        carattere.setPixelSize(minimo);
        const int quante =
            std::clamp(spazio.height() / std::max(1, QFontMetrics(carattere).lineSpacing()), 1, 2);
        righe = Righe(nome, carattere, spazio.width(), quante, true);
    }
    if (!righe)
        return;
    pittore.save();
    pittore.setFont(carattere);
    pittore.setPen(controllo->palette().color(
        controllo->isEnabled() ? QPalette::Active : QPalette::Disabled, ruoloTesto));
    const int passo = QFontMetrics(carattere).lineSpacing();
    // A single line sits in the middle of the room for two, so that names line up.
    int y = spazio.top() +
            (righe->size() == 1 ? (std::min(spazio.height(), 2 * passo) - passo) / 2 : 0);
    for (const QString &riga : *righe) {
        pittore.drawText(QRect(spazio.left(), y, spazio.width(), passo),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, riga);
        y += passo;
    }
    pittore.restore();
}

PulsanteBambino::PulsanteBambino(const QString &figura, const QString &nome, QWidget *padre)
    : Pulsante(padre), figura_(figura), nome_(nome)
{
    // The name is drawn as it is; as a caption, an "&" in it would make a keyboard shortcut.
    setText(QString(nome).replace(QLatin1Char('&'), QStringLiteral("&&")));
    setAccessibleName(nome);
}

void PulsanteBambino::paintEvent(QPaintEvent *)
{
    QStylePainter pittore(this);
    QStyleOptionButton opzione;
    initStyleOption(&opzione);
    opzione.text.clear();
    opzione.icon = QIcon();
    pittore.drawControl(QStyle::CE_PushButtonBevel, opzione);

    // The picture and the name stay inside the focus mark, which is never drawn over them.
    const int margine = Pixel(this, 3, 2);
    const int segno = Pixel(this, 3, 2);
    QRect dentro = rect().adjusted(margine + segno + Pixel(this, 2), margine + segno,
                                   -(margine + segno + Pixel(this, 2)), -(margine + segno));
    if (isDown())
        dentro.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opzione, this),
                         style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opzione, this));
    DisegnaBambino(pittore, this, dentro, figura_, nome_, QPalette::ButtonText);
    if (hasFocus())
        DisegnaFuoco(pittore, this, rect().adjusted(margine, margine, -margine, -margine));
}

EtichettaBambino::EtichettaBambino(const QString &figura, const QString &nome, QWidget *padre)
    : QLabel(padre), figura_(figura)
{
    setTextFormat(Qt::PlainText);
    setText(nome);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EtichettaBambino::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    DisegnaBambino(pittore, this, contentsRect(), figura_, text(), QPalette::WindowText);
}
