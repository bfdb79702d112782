#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <set>

// Nanoseconds on the system's monotonic clock, the same in every process of the machine.
inline qint64 AdessoNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Tells the moment a window's frame has been painted and handed to the window system, for the
// window and for each of its direct children painted in that frame.
//
// Qt Widgets paint a window while they handle its Expose (the first frame of a new window) or
// its UpdateRequest (every later one): the widgets get their Paint events inside that handling
// and the backing store is flushed to the window system at its end. Widgets have no
// frameSwapped signal, so this filter, installed on the application, lets those two events run
// to their end itself and then reports every window that was painted meanwhile.
class Fotogramma final : public QObject {
public:
    using Avviso = std::function<void(QWidget *finestra, qint64 istanteNs)>;

    explicit Fotogramma(Avviso avviso, QObject *padre = nullptr)
        : QObject(padre), avviso_(std::move(avviso))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        const auto tipo = evento->type();
        if (tipo == QEvent::Paint && oggetto->isWidgetType()) {
            // The window, and the part of it that the widget lies in: a program may show its
            // screens one after another in the same window.
            auto *controllo = static_cast<QWidget *>(oggetto);
            dipinte_.insert(controllo->window());
            while (!controllo->isWindow() && !controllo->parentWidget()->isWindow())
                controllo = controllo->parentWidget();
            dipinte_.insert(controllo);
            return false;
        }
        if (dentro_ || (tipo != QEvent::Expose && tipo != QEvent::UpdateRequest))
            return false;
        // The event goes on through every other filter and its receiver, as it would have.
        dentro_ = true;
        dipinte_.clear();
        QCoreApplication::sendEvent(oggetto, evento);
        dentro_ = false;
        const qint64 istante = AdessoNs();
        const std::set<QWidget *> dipinte = std::move(dipinte_);
        dipinte_.clear();
        for (QWidget *finestra : dipinte)
            avviso_(finestra, istante);
        return true;
    }

private:
    Avviso avviso_;
    std::set<QWidget *> dipinte_;
    bool dentro_ = false;
};

// The resident memory of this process, in KiB.
inline qint64 MemoriaResidente()
{
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &riga : stato.readAll().split('\n')) {
        if (riga.startsWith("VmRSS:"))
            return riga.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
