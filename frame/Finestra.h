#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <thread>

class Schermata;

// The program's one window: full screen and frameless for the whole run. Each screen is built
// inside it and covers the one before. A screen of its own window would make the window
// system map a new window and the program fill a new full-screen image for it, which on a
// large screen takes longer than a frame; here every screen paints into the same one.
class Finestra final : public QWidget {
    Q_OBJECT

public:
    Finestra();

    // Takes the screen in, hidden, sized to the window.
    void accogli(Schermata *schermata);
    // Shows the screen over the one before, and the window itself the first time.
    void mostra(Schermata *schermata);

protected:
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void prendiIcona();

    QPointer<Schermata> schermata_;
    QString icona_;
    QMetaObject::Connection titolo_;
};

// The screen that a widget belongs to, or none.
Schermata *SchermataDi(const QWidget *controllo);

// Runs `azione` once the window's first frame is on screen, or after a second at the latest.
void DopoIlPrimoFotogramma(QWidget *finestra, std::function<void()> azione);

// Makes the memory of the window's frame ready on another thread, while this one goes on
// building the first screen: the window is created and its frame allocated now, and the thread
// returned touches every page of it. Join it before the window paints. On an X server only;
// elsewhere the thread returned is empty.
std::jthread PreparaIlFotogramma(QWidget *finestra);
