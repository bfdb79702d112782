#include "Schermata.h"

#include "Ambiente.h"
#include "Design.h"
#include "Finestra.h"
#include "NomiAccessibili.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QWindow>

Schermata::Schermata(Ambiente &ambiente, const QString &nome, quint32 sfondoDesign)
    : QMainWindow(nullptr, Qt::FramelessWindowHint), ambiente_(ambiente), area_(new QWidget(this))
{
    setObjectName(nome);
    // Frameless, so shown only by a task bar; a screen with a caption of its own sets it.
    setWindowTitle(QStringLiteral("Trilvano"));
    setAttribute(Qt::WA_DeleteOnClose);
    InstallaNomiAccessibili();
    // The style keeps the pictures of its controls in the pixmap cache under text keys made of
    // their palettes, and every screen has palettes of its own, so no screen ever finds what
    // another left there; and Qt 6.4's cache keeps every text key it was given, even after the
    // picture is dropped: a few KiB more for every screen, without end. The style draws
    // directly instead; the program's own pictures are kept once each by Immagini::Disegno.
    QPixmapCache::setCacheLimit(0);
    area_->setObjectName(QStringLiteral("area"));
    setCentralWidget(area_);
    // The screen's colour fills the client area; the menu bar keeps the system's colours.
    area_->setAutoFillBackground(true);
    impostaSfondo(Design::ColoreVB(sfondoDesign));
    Design::Carattere(this, Design::Famiglia::MsSansSerif, 8.25);
}

void Schermata::impostaSfondo(const QColor &colore)
{
    sfondo_ = colore;
    QPalette tavolozza = area_->palette();
    tavolozza.setColor(QPalette::Window, colore);
    area_->setPalette(tavolozza);
}

void Schermata::apri(Finestra &finestra)
{
    // Built inside the window, so that it takes the window's size and its focus from the start.
    finestra.accogli(this);
    caricamento();
    // Labels lie under the controls, whatever order they were made in; each kind keeps its own.
    for (QWidget *controllo : area_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<QLabel *>(controllo))
            controllo->raise();
    }
    scala();
    finestra.mostra(this);
    superficie_ = finestra.windowHandle();
    if (superficie_)
        superficie_->installEventFilter(this);
    attivazione();
    daiIlFuoco();
}

void Schermata::daiIlFuoco()
{
    // The control that the screen chose, or else the first of its Tab order, or else the first
    // in the window's focus chain, as a new window would give it on activation. The chain alone
    // is not enough: it keeps the order in which the controls were made, the frame's "avanti"
    // before the screen's own controls.
    const auto pronto = [this](QWidget *w) {
        return w && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled();
    };
    QWidget *fuoco = focusWidget();
    if (!pronto(fuoco))
        fuoco = pronto(primo_) ? primo_.data() : nullptr;
    if (!fuoco) {
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (pronto(w) && (w->focusPolicy() & Qt::TabFocus)) {
                fuoco = w;
                break;
            }
        }
    }
    if (fuoco && !fuoco->hasFocus())
        fuoco->setFocus(Qt::ActiveWindowFocusReason);
    else if (!fuoco)
        setFocus(Qt::ActiveWindowFocusReason);
}

Verso VersoDi(const QKeyEvent &tasto)
{
    if (tasto.key() == Qt::Key_Up || tasto.text() == QLatin1String("+"))
        return Verso::Piu;
    if (tasto.key() == Qt::Key_Down || tasto.text() == QLatin1String("-"))
        return Verso::Meno;
    return Verso::Nessuno;
}

bool Schermata::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Every key of the screen reaches its window first, wherever the focus is.
    if (oggetto == superficie_ && evento->type() == QEvent::KeyPress && isEnabled() &&
        isVisible()) {
        const auto *tasto = static_cast<QKeyEvent *>(evento);
        // F5 is the screen's, before any control (a text box) sees it.
        if (tasto->key() == Qt::Key_F5 && !(tasto->modifiers() & ~Qt::KeypadModifier) && ripeti())
            return true;
        return tastoDiSchermata(*tasto);
    }
    return QMainWindow::eventFilter(oggetto, evento);
}

void Schermata::chiudi()
{
    chiusaDalProgramma_ = true;
    setEnabled(false);
    close();
}

void Schermata::scala()
{
    // The menu bar and its drop-down menus grow with the screen, as the controls do.
    const int pixel = std::max(1, int(12 * Design::Scala(size()) + 0.5));
    QList<QWidget *> menu;
    for (QMenu *discesa : findChildren<QMenu *>())
        menu << discesa;
    if (menuWidget())
        menu << menuWidget();
    for (QWidget *voce : menu) {
        QFont carattere = voce->font();
        carattere.setPixelSize(pixel);
        voce->setFont(carattere);
    }
    // The client area gets its final size from the layout of the window; place the controls
    // for that size now, so that the first paint already shows them in place.
    if (QLayout *disposizione = layout())
        disposizione->activate();
    Design::Applica(area_, size());
    // The loudspeaker stands at the same pixels of the window on every screen: on a screen
    // without the menu bar, as much lower as the bar is high.
    if (!menuWidget()) {
        if (auto *voce = area_->findChild<QWidget *>(QStringLiteral("BottoneVoce"),
                                                     Qt::FindDirectChildrenOnly))
            voce->move(voce->x(), voce->y() + altezzaBarra(pixel));
    }
}

int Schermata::altezzaBarra(int pixel) const
{
    // A bar with the exercise screens' font and style, never shown, measures it.
    QMenuBar barra;
    QFont carattere = font();
    carattere.setPixelSize(pixel);
    barra.setFont(carattere);
    barra.addAction(QStringLiteral("Esci"));
    // Laid out in the window as its layout does: by its height for the window's width.
    return barra.hasHeightForWidth() ? barra.heightForWidth(width()) : barra.sizeHint().height();
}

void Schermata::resizeEvent(QResizeEvent *evento)
{
    QMainWindow::resizeEvent(evento);
    scala();
}

void Schermata::closeEvent(QCloseEvent *evento)
{
    if (chiusaDalProgramma_) {
        evento->accept();
        return;
    }
    // A close from outside asks the screen's own question instead; the answer comes later,
    // once this event is over.
    evento->ignore();
    QMetaObject::invokeMethod(
        this, [this] { chiusuraRichiesta(); }, Qt::QueuedConnection);
}
