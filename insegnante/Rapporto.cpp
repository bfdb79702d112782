/*
 * Turns a request into painted pages: the answers are read through the registro, handed to the
 * calculations of the analysis code, and the results laid out top to bottom with a QPainter. One
 * object keeps the current height on the page and the page number; the drawing routines share it,
 * ask it for room before they draw and move it down afterwards. Its units are the device's own, so
 * the page layout has to be set and the painter begun before it is built. The PDF route runs the
 * same drawing into memory and hands the finished bytes to the file writer. Errors come back as
 * text, empty meaning success.
 */
#include "Rapporto.h"

#include "Esportazione.h"
#include "Grafico.h"
#include "Registro.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QLocale &Italiano()
{
    // Built at the first call and shared from then on.
    static const QLocale italiano(QLocale::Italian);
    return italiano;
}

// Sizes are in points, halves included, so the same text comes out equally large on a PDF and on a
// printer of another resolution.
QFont Carattere(double punti, bool grassetto = false)
{
    // The package brings Liberation; fontconfig finds the nearest where it is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    return font;
}

// The day of a moment as kept: its first ten characters are the child's computer's day.
QDate GiornoDi(const QString &momento)
{
    // A text that does not begin with a yyyy-MM-dd date gives an invalid QDate, which callers can
    // test with isValid().
    return QDate::fromString(momento.left(10), Qt::ISODate);
}

QString DataLunga(const QDate &giorno)
{
    return Italiano().toString(giorno, QStringLiteral("d MMMM yyyy"));
}

