#include "Finestra.h"

#include "Controlli.h"
#include "Schermata.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <sys/mman.h>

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
    // The window's title is the screen's, for the task bar and for a screen reader; the screen
    // bears it too, so that a screen reader following the focus into it names the new screen.
    setWindowTitle(schermata->windowTitle());
    if (schermata->accessibleName().isEmpty())
        schermata->setAccessibleName(schermata->windowTitle());
    titolo_ = connect(schermata, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    schermata->show();
    schermata->raise();
    if (isVisible()) {
        prendiIcona();
    } else {
        showFullScreen();
        // Drawing the icon's sizes would delay the first frame; nothing shows it before then.
        DopoIlPrimoFotogramma(this, [finestra = QPointer<Finestra>(this)] {
            if (finestra)
                finestra->prendiIcona();
        });
    }
    activateWindow();
}

void Finestra::prendiIcona()
{
    const QString icona = schermata_ ? schermata_->iconaFinestra() : QString();
    if (icona == icona_)
        return;
    icona_ = icona;
    // An empty icon gives the window the program's again.
    setWindowIcon(icona.isEmpty() ? QIcon() : Immagini::IconaFinestra(icona));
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

namespace {

class PrimoFotogramma final : public QObject {
public:
    PrimoFotogramma(QWindow *superficie, std::function<void()> azione)
        : QObject(superficie), azione_(std::move(azione))
    {
        superficie->installEventFilter(this);
        // A window that is never shown still gets it.
        QTimer::singleShot(1000, this, &PrimoFotogramma::esegui);
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        const auto tipo = evento->type();
        if ((tipo == QEvent::Expose || tipo == QEvent::UpdateRequest) &&
            static_cast<QWindow *>(oggetto)->isExposed())
            // The frame is painted and handed over while this event is handled: right after.
            QTimer::singleShot(0, this, &PrimoFotogramma::esegui);
        return false;
    }

private:
    void esegui()
    {
        if (!azione_)
            return;
        const std::function<void()> azione = std::move(azione_);
        azione_ = nullptr;
        deleteLater();
        azione();
    }

    std::function<void()> azione_;
};

} // namespace

void DopoIlPrimoFotogramma(QWidget *finestra, std::function<void()> azione)
{
    if (QWindow *superficie = finestra->windowHandle())
        new PrimoFotogramma(superficie, std::move(azione));
    else
        azione();
}

std::jthread PreparaIlFotogramma(QWidget *finestra)
{
    // The first frame of a full-screen window is megabytes of memory shared with the X server,
    // new to the process: the first paint would otherwise stop at every page of it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    finestra->winId();
    QBackingStore *memoria = finestra->backingStore();
    if (!memoria)
        return {};
    // The size the window paints at, so that the first paint keeps this frame.
    memoria->resize(finestra->size());
    QPaintDevice *superficie = memoria->paintDevice();
    if (!superficie || superficie->devType() != QInternal::Image)
        return {};
    auto *immagine = static_cast<QImage *>(superficie);
    uchar *const inizio = immagine->bits();
    const qsizetype byte = immagine->sizeInBytes();
    if (!inizio || byte <= 0)
        return {};
    return std::jthread([inizio, byte] {
        // The kernel maps the pages in one call; the writes then reach each of them once
        // more, which a virtual machine's own page tables may still wait for. Nothing reads
        // the frame before its first paint covers it whole.
        madvise(inizio, size_t(byte), MADV_POPULATE_WRITE);
        const qsizetype pagina = 4096;
        for (qsizetype i = 0; i < byte; i += pagina)
            inizio[i] = 0;
    });
}
