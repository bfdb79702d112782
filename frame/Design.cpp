/*
 * Turns rectangles, font sizes and icon sizes written for an 800 x 600 design into pixels for the
 * current screen. Posiziona, Carattere and Icona apply the unscaled value at once and also store
 * it on the widget as a dynamic property. Applica later walks the widgets below an area and works
 * out geometry, font and icon size afresh from those stored values, so repeated resizing does not
 * pile up rounding errors.
 */
#include "Design.h"

#include "Finestra.h"
#include "Schermata.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {

// Properties are looked up by these strings: a widget that lacks one returns an invalid QVariant,
// and Applica leaves that aspect of it alone.
const char *const ProprietaTwips = "trilvanoTwips";
const char *const ProprietaPunti = "trilvanoPunti";
const char *const ProprietaIcona = "trilvanoIcona";

int Arrotonda(double valore)
{
    return int(std::lround(valore));
}

// The design's Windows fonts, then metric-compatible and common Linux fonts.
QStringList Famiglie(Design::Famiglia famiglia)
{
    if (famiglia == Design::Famiglia::Arial)
        return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                QStringLiteral("DejaVu Sans")};
    return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

} // namespace

namespace Design {

void Posiziona(QWidget *controllo, int sinistra, int alto, int larghezza, int altezza)
{
    controllo->setProperty(ProprietaTwips, QRect(sinistra, alto, larghezza, altezza));
    // At scale 1 and the design's own width the margin is 0, so this is plain twips / 15 until
    // Applica runs.
    controllo->setGeometry(
        InPixel(QRect(sinistra, alto, larghezza, altezza), 1.0, LarghezzaDesign));
}

void Carattere(QWidget *controllo, Famiglia famiglia, double punti, bool grassetto)
{
    QFont carattere = controllo->font();
    carattere.setFamilies(Famiglie(famiglia));
    carattere.setBold(grassetto);
    // Points become pixels at 96 to the inch: 12 points give 16. Qt refuses a pixel size of zero
    // or less, hence the floor of 1.
    carattere.setPixelSize(std::max(1, Arrotonda(punti * 96.0 / 72.0)));
    controllo->setFont(carattere);
    controllo->setProperty(ProprietaPunti, punti);
}

void PreparaCaratteri()
{
    // The list of fonts and what each family resolves to are kept for the whole program; the
    // font objects loaded here belong to this thread and are dropped with it.
    for (const Famiglia famiglia : {Famiglia::Arial, Famiglia::MsSansSerif}) {
        QFont carattere;
        carattere.setFamilies(Famiglie(famiglia));
        carattere.setBold(true);
        // Asking for a metric makes Qt resolve and load the font, which building a QFont alone
        // does not.
        QFontMetrics(carattere).height();
    }
}

void Icona(QWidget *pulsante, int pixel)
{
    pulsante->setProperty(ProprietaIcona, pixel);
    if (auto *bottone = qobject_cast<QAbstractButton *>(pulsante))
        bottone->setIconSize(QSize(pixel, pixel));
}

double Scala(const QSize &schermo)
{
    if (schermo.width() <= 0 || schermo.height() <= 0)
        return 1.0;
    // The smaller ratio lets the whole design fit: 1920 x 1080 gives min(2.4, 1.8) = 1.8.
    return std::min(double(schermo.width()) / LarghezzaDesign,
                    double(schermo.height()) / AltezzaDesign);
}

double ScalaDi(const QWidget *controllo)
{
    // The size of the screen the control is on, which fills the window.
    const Schermata *schermata = SchermataDi(controllo);
    return Scala(schermata ? schermata->size() : controllo->window()->size());
}

QRect InPixel(const QRect &twips, double s, int larghezzaArea)
{
    // Centring is horizontal only. An area 1920 wide at scale 1.8 leaves (1920 - 1440) / 2 = 240
    // pixels on the left; an area narrower than the design gets 0, not a negative offset.
    const double margine = std::max(0.0, (larghezzaArea - LarghezzaDesign * s) / 2.0);
    const double k = s / TwipsPerPixel;
    // Edges are rounded, not sizes, so that neighbouring controls keep touching.
    const int x0 = Arrotonda(margine + twips.x() * k);
    const int y0 = Arrotonda(twips.y() * k);
    const int x1 = Arrotonda(margine + (twips.x() + twips.width()) * k);
    const int y1 = Arrotonda((twips.y() + twips.height()) * k);
    return QRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

void Applica(QWidget *area, const QSize &schermo)
{
    const double s = Scala(schermo);
    const auto controlli = area->findChildren<QWidget *>();
    for (QWidget *controllo : controlli) {
        const QVariant twips = controllo->property(ProprietaTwips);
        if (twips.isValid())
            controllo->setGeometry(InPixel(twips.toRect(), s, area->width()));
        const QVariant punti = controllo->property(ProprietaPunti);
        if (punti.isValid()) {
            QFont carattere = controllo->font();
            carattere.setPixelSize(std::max(1, Arrotonda(punti.toDouble() * 96.0 / 72.0 * s)));
            controllo->setFont(carattere);
        }
        const QVariant icona = controllo->property(ProprietaIcona);
        if (icona.isValid()) {
            if (auto *bottone = qobject_cast<QAbstractButton *>(controllo)) {
                const int lato = std::max(1, Arrotonda(icona.toInt() * s));
                bottone->setIconSize(QSize(lato, lato));
            }
        }
    }
}

QColor ColoreVB(quint32 bbggrr)
{
    // Red is the lowest byte, so 0x0000FF is pure red; the top byte is ignored.
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

} // namespace Design

QString FormaConSegno(qint64 numero)
{
    return numero >= 0 ? QLatin1Char(' ') + QString::number(numero) : QString::number(numero);
}
