#include "Ingressi.h"
#include "Stile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <chrono>

namespace {

const char *const ApparsaAlle = "trilvanoApparsaAlle";
const char *const ApparsaIstante = "trilvanoApparsaIstante";

qint64 Adesso()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A held key means one action for these keys (F5 says the task again: held, it would start
// the sentence over and over); the others repeat, as typing does.
bool TastoDiAzione(int tasto)
{
    return tasto == Qt::Key_Return || tasto == Qt::Key_Enter || tasto == Qt::Key_Space ||
           tasto == Qt::Key_Escape || tasto == Qt::Key_F5;
}

} // namespace

bool TastoTenuto::passa(bool premuto, quint64 istante, bool ripetuto)
{
    if (premuto) {
        // A key without a timestamp (0) is a copy that Qt delivers after a screen reader has
        // seen it: only Qt's own mark tells a repeat there.
        if (ripetuto || (istante != 0 && ultimoRilascio_ && *ultimoRilascio_ == istante))
            return false;
        rilasciato_ = false;
        return true;
    }
    ultimoRilascio_ = istante;
    if (ripetuto || rilasciato_)
        return false;
    rilasciato_ = true;
    return true;
}

FiltroIngressi::FiltroIngressi(QObject *padre) : QObject(padre) {}

bool FiltroIngressi::eventFilter(QObject *oggetto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::Show:
        // A new window, or a new screen in the program's window.
        if (oggetto->isWidgetType()) {
            auto *controllo = static_cast<QWidget *>(oggetto);
            if (controllo->isWindow() || controllo->inherits("Schermata"))
                segnaApparsa(controllo->window()->windowHandle());
        }
        break;
    case QEvent::Hide:
        // A box or a popup closed by a click: what lies beneath it takes the input again, and
        // the rest of that click must not reach it.
        if (oggetto->isWidgetType()) {
            auto *controllo = static_cast<QWidget *>(oggetto);
            if (controllo->isWindow() &&
                (controllo->isModal() || controllo->windowType() == Qt::Popup))
                segnaRitorno(controllo);
        }
        break;
    // Each input event reaches its window first, then the control: look at it once, there.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (oggetto->isWindowType())
            return tasto(evento);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        if (oggetto->isWindowType())
            return mouse(oggetto, evento);
        break;
    default:
        break;
    }
    return false;
}

void FiltroIngressi::segnaApparsa(QObject *finestra)
{
    if (!finestra)
        return;
    const qint64 adesso = Adesso();
    // The window system's clock now, as near as the last input tells.
    const quint64 istante = ultimoVisto_ < 0 ? 0 : ultimoIstante_ + quint64(adesso - ultimoVisto_);
    finestra->setProperty(ApparsaAlle, adesso);
    finestra->setProperty(ApparsaIstante, istante);
}

void FiltroIngressi::segnaRitorno(const QWidget *chiusa)
{
    // Any window of the program may be the one beneath: all those still shown.
    for (QWidget *finestra : QApplication::topLevelWidgets()) {
        if (finestra == chiusa || !finestra->isVisible())
            continue;
        if (QWindow *superficie = finestra->windowHandle()) {
            // Only a double click's second press is kept out: the press that closed the box came
            // before, and a new click after it is the child's own.
            superficie->setProperty(ApparsaAlle, Adesso());
            superficie->setProperty(ApparsaIstante, QVariant());
        }
    }
}

bool FiltroIngressi::tasto(QEvent *evento)
{
    const auto *tasto = static_cast<QKeyEvent *>(evento);
    ultimoIstante_ = tasto->timestamp();
    ultimoVisto_ = Adesso();
    if (!TastoDiAzione(tasto->key()))
        return false;
    return !tasti_[tasto->key()].passa(evento->type() == QEvent::KeyPress, tasto->timestamp(),
                                       tasto->isAutoRepeat());
}

bool FiltroIngressi::mouse(QObject *finestra, QEvent *evento)
{
    const auto *clic = static_cast<QMouseEvent *>(evento);
    ultimoIstante_ = clic->timestamp();
    ultimoVisto_ = Adesso();
    if (evento->type() == QEvent::MouseButtonRelease) {
        if (!(rilasciDaIgnorare_ & clic->button()))
            return false;
        rilasciDaIgnorare_ &= ~clic->button();
        return true;
    }
    // A new press of this button: the release of an earlier one kept out never came (another
    // program took it, a touch was cancelled), and this press's own release must pass.
    rilasciDaIgnorare_ &= ~clic->button();
    const QVariant alle = finestra->property(ApparsaAlle);
    if (!alle.isValid() ||
        Adesso() - alle.toLongLong() >= QGuiApplication::styleHints()->mouseDoubleClickInterval())
        return false;
    const bool secondaDiUnDoppio = evento->type() == QEvent::MouseButtonDblClick ||
                                   clic->flags().testFlag(Qt::MouseEventCreatedDoubleClick);
    const QVariant istante = finestra->property(ApparsaIstante);
    const bool iniziataPrima = istante.isValid() && clic->timestamp() < istante.toULongLong();
    if (!secondaDiUnDoppio && !iniziataPrima)
        return false;
    rilasciDaIgnorare_ |= clic->button();
    return true;
}

void PreparaIngressi(QApplication &applicazione)
{
    if (applicazione.findChild<FiltroIngressi *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    applicazione.installEventFilter(new FiltroIngressi(&applicazione));
    QApplication::setStyle(new StileTrilvano(QApplication::style()->name()));
}

void SegnaCambio(QWidget *schermata)
{
    // The press that made the change came before it: only a double click's second press is
    // kept out, which needs no moment on the window system's clock.
    if (QWindow *superficie = schermata ? schermata->window()->windowHandle() : nullptr) {
        superficie->setProperty(ApparsaAlle, Adesso());
        superficie->setProperty(ApparsaIstante, QVariant());
    }
}
