#pragma once

#include <QObject>
#include <map>
#include <optional>

class QApplication;
class QWidget;

// Tells a held key from a key pressed again. An X server sends a held key as release and press
// pairs sharing one timestamp, and Qt marks them as repeats only when it happens to see the
// press already queued; Wayland marks its own repeats. The first release after a real press is
// let through; nothing else is until the key is really pressed again. Keys that a screen reader
// has seen first come without a timestamp: for them only Qt's repeat mark counts.
class TastoTenuto {
public:
    // True when the event is to be delivered.
    bool passa(bool premuto, quint64 istante, bool ripetuto);

private:
    bool rilasciato_ = false;
    std::optional<quint64> ultimoRilascio_;
};

// Sits in front of every window of the program and keeps out what a child's hands send but do
// not mean: the repeats of a held Enter, Space or Escape, the presses that began on a screen, or
// on an exercise, that is no longer the one on display, and the second press of a double click
// whose first closed a box or a popup over the control beneath.
class FiltroIngressi final : public QObject {
    Q_OBJECT

public:
    explicit FiltroIngressi(QObject *padre = nullptr);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void segnaApparsa(QObject *finestra);
    // A box or a popup has closed: every other window shown gets the input back.
    void segnaRitorno(const QWidget *chiusa);
    bool tasto(QEvent *evento);
    bool mouse(QObject *finestra, QEvent *evento);

    std::map<int, TastoTenuto> tasti_;
    // The last input seen: its timestamp on the window system's clock, and when it was seen.
    quint64 ultimoIstante_ = 0;
    qint64 ultimoVisto_ = -1;
    Qt::MouseButtons rilasciDaIgnorare_;
};

// Installs the filter and the style on the application.
void PreparaIngressi(QApplication &applicazione);

// What lies under the pointer has just changed (a new exercise replaced the one answered): the
// second press of a double click that began before it must not act on it.
void SegnaCambio(QWidget *schermata);
