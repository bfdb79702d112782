/*
 * Builds the environment shared by the screens and holds the helpers through which they speak,
 * show the information box and ask to quit. Parla decides at each call whether a sentence may be
 * heard; voce() falls back to a silent voice, so the helpers need no null check.
 */
#include "Ambiente.h"

#include "Schermata.h"

#include "Dialoghi.h"
#include "Frasi.h"

#include <QAccessible>
#include <QElapsedTimer>

// The references are kept, not owned, so their objects must outlive this one. The navigator gets
// *this before the members declared after it exist, so its constructor must not use them.
Ambiente::Ambiente(Casuale &casuale_, Suonatore &suonatore_, Dialoghi &dialoghi_,
                   Registro &registro_, TestiInformazioni informazioni_, QString cartellaProgramma_)
    : casuale(casuale_), suonatore(suonatore_), dialoghi(dialoghi_), registro(registro_),
      navigatore(*this), informazioni(std::move(informazioni_)),
      cartellaProgramma(std::move(cartellaProgramma_))
{
    // The timer starts at the first call, so only differences between readings mean anything.
    orologio = [] {
        static const QElapsedTimer partenza = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return partenza.elapsed();
    };
}

void MostraInformazioni(Ambiente &ambiente, QWidget *padre)
{
    const TestiInformazioni &testi = ambiente.informazioni;
    const QString testo = testi.NomeAutore + QStringLiteral("  \r\n") +
                          QStringLiteral(" ----------------------- \r\n") + testi.SitoWeb +
                          QStringLiteral("\r\nmail: ") + testi.PostaElettronica;
    ambiente.dialoghi.informa(padre, testo);
}

void ChiediUscita(Ambiente &ambiente, QWidget *padre)
{
    Parla(ambiente, FraseUscita());
    if (ambiente.dialoghi.chiedi(padre, QStringLiteral("Vuoi uscire dal programma?")))
        ambiente.navigatore.esci();
}

void Parla(Ambiente &ambiente, const Frase &frase, int ritardoMs)
{
    // Asked at each sentence: a screen reader can be started while the program runs.
    if (frase.testo.isEmpty() || !ambiente.impostazioni.voce || QAccessible::isActive())
        return;
    ambiente.voce().dici(frase, ritardoMs);
}

// Does not look at the settings, so a sentence begun before the voice was turned off can still be
// stopped.
void Taci(Ambiente &ambiente)
{
    ambiente.voce().taci();
}

// Ignores screen readers, unlike Parla, which checks for them again before speaking.
void Prepara(Ambiente &ambiente, const QList<Frase> &frasi)
{
    if (ambiente.impostazioni.voce)
        ambiente.voce().prepara(frasi);
}
