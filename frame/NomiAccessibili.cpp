#include "NomiAccessibili.h"

#include "Finestra.h"
#include "Schermata.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// Where the item stands in its menu bar or menu, in the container's pixels.
QRect PostoVoce(QWidget *contenitore, QAction *voce)
{
    if (auto *barra = qobject_cast<QMenuBar *>(contenitore))
        return barra->actionGeometry(voce);
    if (auto *menu = qobject_cast<QMenu *>(contenitore))
        return menu->actionGeometry(voce);
    return {};
}

QAction *VoceAttiva(QWidget *contenitore)
{
    if (auto *barra = qobject_cast<QMenuBar *>(contenitore))
        return barra->activeAction();
    if (auto *menu = qobject_cast<QMenu *>(contenitore))
        return menu->activeAction();
    return nullptr;
}

// One item of a menu bar or of a menu, as Qt presents it, with the name trimmed.
class VoceAccessibile final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    VoceAccessibile(QWidget *contenitore, QAction *voce) : contenitore_(contenitore), voce_(voce) {}

    bool isValid() const override { return contenitore_ && voce_; }
    QObject *object() const override { return voce_; }
    QWindow *window() const override
    {
        return contenitore_ ? contenitore_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(contenitore_);
    }
    QAccessibleInterface *child(int indice) const override
    {
        QMenu *menu = sottomenu();
        return indice == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int childCount() const override { return sottomenu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface *figlio) const override
    {
        return figlio && sottomenu() && figlio->object() == sottomenu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text tipo) const override
    {
        if (!voce_)
            return {};
        switch (tipo) {
        case QAccessible::Name:
            return QString(voce_->text()).remove(QLatin1Char('&')).simplified();
        case QAccessible::Accelerator:
            return voce_->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect posto = PostoVoce(contenitore_, voce_);
        return QRect(contenitore_->mapToGlobal(posto.topLeft()), posto.size());
    }
    QAccessible::Role role() const override
    {
        return voce_ && voce_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State stato;
        if (!isValid())
            return stato;
        stato.focusable = true;
        stato.disabled = !voce_->isEnabled();
        stato.invisible = !voce_->isVisible() || !contenitore_->isVisible();
        stato.offscreen = stato.invisible;
        stato.checkable = voce_->isCheckable();
        stato.checked = voce_->isChecked();
        stato.hasPopup = sottomenu() != nullptr;
        const bool attiva = VoceAttiva(contenitore_) == voce_;
        stato.hotTracked = attiva;
        stato.focused = attiva && (contenitore_->hasFocus() || qobject_cast<QMenu *>(contenitore_));
        return stato;
    }

    void *interface_cast(QAccessible::InterfaceType tipo) override
    {
        return tipo == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &azione) override
    {
        if (azione != pressAction() || !isValid() || !voce_->isEnabled())
            return;
        if (sottomenu()) {
            if (auto *barra = qobject_cast<QMenuBar *>(contenitore_))
                barra->setActiveAction(voce_);
            else if (auto *menu = qobject_cast<QMenu *>(contenitore_))
                menu->setActiveAction(voce_);
        } else {
            voce_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QMenu *sottomenu() const { return voce_ ? voce_->menu<QMenu *>() : nullptr; }

    QPointer<QWidget> contenitore_;
    QPointer<QAction> voce_;
};

// A label of a screen: its name is its text (or the name given to it) without padding.
class EtichettaAccessibile final : public QAccessibleWidget {
public:
    explicit EtichettaAccessibile(QLabel *etichetta)
        : QAccessibleWidget(etichetta, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text tipo) const override
    {
        if (tipo != QAccessible::Name)
            return QAccessibleWidget::text(tipo);
        QString nome = widget()->accessibleName();
        if (nome.isEmpty())
            nome = static_cast<const QLabel *>(widget())->text();
        return nome.simplified();
    }
};

QAccessibleInterface *Fabbrica(const QString &classe, QObject *oggetto)
{
    if (classe == QLatin1String("Annuncio"))
        return new QAccessibleWidget(static_cast<QWidget *>(oggetto), QAccessible::Notification);
    // The program's window is the frame a screen reader knows; each screen in it is a panel
    // named after the screen.
    if (classe == QLatin1String("Finestra"))
        return new QAccessibleWidget(static_cast<QWidget *>(oggetto), QAccessible::Window);
    if (classe == QLatin1String("Schermata") && !static_cast<QWidget *>(oggetto)->isWindow())
        return new QAccessibleWidget(static_cast<QWidget *>(oggetto), QAccessible::Pane);
    if (classe == QLatin1String("QLabel")) {
        // Only the screens' own labels: a message box's label may hold rich text, which Qt
        // reads better itself.
        auto *etichetta = qobject_cast<QLabel *>(oggetto);
        if (etichetta && SchermataDi(etichetta))
            return new EtichettaAccessibile(etichetta);
        return nullptr;
    }
    if (classe != QLatin1String("QAction"))
        return nullptr;
    auto *voce = qobject_cast<QAction *>(oggetto);
    if (!voce)
        return nullptr;
    // The menu bar or menu that shows the item; an item in neither is left to Qt.
    for (QObject *associato : voce->associatedObjects()) {
        if (qobject_cast<QMenuBar *>(associato) || qobject_cast<QMenu *>(associato))
            return new VoceAccessibile(static_cast<QWidget *>(associato), voce);
    }
    return nullptr;
}

} // namespace

Annuncio::Annuncio(QWidget *padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("Annuncio"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void Annuncio::annuncia(const QString &testo)
{
    // Screen readers speak a notification as it comes into view.
    hide();
    setAccessibleName(testo);
    // Nobody hears it without one, and showing a control costs the answer a round trip to the
    // window system (Qt asks where the pointer is).
    if (QAccessible::isActive())
        show();
}

void InstallaNomiAccessibili()
{
    static const bool installata = [] {
        QAccessible::installFactory(Fabbrica);
        return true;
    }();
    Q_UNUSED(installata);
}