QString Secondi(qint64 ms)
{
    // A negative time stands for "no value" and becomes a dash. Otherwise one decimal with the
    // Italian comma: 3460 ms gives "3,5 s".
    return ms < 0 ? QStringLiteral("—")
                  : Italiano().toString(double(ms) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

QString Durata(qint64 ms)
{
    // Adding half a second before the integer division rounds to the nearest second: 59,499 ms
    // gives "59 s", while 59,500 ms becomes 60 and so "1 min 0 s".
    const qint64 secondi = (ms + 500) / 1000;
    if (secondi < 60)
        return QStringLiteral("%1 s").arg(secondi);
    return QStringLiteral("%1 min %2 s").arg(secondi / 60).arg(secondi % 60);
}

// The pages as they are filled, top to bottom, in the device's units.
class Fogli {
public:
    // The size of the page is read once, here, so a layout changed later would go unnoticed.
    // Lengths in the drawing code are written in millimetres and converted through mm_: at 1200
    // dpi one millimetre is about 47 units.
    Fogli(QPainter &pittore, QPagedPaintDevice &dispositivo, QString piede)
        : pittore_(pittore), dispositivo_(dispositivo), piede_(std::move(piede)),
          mm_(dispositivo.logicalDpiY() / 25.4),
          area_(0, 0, dispositivo.width(), dispositivo.height())
    {
    }

    double mm(double quanti) const { return quanti * mm_; }
    double larghezza() const { return area_.width(); }
    double y() const { return y_; }
    void scendi(double quanto) { y_ += quanto; }
    // Room left above the page's foot.
    double resto() const { return fondo() - y_; }
    double altezzaPagina() const { return fondo(); }
    QPainter &pittore() { return pittore_; }

    // A new page unless `altezza` fits on this one; true when a page was begun.
    bool spazio(double altezza)
    {
        // At the very top of a page the answer is no even for a block taller than the page: a new
        // page would give it no more room and would leave this one blank.
        if (y_ + altezza <= fondo() || y_ == 0)
            return false;
        nuova();
        return true;
    }

    void nuova()
    {
        // The foot is drawn before newPage(), because the painter cannot go back to a page once it
        // has left it.
        chiudi();
        dispositivo_.newPage();
        ++numero_;
        y_ = 0;
    }

    // The foot of the last page.
    void chiudi()
    {
        // The foot may be drawn in the middle of someone else's work: paragrafo sets its font and
        // then asks for room. Without save and restore a paragraph moved to the next page would
        // come out in the foot's 8 points.
        pittore_.save();
        pittore_.setFont(Carattere(8));
        pittore_.setPen(Qt::black);
        // The foot takes the lowest 5 mm, while fondo() stops the content 8 mm from the bottom, so
        // 3 mm stay clear between them.
        const QRectF piede(0, area_.bottom() - mm(5), area_.width(), mm(5));
        pittore_.drawText(piede, Qt::AlignLeft | Qt::AlignBottom, piede_);
        pittore_.drawText(piede, Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("pagina %1").arg(numero_));
        pittore_.restore();
    }

    // A paragraph the page's width, wrapped; the next page when it does not fit.
    void paragrafo(const QString &testo, const QFont &font, double dopo = 0)
    {
        pittore_.setFont(font);
        // Measured in a box of practically unlimited height, to learn how tall the text becomes
        // once wrapped to the page's width. The paragraph then moves as a whole: it is not split
        // between two pages.
        const QRectF misura = pittore_.boundingRect(QRectF(0, 0, larghezza(), 1e9),
                                                    Qt::TextWordWrap | Qt::AlignLeft, testo);
        spazio(misura.height());
        pittore_.setPen(Qt::black);
        pittore_.drawText(QRectF(0, y_, larghezza(), misura.height()),
                          Qt::TextWordWrap | Qt::AlignLeft, testo);
        // The gap `dopo` is not part of the room asked for: it may run past the foot, and then the
        // next block simply starts a new page.
        y_ += misura.height() + dopo;
    }

    // A heading is never left alone at the foot of a page: `poi` is the least that follows it.
    void titoletto(const QString &testo, double poi)
    {
        const QFont font = Carattere(12, true);
        // Heading and follower are asked for in one request. Asking for the heading alone could
        // place it on the last free lines and send what follows to the next page. The metrics are
        // taken for the device, so that they are in the same units as y_.
        spazio(QFontMetricsF(font, &dispositivo_).height() * 1.6 + poi);
        scendi(mm(3));
        paragrafo(testo, font, mm(1.5));
    }

private:
    double fondo() const { return area_.bottom() - mm(8); }

    QPainter &pittore_;
    QPagedPaintDevice &dispositivo_;
    QString piede_;
    double mm_;
    QRectF area_;
    // Exactly 0 only until something is drawn on the page; spazio relies on this to recognise a
    // fresh page.
    double y_ = 0;
    // Starts at 1 because the painter's begin() already opens the first page; newPage() is only
    // called for the later ones.
    int numero_ = 1;
};

// The title, the period and the moment the report was written.
void Intestazione(Fogli &fogli, const QString &titolo, const RichiestaRapporto &richiesta,
                  const QDate &primoGiorno)
{
    fogli.paragrafo(titolo, Carattere(16, true), fogli.mm(1.5));
    QString periodo = QStringLiteral("Periodo: ") + NomePeriodo(richiesta.periodo);
    // With the whole period chosen and no answers there is no first day, and the line names the
    // period without dates.
    if (primoGiorno.isValid())
        periodo += QStringLiteral(", dal %1 al %2")
                       .arg(DataLunga(primoGiorno), DataLunga(richiesta.adesso.date()));
    fogli.paragrafo(periodo, Carattere(10));
    fogli.paragrafo(QStringLiteral("Scritto il %1 alle %2")
                        .arg(DataLunga(richiesta.adesso.date()),
                             Italiano().toString(richiesta.adesso.time(), QStringLiteral("HH:mm"))),
                    Carattere(10), fogli.mm(3));
}

// The day the period starts: its first day, or for "tutto" the day of the first answer.
QDate PrimoGiorno(const RichiestaRapporto &richiesta, const QList<RigaRegistro> &righe)
{
    const qint64 inizio = InizioPeriodo(richiesta.periodo, richiesta.adesso);
    if (inizio > 0)
        return QDateTime::fromMSecsSinceEpoch(inizio).date();
    // Takes the first row as the oldest, so the rows have to arrive in order of time. No rows give
    // an invalid date, which the callers handle.
    return righe.isEmpty() ? QDate() : GiornoDi(righe.first().momento);
}

// A cell's background by its band, readable on a printer without colour: lines for below
// 50%, dots from 50% to 79%, nothing from 80% on; a light tint besides, for a colour printer.
void SfondoFascia(Fogli &fogli, const QRectF &cella, int fascia)
{
    QPainter &p = fogli.pittore();
    static const QColor tinte[] = {Qt::white, QColor(0xff, 0xd9, 0xd9), QColor(0xff, 0xf1, 0xc4),
                                   QColor(0xdc, 0xf2, 0xdc)};
    // The band is the index into the tints; the clamp keeps an unexpected value inside the array.
    p.fillRect(cella, tinte[std::clamp(fascia, 0, 3)]);
    p.save();
    // Stripes and dots may reach past the cell's edges; the clip cuts them there. It has to be
    // undone by the restore below, or the cell's text and the following cells would be cut too.
    p.setClipRect(cella);
    const double passo = fogli.mm(1.6);
    if (fascia == 1) {
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), fogli.mm(0.15)));
        // Each stripe rises at 45 degrees, moving right by the cell's height. Starting one height
        // to the left of the cell lets the first stripes reach its upper left corner, which would
        // otherwise stay bare.
        for (double x = cella.left() - cella.height(); x < cella.right(); x += passo)
            p.drawLine(QPointF(x, cella.bottom()), QPointF(x + cella.height(), cella.top()));
    } else if (fascia == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x70, 0x70, 0x70));
        const double r = fogli.mm(0.18);
        for (double y = cella.top() + passo / 2; y < cella.bottom(); y += passo)
            for (double x = cella.left() + passo / 2; x < cella.right(); x += passo)
                p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

