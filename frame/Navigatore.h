#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class Ambiente;
class Finestra;
class Schermata;

// Goes from one screen to another in the program's window: the new one is shown first, then
// the old one is closed.
class Navigatore {
public:
    using Fabbrica = std::function<Schermata *(Ambiente &)>;

    explicit Navigatore(Ambiente &ambiente);
    ~Navigatore();

    void registra(const QString &nome, Fabbrica fabbrica);

    // Builds and opens the screen `nome`, then closes `daChiudere`. A request from a screen
    // that is no longer the one on display is ignored, so that a late click cannot open two.
    Schermata *vai(const QString &nome, Schermata *daChiudere = nullptr);
    Schermata *corrente() const;
    // The program's window, made with the first screen.
    Finestra &finestra();

    // Ends the program at once.
    void esci();
    void seUscita(std::function<void()> uscita) { uscita_ = std::move(uscita); }
    bool uscitaChiesta() const { return uscitaChiesta_; }

private:
    Ambiente &ambiente_;
    std::map<QString, Fabbrica> fabbriche_;
    std::unique_ptr<Finestra> finestra_;
    QPointer<Schermata> corrente_;
    std::function<void()> uscita_;
    bool uscitaChiesta_ = false;
};
