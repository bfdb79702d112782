/*
 * Draws one small line chart per exercise, laid out as a grid in a given rectangle, and shows the
 * same charts as a widget. DisegnaAndamento keeps the exercises that have points, asks Colonne for
 * the grid and hands each cell to DisegnaUno, which does its own scaling, axes, markers and
 * labels. GraficoAndamento stores what imposta gives it and paints through that same function,
 * while Descrizione puts the same data into words for assistive tools. Sizes derive from the
 * painter's font on entry, so DisegnaUno puts that font back before each return, ready for the
 * next cell.
 */
#include "Grafico.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// TestoQuota words the share both for the labels on the chart and for the spoken description, so
// the two agree.
QString QuotaPunto(const Punto &punto)
{
    Cifre cifre;
    cifre.risposte = punto.risposte;
    cifre.giuste = punto.giuste;
    return TestoQuota(cifre);
}

// A number outside the list gets a generic word instead of an out-of-range access.
QString NomeEsercizio(int esercizio)
{
    const QList<Esercizio> &esercizi = Esercizi();
    return esercizio >= 0 && esercizio < esercizi.size() ? esercizi[esercizio].nome
                                                         : QStringLiteral("esercizio");
}

// Dark enough to read in grey; what tells the points apart is their markers and labels.
const QColor Inchiostro(0x1a, 0x3c, 0x78);
const QColor Griglia(0x9a, 0x9a, 0x9a);

// A font `fattore` times the painter's, in whichever unit it was given.
QFont Ridotto(const QFont &base, double fattore)
{
    // QFont reports -1 for the unit it was not set in, so the positive one tells which to scale.
    // Pixels are rounded and kept at 1 or more: 13 px at 0.8 gives 10.4, so 10.
    QFont font = base;
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * fattore);
    else if (base.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(base.pixelSize() * fattore))));
    return font;
}