// Every child × the seventeen exercises and their total: each cell the share right and, under
// it, how many answers. Landscape; the rows go on over as many pages as they need, each with
// the headings again.
void TabellaDellaClasse(Fogli &fogli, const TabellaClasse &tabella)
{
    QPainter &p = fogli.pittore();
    const QList<Esercizio> &esercizi = Esercizi();
    fogli.paragrafo(
        QStringLiteral("In ogni casella la quota di risposte giuste e, sotto, quante risposte. "
                       "Sfondo a righe: meno del 50%; a puntini: dal 50% al 79%; senza segni: "
                       "dall'80% in su; «—»: nessuna risposta."),
        Carattere(9), fogli.mm(2));
    if (tabella.bambini.isEmpty()) {
        fogli.paragrafo(QStringLiteral("Nessun bambino e nessuna risposta."), Carattere(10));
        return;
    }

    const QFont testa = Carattere(7, true);
    const QFont quota = Carattere(8.5, true);
    const QFont conta = Carattere(7);
    const QFont nome = Carattere(8.5, true);
    const QFontMetricsF mNome(nome, p.device());
    // The name column follows the longest name between 28 and 48 mm: a name 40 mm wide gives 43
    // mm. Names wider than 46 mm are shortened with an ellipsis when drawn, so that one long name
    // cannot squeeze the figures.
    double colonnaNome = fogli.mm(28);
    for (const Bambino &b : tabella.bambini)
        colonnaNome = std::max(colonnaNome, mNome.horizontalAdvance(b.nome) + fogli.mm(3));
    colonnaNome = std::min(colonnaNome, fogli.mm(48));
    const qsizetype colonne = esercizi.size() + 1;
    // What the names leave is shared equally. On A4 landscape 267 mm lie between the margins; with
    // a 28 mm name column and 18 columns each gets about 13.3 mm.
    const double larga = (fogli.larghezza() - colonnaNome) / double(colonne);

    QStringList titoli;
    for (const Esercizio &e : esercizi)
        titoli << e.breve;
    titoli << QStringLiteral("in tutto");
    p.setFont(testa);
    // A heading wraps between its words, or anywhere when one word is wider than the column.
    const QFontMetricsF mTesta(testa, p.device());
    // One wrapping mode per heading, kept because measuring and drawing must use the same one: a
    // heading measured with word wrap but broken anywhere could need more lines than were
    // reserved.
    QList<int> comeAndare;
    for (const QString &t : titoli) {
        int modo = Qt::TextWordWrap;
        for (const QString &parola : t.split(u' ', Qt::SkipEmptyParts))
            if (mTesta.horizontalAdvance(parola) > larga - fogli.mm(1))
                modo = Qt::TextWrapAnywhere;
        comeAndare << modo;
    }
    // All headings share the height of the tallest and are aligned to the bottom, so that short
    // ones sit just above the line.
    double altezzaTesta = 0;
    for (qsizetype c = 0; c < titoli.size(); ++c)
        altezzaTesta =
            std::max(altezzaTesta, p.boundingRect(QRectF(0, 0, larga - fogli.mm(1), 1e9),
                                                  comeAndare[c] | Qt::AlignHCenter, titoli[c])
                                       .height());
    altezzaTesta += fogli.mm(2);
    const double altezzaQuota = QFontMetricsF(quota, p.device()).height();
    const double altezzaRiga =
        altezzaQuota + QFontMetricsF(conta, p.device()).height() + fogli.mm(1.5);

    // Reads the height when it is called, not when it is defined, so it can be repeated at the top
    // of each page. It asks for no room itself: the caller does that first.
    const auto intestazione = [&] {
        const double y = fogli.y();
        p.setPen(Qt::black);
        p.setFont(testa);
        p.drawText(QRectF(fogli.mm(1), y, colonnaNome, altezzaTesta),
                   Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("bambino"));
        for (qsizetype c = 0; c < titoli.size(); ++c)
            p.drawText(QRectF(colonnaNome + double(c) * larga + fogli.mm(0.5), y,
                              larga - fogli.mm(1), altezzaTesta - fogli.mm(1)),
                       comeAndare[c] | Qt::AlignHCenter | Qt::AlignBottom, titoli[c]);
        p.setPen(QPen(Qt::black, fogli.mm(0.3)));
        p.drawLine(QPointF(0, y + altezzaTesta), QPointF(fogli.larghezza(), y + altezzaTesta));
        fogli.scendi(altezzaTesta);
    };

    // Asks for the headings and one row together, so that the headings are not left at the foot of
    // a page without a child below them.
    fogli.spazio(altezzaTesta + altezzaRiga);
    intestazione();
    for (qsizetype r = 0; r < tabella.bambini.size(); ++r) {
        if (fogli.spazio(altezzaRiga))
            intestazione();
        const double y = fogli.y();
        // The name at the height of the shares, so that a text reader finds them on one line.
        p.setPen(Qt::black);
        p.setFont(nome);
        p.drawText(
            QRectF(fogli.mm(1), y + fogli.mm(0.5), colonnaNome - fogli.mm(2), altezzaQuota),
            Qt::AlignLeft | Qt::AlignVCenter,
            mNome.elidedText(tabella.bambini[r].nome, Qt::ElideRight, colonnaNome - fogli.mm(2)));
        for (qsizetype c = 0; c < colonne; ++c) {
            // The columns follow the order of Esercizi(), and the one after the last takes the
            // child's total. value() gives an empty Cifre for a row or column that is not there,
            // instead of reading out of bounds.
            const Cifre &cifre =
                c < esercizi.size() ? tabella.celle.value(r).value(c) : tabella.totali.value(r);
            const QRectF cella(colonnaNome + double(c) * larga, y, larga, altezzaRiga);
            // The background goes down before the text, which it would otherwise cover. It is
            // drawn 0.3 mm inside the cell, leaving white gaps between neighbours and keeping the
            // line under the row above visible.
            SfondoFascia(
                fogli, cella.adjusted(fogli.mm(0.3), fogli.mm(0.3), -fogli.mm(0.3), -fogli.mm(0.3)),
                FasciaQuota(cifre));
            p.setPen(Qt::black);
            p.setFont(quota);
            p.drawText(QRectF(cella.left(), y + fogli.mm(0.5), larga, altezzaQuota),
                       Qt::AlignHCenter | Qt::AlignVCenter, TestoQuota(cifre));
            // Without answers the share's dash says enough, and no "(0)" is added.
            if (cifre.risposte > 0) {
                p.setFont(conta);
                p.drawText(QRectF(cella.left(), y + fogli.mm(0.5) + altezzaQuota, larga,
                                  altezzaRiga - altezzaQuota - fogli.mm(1)),
                           Qt::AlignHCenter | Qt::AlignVCenter,
                           QStringLiteral("(%1)").arg(cifre.risposte));
            }
        }
        p.setPen(QPen(QColor(0x90, 0x90, 0x90), fogli.mm(0.15)));
        p.drawLine(QPointF(0, y + altezzaRiga), QPointF(fogli.larghezza(), y + altezzaRiga));
        fogli.scendi(altezzaRiga);
    }
}

