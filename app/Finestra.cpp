#include "Finestra.h"

#include "Schermata.h"

#include <QCloseEvent>
#include <QScreen>

Finestra::Finestra() : QWidget(nullptr, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Finestra"));
    setWindowTitle(QStringLiteral("Trilvano"));
    // Under a bare X server the full-screen state alone leaves a small window in a corner: the
    // geometry of the screen is set as well, and the screens are built for that size.
    if (QScreen *schermo = screen())
        setGeometry(schermo->geometry());
}

void Finestra::accogli(Schermata *schermata)
{
    schermata->setParent(this);
    schermata->setGeometry(rect());
}

void Finestra::mostra(Schermata *schermata)
{
    disconnect(titolo_);
    schermata_ = schermata;
    // The window's title is the screen's, for the task bar and for a screen reader.
    setWindowTitle(schermata->windowTitle());
    titolo_ = connect(schermata, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    schermata->setGeometry(rect());
    schermata->show();
    schermata->raise();
    if (!isVisible())
        showFullScreen();
    activateWindow();
}

void Finestra::closeEvent(QCloseEvent *evento)
{
    // Alt+F4 or the desktop's close is the screen's to answer.
    evento->ignore();
    if (schermata_)
        schermata_->close();
}

void Finestra::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    if (schermata_)
        schermata_->setGeometry(rect());
}

Schermata *SchermataDi(const QWidget *controllo)
{
    for (auto *w = const_cast<QWidget *>(controllo); w; w = w->parentWidget()) {
        if (auto *schermata = qobject_cast<Schermata *>(w))
            return schermata;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}
