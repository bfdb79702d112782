#include "Dialoghi.h"

#include "Design.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Line breaks are written CR LF in the texts; a label wants a bare LF.
QString PerEtichetta(QString testo)
{
    return testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The box grows with the screen, as the screens' own texts do.
void Scala(QMessageBox &box, QWidget *padre)
{
    if (!padre)
        return;
    QFont carattere = box.font();
    carattere.setPixelSize(int(14 * Design::Scala(padre->window()->size()) + 0.5));
    box.setFont(carattere);
}

} // namespace

void DialoghiQt::informa(QWidget *padre, const QString &testo)
{
    QMessageBox box(QMessageBox::Information, TitoloDialoghi, PerEtichetta(testo), QMessageBox::Ok,
                    padre);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    Scala(box, padre);
    box.exec();
}

bool DialoghiQt::chiedi(QWidget *padre, const QString &testo)
{
    QMessageBox box(QMessageBox::Question, TitoloDialoghi, PerEtichetta(testo),
                    QMessageBox::Yes | QMessageBox::No, padre);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // Enter alone answers No: a child hammering the keyboard never leaves by accident.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    Scala(box, padre);
    return box.exec() == QMessageBox::Yes;
}