// A table of a few columns, the first one wide and left-aligned, the others on the right;
// headings again on each new page.
void Tabella(Fogli &fogli, const QStringList &titoli, const QList<double> &larghezze,
             const QList<QStringList> &righe)
{
    QPainter &p = fogli.pittore();
    const QFont testa = Carattere(9, true);
    const QFont corpo = Carattere(9.5);
    const double altezza = QFontMetricsF(corpo, p.device()).height() * 1.35;
    // The widths are proportions, not millimetres: {30, 9, 14, 10, 9, 8} add up to 80, so on a
    // page 180 mm wide the first column gets 67.5 mm. They may therefore add up to any positive
    // number.
    double somma = 0;
    for (double l : larghezze)
        somma += l;
    // Holds the columns' edges, one more than there are columns: column c runs from x[c] to x[c +
    // 1].
    QList<double> x{0};
    for (double l : larghezze)
        x << x.last() + l / somma * fogli.larghezza();

    const auto scriviRiga = [&](const QStringList &celle, const QFont &font) {
        p.setFont(font);
        p.setPen(Qt::black);
        // Stops at the shorter of the two lists: missing cells stay blank and cells beyond the
        // last column are not drawn.
        for (qsizetype c = 0; c < celle.size() && c + 1 < x.size(); ++c) {
            const QRectF dove(x[c] + fogli.mm(1), fogli.y(), x[c + 1] - x[c] - fogli.mm(2),
                              altezza);
            const Qt::Alignment lato = c == 0 ? Qt::AlignLeft : Qt::AlignRight;
            p.drawText(
                dove, lato | Qt::AlignVCenter,
                QFontMetricsF(font, p.device()).elidedText(celle[c], Qt::ElideRight, dove.width()));
        }
        fogli.scendi(altezza);
    };
    const auto intestazione = [&] {
        scriviRiga(titoli, testa);
        p.setPen(QPen(Qt::black, fogli.mm(0.25)));
        p.drawLine(QPointF(0, fogli.y()), QPointF(fogli.larghezza(), fogli.y()));
    };
    // Room for two lines: the headings and the first row below them.
    fogli.spazio(altezza * 2);
    intestazione();
    for (const QStringList &riga : righe) {
        if (fogli.spazio(altezza))
            intestazione();
        scriviRiga(riga, corpo);
    }
}

