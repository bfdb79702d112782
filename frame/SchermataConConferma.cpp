/*
 * Runs a build-then-check exercise: once loaded, a click on the confirm button asks
 * costruzioneGiusta() whether what was built is the answer. A right answer ends in
 * AttendiOProsegui, which either locks the confirm button until avanti() or calls NuovaDomanda at
 * once. A wrong one leaves the same question and construction in place for another try.
 */
#include "SchermataConConferma.h"

#include "Controlli.h"

SchermataConConferma::SchermataConConferma(Ambiente &ambiente, const DatiCornice &cornice,
                                           const PostiConferma &posti)
    : SchermataEsercizio(ambiente, cornice),
      Bot_ricomincia(CreaPulsanteImmagine(area(), QStringLiteral("Bot_ricomincia"),
                                          QStringLiteral("Ricomincia"), Immagini::Cestino,
                                          posti.ricomincia, 14.25)),
      BottoneConferma(CreaPulsanteImmagine(area(), QStringLiteral("BottoneConferma"),
                                           QStringLiteral("Conferma"), Immagini::Spunta,
                                           posti.conferma, 14.25))
{
    ordineTab({Bot_ricomincia, BottoneConferma});
    connect(Bot_ricomincia, &QPushButton::clicked, this, [this] { Ricomincia(); });
    connect(BottoneConferma, &QPushButton::clicked, this, [this] { Conferma(); });
}

void SchermataConConferma::caricamento()
{
    PreparaAvanti();
    AzzeraConteggioIniziale();
    NuovaDomanda();
}

void SchermataConConferma::Conferma()
{
    if (costruzioneGiusta()) {
        // This also records the answer given, so it must run before AttendiOProsegui can replace
        // the construction with the next question.
        mostraFaccia(true);
        contaEsatto();
        mostraEsatti();
        SuonoGiusto();
        AttendiOProsegui();
    } else {
        mostraFaccia(false);
        SuonoSbagliato();
        contaErrato();
        mostraErrati();
    }
}

void SchermataConConferma::bloccaRisposta()
{
    BottoneConferma->setEnabled(false);
}

void SchermataConConferma::avanti()
{
    NuovaDomanda();
    BottoneConferma->setEnabled(true);
    BottoneAvanti->setEnabled(false);
}
