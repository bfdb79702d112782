/*
 * Builds a screen from the factory registered under its name, opens it in the one shared window,
 * then closes the old one. Once exit is asked, no other screen opens.
 */
#include "Navigatore.h"

#include "Ambiente.h"
#include "Finestra.h"
#include "Schermata.h"

Navigatore::Navigatore(Ambiente &ambiente) : ambiente_(ambiente) {}

Navigatore::~Navigatore()
{
    // Deleted while the window, its parent, still exists; a screen already gone leaves null here,
    // which is harmless.
    delete corrente_.data();
}

void Navigatore::registra(const QString &nome, Fabbrica fabbrica)
{
    fabbriche_[nome] = std::move(fabbrica);
}

Schermata *Navigatore::vai(const QString &nome, Schermata *daChiudere)
{
    if (uscitaChiesta_ || (daChiudere && daChiudere != corrente_))
        return nullptr;
    const auto trovata = fabbriche_.find(nome);
    if (trovata == fabbriche_.end())
        return nullptr;
    // What the screen left was saying is over; the new one says its own.
    Taci(ambiente_);
    Schermata *nuova = trovata->second(ambiente_);
    // Set before opening, so a request from the old screen while the new one loads is already
    // refused.
    corrente_ = nuova;
    nuova->apri(finestra());
    if (daChiudere)
        daChiudere->chiudi();
    return nuova;
}

void Navigatore::esci()
{
    // Set before the callback runs, so vai() returns null from here on.
    uscitaChiesta_ = true;
    if (corrente_)
        corrente_->setEnabled(false);
    if (uscita_)
        uscita_();
}

Schermata *Navigatore::corrente() const
{
    return corrente_;
}

Finestra &Navigatore::finestra()
{
    if (!finestra_)
        finestra_ = std::make_unique<Finestra>();
    return *finestra_;
}
