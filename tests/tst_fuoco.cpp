// The focus mark as the eye sees it: the button that has the keyboard focus when the start screen
// and the menu open shows a mark thick enough to be seen at every scale, and its caption looks
// exactly as it does without the focus: the mark lies around the button's face, never over the
// caption (it once cut the first and last letters of «scrivi il numero in cifre» and the foot of
// "Avvio").
#include "Banco.h"
#include "Controlli.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleOptionButton>

class TestFuoco : public QObject {
    Q_OBJECT

private slots:
    void fuocoAllaPartenza_data();
    void fuocoAllaPartenza();
};

namespace {

// Where the caption of a button lies, in the button's coordinates, centred as Pulsante draws it:
// under its picture, the two together centred in the button's contents; cut to the contents (a
// caption taller than the button runs over the face's own frame, which shows the focus too).
QRect Didascalia(Pulsante *pulsante)
{
    QStyleOptionButton opzione;
    opzione.initFrom(pulsante);
    opzione.features = QStyleOptionButton::None;
    const QRect interno =
        pulsante->style()->subElementRect(QStyle::SE_PushButtonContents, &opzione, pulsante);
    const QRect testo =
        QFontMetrics(pulsante->font())
            .boundingRect(interno, Qt::AlignHCenter | Qt::TextWordWrap, pulsante->text());
    const int lato = pulsante->immagine().isEmpty()
                         ? 0
                         : std::min(pulsante->iconSize().height(), interno.height());
    const int spazio = lato > 0 ? 2 : 0;
    const int margine = (interno.height() - (lato + spazio + testo.height())) / 2;
    const int alto = interno.top() + (lato > 0 ? std::max(0, margine) : margine) + lato + spazio;
    return QRect(testo.left(), alto, testo.width(), testo.height()) & interno;
}

// The longest run of pixels along `da` → `a` (one row or one column) that differ between two
// pictures of the same place.
int Striscia(const QImage &con, const QImage &senza, QPoint da, QPoint a)
{
    const QPoint passo((a.x() > da.x()) - (a.x() < da.x()), (a.y() > da.y()) - (a.y() < da.y()));
    int lunga = 0, corrente = 0;
    for (QPoint p = da;; p += passo) {
        corrente = con.pixel(p) != senza.pixel(p) ? corrente + 1 : 0;
        lunga = std::max(lunga, corrente);
        if (p == a)
            break;
    }
    return lunga;
}

} // namespace

void TestFuoco::fuocoAllaPartenza_data()
{
    QTest::addColumn<QString>("schermata");
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<QSize>("schermo");
    QTest::addColumn<double>("scala");
    for (const auto &[schermo, scala] :
         {std::pair{QSize(800, 600), 1.0}, std::pair{QSize(1920, 1080), 1.8}}) {
        const QByteArray misura =
            QByteArray::number(schermo.width()) + " x " + QByteArray::number(schermo.height());
        QTest::newRow("menu, «scrivi il numero in cifre», " + misura)
            << "FormMenu"
            << "Command6" << schermo << scala;
        QTest::newRow("start screen, «Avvio», " + misura) << "FormAvvio"
                                                          << "Command1" << schermo << scala;
    }
}

void TestFuoco::fuocoAllaPartenza()
{
    QFETCH(QString, schermata);
    QFETCH(QString, pulsante);
    QFETCH(QSize, schermo);
    QFETCH(double, scala);
    Banco banco;
    Schermata *s = banco.apri(schermata, {0.0});
    QVERIFY(s);
    // The offscreen screen is 800 x 800: the window leaves the full-screen state to take the
    // size of the screen the row stands for, and the screen follows it.
    QWidget *finestra = s->window();
    finestra->showNormal();
    finestra->resize(schermo);
    QVERIFY(QTest::qWaitForWindowActive(finestra));
    QTRY_COMPARE(s->size(), schermo);
    auto *bottone = Controllo<Pulsante>(s, pulsante);
    QVERIFY(bottone);
    // The screen gives it the focus itself, as at the program's start.
    QTRY_VERIFY(bottone->hasFocus());

    const int attorno = int(std::lround(12 * scala));
    const QRect posto(bottone->mapTo(finestra, QPoint(0, 0)), bottone->size());
    const QRect zona = posto.adjusted(-attorno, -attorno, attorno, attorno) & finestra->rect();
    const QImage con = finestra->grab(zona).toImage();
    bottone->clearFocus();
    QTRY_VERIFY(!bottone->hasFocus());
    const QImage senza = finestra->grab(zona).toImage();
    QCOMPARE(con.size(), senza.size());
    // Kept beside the test for the eye, as the end-to-end tests keep their screenshots.
    con.save(QStringLiteral("fuoco_%1_%2.png").arg(schermata).arg(schermo.width()));

    // The caption is untouched: not one of its pixels changes with the focus.
    const QRect didascalia = Didascalia(bottone).translated(posto.topLeft() - zona.topLeft());
    QVERIFY(!didascalia.isEmpty());
    int coperti = 0;
    for (int y = didascalia.top(); y <= didascalia.bottom(); ++y)
        for (int x = didascalia.left(); x <= didascalia.right(); ++x)
            coperti += con.pixel(x, y) != senza.pixel(x, y) ? 1 : 0;
    QVERIFY2(coperti == 0, qPrintable(QStringLiteral("%1 pixels of the caption «%2» change with "
                                                     "the focus")
                                          .arg(coperti)
                                          .arg(bottone->text())));

    // The mark is there on all four sides, as thick as the scale makes it: a band of changed
    // pixels on the line from the middle of each side of the picture to the button's centre.
    const QRect b = posto.translated(-zona.topLeft());
    const int spessore = int(std::lround(3 * scala));
    const QPoint centro = b.center();
    const struct {
        const char *lato;
        QPoint da;
    } lati[] = {{"left", QPoint(0, centro.y())},
                {"right", QPoint(con.width() - 1, centro.y())},
                {"top", QPoint(centro.x(), 0)},
                {"bottom", QPoint(centro.x(), con.height() - 1)}};
    for (const auto &[lato, da] : lati) {
        const int visto = Striscia(con, senza, da, centro);
        QVERIFY2(visto >= spessore,
                 qPrintable(QStringLiteral("the mark on the %1 side is %2 pixels "
                                           "thick, less than %3")
                                .arg(QLatin1String(lato))
                                .arg(visto)
                                .arg(spessore)));
    }
}

QTEST_MAIN(TestFuoco)
#include "tst_fuoco.moc"
