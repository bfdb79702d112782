#pragma once

#include <QColor>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>

class Ambiente;
class Finestra;
class QKeyEvent;

// A key that builds the answer without a mouse: "+" or the up arrow puts one more on, "-" or the
// down arrow takes one off, on any keyboard layout and on the keypad.
enum class Verso { Nessuno, Piu, Meno };
Verso VersoDi(const QKeyEvent &tasto);

// One screen of the program, filling its window. Exactly one is on display at a time; it is
// built afresh each time it is shown and destroyed when it is left.
class Schermata : public QMainWindow {
    Q_OBJECT

public:
    Schermata(Ambiente &ambiente, const QString &nome, quint32 sfondoDesign);

    // Load, then shown over the whole window, then activation: all before the first paint.
    void apri(Finestra &finestra);
    // Closes and discards the screen; its controls take no more input meanwhile.
    void chiudi();

    Ambiente &ambiente() const { return ambiente_; }
    // The client area, where the controls are placed in twips.
    QWidget *area() const { return area_; }

    QColor sfondo() const { return sfondo_; }
    void impostaSfondo(const QColor &colore);

    // The picture of the window's icon while this screen is on; none for the program's own.
    virtual QString iconaFinestra() const { return {}; }

protected:
    virtual void caricamento() {}
    virtual void attivazione() {}
    // A key pressed anywhere on the screen, before the control with the focus sees it; true when
    // the screen used it.
    virtual bool tastoDiSchermata(const QKeyEvent &) { return false; }
    // Says the screen's sentence again (the loudspeaker button, the key F5); false on a screen
    // that has none, which leaves F5 to its controls.
    virtual bool ripeti() { return false; }
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    // The window system asked to close the window (Alt+F4, the desktop's close).
    virtual void chiusuraRichiesta() = 0;

    // Runs a modal question or box: while it is open, a second one is never stacked.
    template <typename F> void conDialogo(F &&azione)
    {
        if (dialogoAperto_)
            return;
        dialogoAperto_ = true;
        azione();
        dialogoAperto_ = false;
    }

    void resizeEvent(QResizeEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    // The control that takes the keyboard when the screen opens, unless the screen gave it to
    // another one; without it, the first in the window's focus chain.
    void primoControllo(QWidget *controllo) { primo_ = controllo; }

private:
    void scala();
    // The height of the menu bar of an exercise screen of this size, for its font's size in
    // pixels.
    int altezzaBarra(int pixel) const;
    void daiIlFuoco();

    Ambiente &ambiente_;
    QWidget *area_;
    QColor sfondo_;
    QPointer<QWindow> superficie_;
    QPointer<QWidget> primo_;
    bool chiusaDalProgramma_ = false;
    bool dialogoAperto_ = false;
};
