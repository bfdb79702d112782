/*
 * Handles exercises answered by typing: an event filter on the box watches for Enter, then
 * leggiRisposta passes the text to giudica and runs the matching reaction. After a right answer
 * the screen either disables the box until avanti() or moves straight to a new question; after a
 * wrong one the box stays open with its text. The same filter can also swap typed letters for
 * capitals before the box sees them.
 */
#include "SchermataConTesto.h"

#include "Controlli.h"
#include "NumeriInLettere.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

SchermataConTesto::SchermataConTesto(Ambiente &ambiente, const DatiCornice &cornice,
                                     const DatiTesto &testo)
    : SchermataEsercizio(ambiente, cornice), Text1(new CasellaTesto(area())),
      maiuscole_(testo.maiuscole)
{
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("risposta"));
    ordineTab({Text1});
    Text1->setAlignment(Qt::AlignCenter);
    Design::Posiziona(Text1, testo.posto.x(), testo.posto.y(), testo.posto.width(),
                      testo.posto.height());
    Design::Carattere(Text1, Design::Famiglia::Arial, testo.punti);
    Text1->installEventFilter(this);
    // "avanti" comes after the box when the keyboard moves on.
    setTabOrder(Text1, BottoneAvanti);
}

bool SchermataConTesto::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == Text1) {
        const TastoInvio::Esito invio = invio_.leggi(evento);
        if (invio == TastoInvio::Esito::Completo)
            leggiRisposta();
        // The answer is read when Enter comes up; the box has nothing to do with it going down,
        // and would lay out its text again for nothing while the child waits for the face.
        if (evento->type() == QEvent::KeyPress && invio != TastoInvio::Esito::Altro)
            return true;
    }
    // sendEvent below passes through this same filter, so inConversione_ lets the replacement key
    // reach the box instead of being converted again.
    if (oggetto == Text1 && maiuscole_ && !inConversione_ && evento->type() == QEvent::KeyPress) {
        const auto *tasto = static_cast<QKeyEvent *>(evento);
        if (tasto->text().size() == 1) {
            qint16 codice = qint16(tasto->text().at(0).unicode());
            const qint16 prima = codice;
            if (MaiuscolaTasto(codice) != prima) {
                // The box receives the capital in place of the typed letter.
                QKeyEvent maiuscola(QEvent::KeyPress, tasto->key(), tasto->modifiers(),
                                    QString(QChar(char16_t(codice))), tasto->isAutoRepeat(),
                                    ushort(tasto->count()));
                inConversione_ = true;
                QCoreApplication::sendEvent(Text1, &maiuscola);
                inConversione_ = false;
                return true;
            }
        }
    }
    return SchermataEsercizio::eventFilter(oggetto, evento);
}

void SchermataConTesto::leggiRisposta()
{
    // A disabled box means a solved question is still on display, so a further Enter must not
    // count twice. An empty box is no attempt and leaves the counters alone.
    if (!Text1->isEnabled() || Text1->text().isEmpty())
        return;
    if (giudica(Text1->text())) {
        reazioneGiusta();
        AttendiOProsegui();
    } else {
        reazioneSbagliata();
    }
}

QString SchermataConTesto::rispostaData() const
{
    return Text1->text();
}

void SchermataConTesto::reazioneGiusta()
{
    RispostaGiusta();
}

void SchermataConTesto::reazioneSbagliata()
{
    RispostaSbagliata();
    fuocoSeAbilitato();
}

void SchermataConTesto::bloccaRisposta()
{
    Text1->setEnabled(false);
    // AttendiOProsegui enables this button before calling here; a disabled button could not take
    // the focus that the box has just lost.
    BottoneAvanti->setFocus();
}

void SchermataConTesto::avanti()
{
    // Enabled before the new question, so that a fuocoSeAbilitato call made from NuovaDomanda
    // finds the box able to take the focus.
    Text1->setEnabled(true);
    BottoneAvanti->setEnabled(false);
    NuovaDomanda();
}

void SchermataConTesto::svuota()
{
    Text1->clear();
}

void SchermataConTesto::fuocoSeAbilitato()
{
    if (Text1->isEnabled())
        Text1->setFocus();
}