void PaginaDelBambino(Fogli &fogli, const PaginaBambino &pagina, const QDate &dal, const QDate &al)
{
    QPainter &p = fogli.pittore();
    const QFont corpo = Carattere(10);
    const QList<Esercizio> &esercizi = Esercizi();

    fogli.paragrafo(QStringLiteral("Risposte: %1, giuste: %2 (%3).")
                        .arg(pagina.totale.risposte)
                        .arg(pagina.totale.giuste)
                        .arg(TestoQuota(pagina.totale)),
                    corpo, fogli.mm(1));
    fogli.titoletto(QStringLiteral("Cosa esercitare"), fogli.mm(6));
    fogli.paragrafo(pagina.consiglio, corpo);

    // More room is asked for here than before a paragraph, because a table brings its headings and
    // first row together.
    fogli.titoletto(QStringLiteral("Per esercizio"), fogli.mm(12));
    QList<QStringList> righe;
    QStringList maiProvati;
    // Position i means the same exercise in both lists. Those without answers are kept out of the
    // table, where they would be rows of dashes, and named together below it.
    for (qsizetype i = 0; i < esercizi.size(); ++i) {
        const Cifre cifre = pagina.perEsercizio.value(i);
        if (cifre.risposte == 0) {
            maiProvati << esercizi[i].nome;
            continue;
        }
        righe << QStringList{
            esercizi[i].nome,
            QString::number(cifre.risposte),
            QString::number(cifre.giuste),
            TestoQuota(cifre),
            Secondi(cifre.medianaMs),
            Italiano().toString(GiornoDi(cifre.ultima), QStringLiteral("d MMM yyyy"))};
    }
    if (righe.isEmpty())
        fogli.paragrafo(QStringLiteral("Nessuna risposta in questo periodo."), corpo);
    else
        Tabella(fogli,
                {QStringLiteral("esercizio"), QStringLiteral("risposte"), QStringLiteral("giuste"),
                 QStringLiteral("quota"), QStringLiteral("tempo mediano"),
                 QStringLiteral("ultima volta")},
                {40, 10, 9, 8, 15, 14}, righe);
    // Without a single row the sentence above already says that nothing was answered, and listing
    // every exercise as never tried would add nothing.
    if (!maiProvati.isEmpty() && !righe.isEmpty()) {
        fogli.scendi(fogli.mm(1.5));
        fogli.paragrafo(QStringLiteral("Mai provati: ") + maiProvati.join(QStringLiteral(", ")) +
                            u'.',
                        Carattere(9));
    }

    if (!pagina.andamento.isEmpty()) {
        // Two charts a row, each about 45 mm tall, at most a page; the heading goes with them.
        const qsizetype quanti = pagina.andamento.size();
        // The integer division rounds the rows up: 3 charts need 2 rows, so 90 mm. On A4 portrait
        // a page offers 265 mm, so the limit is 245 mm and applies from 11 charts on (6 rows would
        // be 270 mm); the charts then share the smaller height.
        const double altezza =
            std::min(double((quanti + 1) / 2) * fogli.mm(45), fogli.altezzaPagina() - fogli.mm(20));
        fogli.titoletto(QStringLiteral("Andamento giorno per giorno"), altezza);
        // The height asked for with the heading is an estimate. Taking the smaller of the two
        // keeps the charts above the foot if the heading used more than its part.
        const double qui = std::min(altezza, fogli.resto());
        p.setFont(Carattere(8.5));
        DisegnaAndamento(p, QRectF(0, fogli.y(), fogli.larghezza(), qui), pagina.andamento, dal,
                         al);
        fogli.scendi(qui);
    }

    fogli.titoletto(QStringLiteral("Domande più sbagliate"), fogli.mm(6));
    if (pagina.sbagliate.isEmpty())
        fogli.paragrafo(QStringLiteral("Nessuna risposta sbagliata."), corpo);
    for (const DomandaSbagliata &d : pagina.sbagliate) {
        // A question whose exercise number is outside the list is still printed, just without the
        // name in front.
        const QString esercizio = d.esercizio >= 0 && d.esercizio < esercizi.size()
                                      ? esercizi[d.esercizio].nome + QStringLiteral(": ")
                                      : QString();
        fogli.paragrafo(
            QStringLiteral("• ") + esercizio + DescriviSbaglio(d) +
                QStringLiteral(" (sbagliata %1 volte su %2)").arg(d.sbagliate).arg(d.volte),
            corpo, fogli.mm(0.8));
    }

    fogli.titoletto(QStringLiteral("Sessioni"), fogli.mm(12));
    if (pagina.sessioni.isEmpty()) {
        fogli.paragrafo(QStringLiteral("Nessuna sessione."), corpo);
        return;
    }
    QList<QStringList> sessioni;
    for (const Sessione &s : pagina.sessioni) {
        // Only the two counts are filled in, so that the share is worded by the same function as
        // in the other tables.
        Cifre cifre;
        cifre.risposte = s.risposte;
        cifre.giuste = s.giuste;
        // The hour is cut from the text of the moment: in "2020-03-05T09:41:00" the five
        // characters from position 11 are "09:41". The child's computer's clock is thus shown as
        // it was, with no conversion of time zone.
        sessioni << QStringList{
            DataLunga(GiornoDi(s.inizio)), s.inizio.mid(11, 5),       Durata(s.durataMs),
            QString::number(s.risposte),   QString::number(s.giuste), TestoQuota(cifre)};
    }
    Tabella(fogli,
            {QStringLiteral("giorno"), QStringLiteral("ora"), QStringLiteral("durata"),
             QStringLiteral("risposte"), QStringLiteral("giuste"), QStringLiteral("quota")},
            {30, 9, 14, 10, 9, 8}, sessioni);
}