// One exercise's chart in its cell: its name on top, 0-100% up the side with the lines of 50%
// and 80%, the days from `dal` to `al` along the bottom, the days with answers as markers
// joined by a line, each labelled with its share where there is room for the label.
void DisegnaUno(QPainter &pittore, const QRectF &cella, const Andamento &andamento,
                const QDate &dal, const QDate &al)
{
    const QFont titolo = pittore.font();
    const QFont piccolo = Ridotto(titolo, 0.8);
    // Measured for the painter's own device: screen metrics would not match the text on a device
    // of another resolution.
    const QFontMetricsF mTitolo(titolo, pittore.device());
    const QFontMetricsF mPiccolo(piccolo, pittore.device());
    const double riga = mTitolo.height();
    const double margine = riga * 0.3;
    const QRectF dentro = cella.adjusted(margine, margine, -margine, -margine);

    pittore.setPen(Qt::black);
    pittore.setFont(titolo);
    pittore.drawText(
        QRectF(dentro.left(), dentro.top(), dentro.width(), riga), Qt::AlignLeft | Qt::AlignVCenter,
        mTitolo.elidedText(NomeEsercizio(andamento.esercizio), Qt::ElideRight, dentro.width()));

    // The widest label of the scale sets the width of the column at the side.
    const double etichetta = mPiccolo.horizontalAdvance(QStringLiteral("100%"));
    const double alto = dentro.top() + riga + mPiccolo.height() * 1.1;
    const double basso = dentro.bottom() - mPiccolo.height() * 1.2;
    // The right edge stops half a label short of the inner margin, so a "100%" centred on a point
    // there still fits.
    const QRectF area(dentro.left() + etichetta + margine, alto,
                      dentro.width() - etichetta - margine - etichetta / 2, basso - alto);
    // Too little room for a readable plot leaves just the name in the cell.
    if (area.width() < riga * 2 || area.height() < riga * 1.5) {
        pittore.setFont(titolo);
        return;
    }
    // Painter coordinates grow downwards, so the share is subtracted from the bottom: 0 lies on
    // the lower edge, 1 on the upper.
    const auto y = [&area](double quota) {
        return area.bottom() - quota * area.height();
    };
    // Each day is a slot with its point in the middle, so that no point sits on the axis.
    const double giorni = double(std::max<qint64>(0, dal.daysTo(al)) + 1);
    // Ten days over a width of 200 put the first day at 10 and the last at 190. The day count is
    // at least 1, so the division holds even when the two dates coincide.
    const auto x = [&](const QDate &giorno) {
        return area.left() + (double(dal.daysTo(giorno)) + 0.5) / giorni * area.width();
    };

    // The scale: its ends plain, 50% dashed and 80% dotted, each named at the side.
    pittore.setFont(piccolo);
    const double tratto = std::max(1.0, riga / 16);
    for (const auto &[quota, stile] :
         {std::pair{0.0, Qt::SolidLine}, std::pair{0.5, Qt::DashLine}, std::pair{0.8, Qt::DotLine},
          std::pair{1.0, Qt::SolidLine}}) {
        pittore.setPen(QPen(Griglia, tratto, stile));
        pittore.drawLine(QPointF(area.left(), y(quota)), QPointF(area.right(), y(quota)));
        pittore.setPen(Qt::black);
        pittore.drawText(
            QRectF(dentro.left(), y(quota) - mPiccolo.height() / 2, etichetta, mPiccolo.height()),
            Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1%").arg(std::lround(quota * 100)));
    }
    pittore.setPen(QPen(Griglia, tratto));
    pittore.drawLine(area.bottomLeft(), area.topLeft());

    // The first and the last day of the period under their slots (one when they would meet).
    const QLocale italiano(QLocale::Italian);
    pittore.setPen(Qt::black);
    // Draws the date and returns its right edge, which decides whether the second one fits. The
    // clamp keeps the text inside the cell and needs a text no wider than it.
    const auto giornoSotto = [&](const QDate &giorno) {
        const QString testo = italiano.toString(giorno, QStringLiteral("d MMM"));
        const double larghezza = mPiccolo.horizontalAdvance(testo);
        const double sinistra =
            std::clamp(x(giorno) - larghezza / 2, cella.left(), cella.right() - larghezza);
        pittore.drawText(QRectF(sinistra, area.bottom() + mPiccolo.height() * 0.15, larghezza,
                                mPiccolo.height()),
                         Qt::AlignCenter, testo);
        return sinistra + larghezza;
    };
    const double finePrimo = giornoSotto(dal);
    const QString ultimo = italiano.toString(al, QStringLiteral("d MMM"));
    // Half a line of space must remain between the dates: with lines of 20 and the first date
    // ending at 60, the last must start beyond 70.
    if (dal != al && x(al) - mPiccolo.horizontalAdvance(ultimo) / 2 > finePrimo + riga / 2)
        giornoSotto(al);

    QList<QPointF> punti;
    // Position in `andamento.punti` of each point kept. Skipped days shift the two lists apart: if
    // entries 0 and 2 are kept, the second marker takes its label from entry 2.
    QList<qsizetype> quali;
    for (qsizetype i = 0; i < andamento.punti.size(); ++i) {
        const Punto &p = andamento.punti[i];
        // A day without answers has no share to plot, and one outside the period would fall
        // outside the plot. The line then runs straight across the gap.
        if (p.risposte <= 0 || p.giorno < dal || p.giorno > al)
            continue;
        punti << QPointF(x(p.giorno), y(p.quota()));
        quali << i;
    }
    if (punti.isEmpty()) {
        pittore.setFont(titolo);
        return;
    }
    pittore.setRenderHint(QPainter::Antialiasing);
    pittore.setPen(QPen(Inchiostro, tratto * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (punti.size() > 1) {
        QPainterPath linea(punti.first());
        for (qsizetype i = 1; i < punti.size(); ++i)
            linea.lineTo(punti[i]);
        pittore.drawPath(linea);
    }
    // Markers come after the line so that they cover it, and their white rim sets them off from
    // it.
    const double raggio = std::max(tratto * 2, riga * 0.25);
    pittore.setBrush(Inchiostro);
    pittore.setPen(QPen(Qt::white, tratto / 2));
    for (const QPointF &punto : punti)
        pittore.drawEllipse(punto, raggio, raggio);
    // drawPath fills with the current brush, so a brush left on would fill the shape under the
    // next chart's line.
    pittore.setBrush(Qt::NoBrush);

    // Labels from the newest back, each where it does not cover the one after it.
    pittore.setPen(Qt::black);
    // No limit at first, so the newest point gets its label. Going backwards relies on the points
    // being in day order.
    double liberoFinoA = std::numeric_limits<double>::max();
    for (qsizetype i = punti.size() - 1; i >= 0; --i) {
        const QString testo = QuotaPunto(andamento.punti[quali[i]]);
        const double larghezza = mPiccolo.horizontalAdvance(testo);
        const double sinistra =
            std::clamp(punti[i].x() - larghezza / 2, cella.left(), cella.right() - larghezza);
        // With a label starting at 100 and a radius of 5 the limit is 95: an older label ending at
        // 97 is dropped, and the limit stays at 95 for the one before it.
        if (sinistra + larghezza > liberoFinoA)
            continue;
        // Above the marker, or below it near the top.
        const bool sopra = punti[i].y() - raggio - mPiccolo.height() >= area.top() - riga * 0.5;
        const double cima =
            sopra ? punti[i].y() - raggio - mPiccolo.height() : punti[i].y() + raggio;
        pittore.drawText(QRectF(sinistra, cima, larghezza, mPiccolo.height()), Qt::AlignCenter,
                         testo);
        liberoFinoA = sinistra - raggio;
    }
    pittore.setRenderHint(QPainter::Antialiasing, false);
    pittore.setFont(titolo);
}

// Columns for `quanti` charts in `spazio`: the most room for each, a chart reading best about
// twice as wide as tall.
int Colonne(qsizetype quanti, const QSizeF &spazio)
{
    int migliori = 1;
    double punteggio = -1;
    for (int colonne = 1; colonne <= quanti; ++colonne) {
        // Division rounded up: 5 charts in 2 columns take 3 rows.
        const qsizetype righe = (quanti + colonne - 1) / colonne;
        const double larghezza = spazio.width() / colonne;
        const double altezza = spazio.height() / double(righe);
        const double questo = std::min(larghezza, altezza * 2);
        // Three charts in 600 x 300 score 200, 300 and 200 for one, two and three columns, so two
        // win. The small factor makes a tie, or a rounding difference, keep the fewer columns.
        if (questo > punteggio * 1.0001) {
            punteggio = questo;
            migliori = colonne;
        }
    }
    return migliori;
}

} // namespace

void DisegnaAndamento(QPainter &pittore, const QRectF &dove, const QList<Andamento> &andamento,
                      const QDate &dal, const QDate &al)
{
    // Paired with a restore on both ways out, so the caller's pen, font and brush come back
    // unchanged.
    pittore.save();
    QList<Andamento> conRisposte;
    for (const Andamento &a : andamento)
        if (!a.punti.isEmpty())
            conRisposte << a;
    if (conRisposte.isEmpty()) {
        pittore.setPen(Qt::black);
        pittore.drawText(dove, Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("Nessuna risposta in questo periodo."));
        pittore.restore();
        return;
    }
    const int colonne = Colonne(conRisposte.size(), dove.size());
    const qsizetype righe = (conRisposte.size() + colonne - 1) / colonne;
    const double larghezza = dove.width() / colonne;
    const double altezza = dove.height() / double(righe);
    for (qsizetype i = 0; i < conRisposte.size(); ++i) {
        // Cells fill row by row: with 3 columns, chart 4 goes to column 1 of row 1, both counted
        // from 0.
        const QRectF cella(dove.left() + double(i % colonne) * larghezza,
                           dove.top() + double(i / colonne) * altezza, larghezza, altezza);
        DisegnaUno(pittore, cella, conRisposte[i], dal, al);
    }
    pittore.restore();
}

GraficoAndamento::GraficoAndamento(QWidget *padre) : QWidget(padre)
{
    setAccessibleName(QStringLiteral("Andamento"));
    setAccessibleDescription(Descrizione(andamento_));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The description is rebuilt after the data is stored, and the layout is told because sizeHint
// depends on how many charts there are.
void GraficoAndamento::imposta(const QList<Andamento> &andamento, const QDate &dal, const QDate &al)
{
    andamento_ = andamento;
    dal_ = dal;
    al_ = al;
    setAccessibleDescription(Descrizione(andamento_));
    updateGeometry();
    update();
}

// Takes no dates, so it reads out every point with answers it is given. Exercises left with none
// are omitted.
QString GraficoAndamento::Descrizione(const QList<Andamento> &andamento)
{
    const QLocale italiano(QLocale::Italian);
    QStringList esercizi;
    for (const Andamento &a : andamento) {
        QStringList punti;
        for (const Punto &p : a.punti)
            if (p.risposte > 0)
                punti << italiano.toString(p.giorno, "d MMMM") + u' ' + QuotaPunto(p);
        if (!punti.isEmpty())
            esercizi << NomeEsercizio(a.esercizio) + QStringLiteral(": ") +
                            punti.join(QStringLiteral(", "));
    }
    return esercizi.isEmpty() ? QStringLiteral("Nessuna risposta in questo periodo.")
                              : esercizi.join(QStringLiteral("; ")) + u'.';
}

QSize GraficoAndamento::sizeHint() const
{
    // Measured in lines of its font, so that a larger font makes a larger chart.
    const int riga = fontMetrics().height();
    qsizetype quanti = 0;
    for (const Andamento &a : andamento_)
        quanti += a.punti.isEmpty() ? 0 : 1;
    // Only a wish for the layout, at most two columns; painting chooses its own grid from the real
    // size. Three charts with lines of 20 px ask for 880 x 400.
    const int colonne = quanti > 1 ? 2 : 1;
    const int righe = int(std::max<qsizetype>(1, (quanti + colonne - 1) / colonne));
    return {colonne * 22 * riga, righe * 10 * riga};
}

QSize GraficoAndamento::minimumSizeHint() const
{
    const int riga = fontMetrics().height();
    return {16 * riga, 8 * riga};
}

void GraficoAndamento::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.fillRect(rect(), palette().base());
    pittore.setFont(font());
    // If just one of the dates is valid it stands for both, giving a period of a single day.
    DisegnaAndamento(pittore, QRectF(rect()), andamento_, dal_.isValid() ? dal_ : al_,
                     al_.isValid() ? al_ : dal_);
}
