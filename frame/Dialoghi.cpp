#include "Dialoghi.h"

#include "Design.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace {

// Line breaks are written CR LF in the texts; a label wants a bare LF.
QString PerEtichetta(QString testo)
{
    return testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A message box drawn to the scale of the screen, as the screens' own texts are: its font, its
// icon, and lines that are never wrapped (Qt wraps any text wider than 500 pixels).
class Box final : public QMessageBox {
public:
    Box(Icon icona, const QString &testo, StandardButtons bottoni, QWidget *padre)
        : QMessageBox(icona, TitoloDialoghi, PerEtichetta(testo), bottoni, padre),
          scala_(padre ? Design::ScalaDi(padre) : 1.0)
    {
        QFont carattere = font();
        carattere.setPixelSize(std::max(1, int(std::lround(14 * scala_))));
        setFont(carattere);
        if (auto *immagine = findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"))) {
            const QStyle::StandardPixmap quale = icona == Question
                                                     ? QStyle::SP_MessageBoxQuestion
                                                     : QStyle::SP_MessageBoxInformation;
            const int lato = int(std::lround(
                style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this) * scala_));
            // The style's pictures stop at 32 pixels or so: a larger one is scaled up.
            QPixmap disegno = style()->standardIcon(quale, nullptr, this).pixmap(lato, lato);
            if (disegno.width() < lato)
                disegno = disegno.scaled(lato, lato, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            immagine->setPixmap(disegno);
        }
    }

    // Runs the box, then gives the keyboard back to the control that had it.
    int esegui()
    {
        QPointer<QWidget> fuoco = QApplication::focusWidget();
        const int esito = exec();
        if (fuoco && fuoco->isVisible() && fuoco->isEnabled()) {
            fuoco->activateWindow();
            fuoco->setFocus(Qt::OtherFocusReason);
        }
        return esito;
    }

protected:
    bool event(QEvent *evento) override
    {
        const bool esito = QMessageBox::event(evento);
        // Qt lays the box out again on these, and wraps its lines each time.
        if (evento->type() == QEvent::Show || evento->type() == QEvent::LayoutRequest)
            righeIntere();
        return esito;
    }

private:
    void righeIntere()
    {
        auto *etichetta = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!etichetta || !layout() || !isVisible())
            return;
        etichetta->setWordWrap(false);
        layout()->activate();
        const QSize suggerita = layout()->totalSizeHint();
        QSize voluta(std::max(suggerita.width(), width()), suggerita.height());
        if (screen())
            voluta = voluta.boundedTo(screen()->availableGeometry().size());
        if (voluta != size()) {
            setFixedSize(voluta);
            if (QWidget *padre = parentWidget())
                move(padre->window()->geometry().center() - rect().center());
        }
        // What the changes above asked for is done already.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    double scala_;
};

} // namespace

void DialoghiQt::informa(QWidget *padre, const QString &testo)
{
    Box box(QMessageBox::Information, testo, QMessageBox::Ok, padre);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.esegui();
}

bool DialoghiQt::chiedi(QWidget *padre, const QString &testo)
{
    Box box(QMessageBox::Question, testo, QMessageBox::Yes | QMessageBox::No, padre);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // Enter alone answers No: a child hammering the keyboard never leaves by accident.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.esegui() == QMessageBox::Yes;
}