// The child of that name, as the registro tells names apart («nicolò» is Nicolò).
std::optional<Bambino> Cerca(const QList<Bambino> &classe, const QString &scritto)
{
    // What was typed goes through the registro's own name rule first; a text it refuses is
    // compared as it stands. Both sides are case-folded, and the first match wins.
    const QString nome = NomeBambino(scritto).value_or(scritto).toCaseFolded();
    for (const Bambino &b : classe)
        if (b.nome.toCaseFolded() == nome)
            return b;
    return std::nullopt;
}

} // namespace

QString DisegnaRapporto(Registro &registro, const RichiestaRapporto &richiesta,
                        QPagedPaintDevice &dispositivo)
{
    // Everything is read before the first page, so that a failure leaves nothing drawn.
    const QList<Bambino> classe =
        richiesta.classeDalServer ? registro.bambini(true) : registro.classe();
    FiltroRisposte filtro;
    filtro.dal = InizioPeriodo(richiesta.periodo, richiesta.adesso);
    std::optional<Bambino> bambino;
    // An unknown name ends here with an error. Going on without a child would print the whole
    // class under a request for one.
    if (!richiesta.bambino.isEmpty()) {
        bambino = Cerca(classe, richiesta.bambino);
        if (!bambino)
            return QStringLiteral("nessun bambino di nome «%1»").arg(richiesta.bambino);
        filtro.bambino = bambino->id;
    }
    QList<RigaRegistro> righe;
    const QString letto = registro.risposte(filtro, &righe);
    if (!letto.isEmpty())
        return letto;

    // The paper is the device's (the one chosen in the print dialog, A4 for a PDF); the report
    // sets how it lies and its margins.
    dispositivo.setPageLayout(QPageLayout(dispositivo.pageLayout().pageSize(),
                                          bambino ? QPageLayout::Portrait : QPageLayout::Landscape,
                                          QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
    // Begun only after the layout is set, because orientation and margins decide the width and
    // height that Fogli reads.
    QPainter pittore;
    if (!pittore.begin(&dispositivo))
        return QStringLiteral("non posso disegnare il rapporto");
    const QString titolo = bambino ? QStringLiteral("Trilvano — rapporto di ") + bambino->nome
                                   : QStringLiteral("Trilvano — rapporto della classe");
    Fogli fogli(pittore, dispositivo, titolo);
    const QDate dal = PrimoGiorno(richiesta, righe);
    Intestazione(fogli, titolo, richiesta, dal);
    if (bambino) {
        const QDate al = richiesta.adesso.date();
        // The heading can do without a first day, but the charts need a range: with no valid start
        // they get today as both ends.
        PaginaDelBambino(fogli, CalcolaPagina(*bambino, righe), dal.isValid() ? dal : al, al);
    } else {
        TabellaDellaClasse(fogli, CalcolaTabella(classe, righe));
    }
    // nuova() closes only the pages it leaves behind, so the last page gets its foot here, while
    // the painter is still active.
    fogli.chiudi();
    if (!pittore.end())
        return QStringLiteral("non posso finire il rapporto");
    return {};
}

QString ScriviRapportoPdf(Registro &registro, const RichiestaRapporto &richiesta,
                          const QString &file, bool sostituisci)
{
    // Refused before the registro is read; ScriviFileRiservato checks again as it names it.
    const QFileInfo destinazione(file);
    if (!sostituisci && (destinazione.exists() || destinazione.isSymLink()))
        return QStringLiteral("il file «%1» esiste già: non lo sovrascrivo").arg(file);

    // Drawn in memory (a class's report is tens of kilobytes), then written whole.
    QByteArray pdf;
    {
        // The inner block destroys the writer and the buffer before `pdf` is used below. An error
        // returned from inside it leaves the disk untouched.
        QBuffer memoria(&pdf);
        memoria.open(QIODevice::WriteOnly);
        QPdfWriter scrittore(&memoria);
        scrittore.setPageSize(QPageSize(QPageSize::A4));
        scrittore.setCreator(QStringLiteral("Trilvano"));
        scrittore.setTitle(richiesta.bambino.isEmpty()
                               ? QStringLiteral("Rapporto della classe")
                               : QStringLiteral("Rapporto di ") + richiesta.bambino);
        const QString errore = DisegnaRapporto(registro, richiesta, scrittore);
        if (!errore.isEmpty())
            return errore;
    }
    // The bytes are captured by reference, which holds because the function is called before
    // ScriviFileRiservato returns.
    return ScriviFileRiservato(file, sostituisci, [&pdf](const Uscita &uscita) {
        return uscita(pdf) ? QString() : QStringLiteral("scrittura non riuscita");
    });
}
