#pragma once

#include "Schermata.h"
#include "Stato.h"
#include "Tavolozza.h"
#include "Voce.h"

#include <QElapsedTimer>
#include <QRect>
#include <initializer_list>
#include <optional>

class Annuncio;
class Pulsante;
class QAction;
class QLabel;
class QMenu;

// Where the controls of the frame stand on one screen, in twips.
struct PostiCornice {
    QRect Label1;
    QRect EtichettaEsatti;
    QRect Label2;
    QRect EtichettaErrati;
    QRect Icone;
    QRect BottoneAvanti;
};

// What sets one exercise screen's frame apart from another's.
struct DatiCornice {
    QString nome;
    // No palette: the design background stays for as long as the screen is open.
    std::optional<Tavolozza> tavolozza;
    quint32 sfondoDesign = 0x00FFFF00;
    // "Informazioni" is followed by this many spaces in the menu bar.
    int spaziInformazioni = 10;
    PostiCornice posti;
};

// The frame that every exercise screen shares: counters and their labels, faces, sounds,
// background colour, the "avanti" wait mode and the menu bar. A screen adds its exercise
// (NuovaDomanda), its input, and how that input is locked in wait mode.
class SchermataEsercizio : public Schermata {
    Q_OBJECT

public:
    SchermataEsercizio(Ambiente &ambiente, const DatiCornice &dati);

    // A new background colour from the screen's palette.
    void CaricaColori();

protected:
    Stato &stato() const;
    virtual void NuovaDomanda() = 0;
    // Wait mode, after a right answer: the answer input is locked and the solved exercise shown.
    virtual void bloccaRisposta() = 0;
    // The click of "avanti".
    virtual void avanti() = 0;

    // The start steps: "avanti" shown or hidden by the mode, counters and their labels to "0".
    void PreparaAvanti();
    void AzzeraConteggioIniziale();

    // The steps of the reactions, for screens that run them in an order of their own.
    void mostraFaccia(bool giusta);
    void contaEsatto();
    void contaErrato();
    void mostraEsatti();
    void mostraErrati();
    void SuonoGiusto();
    void SuonoSbagliato();

    // The question just put on display, as the registro keeps it: written as a person would
    // write it, with the answer expected. The time to answer counts from here.
    void domandaMostrata(const QString &domanda, const QString &attesa);
    // What the child gave for the question on display, read at the moment it is judged.
    virtual QString rispostaData() const = 0;
    // The type of exercise chosen, on screens that let the child choose one; else empty.
    virtual QString tipoEsercizio() const;

    // The reactions in the usual order: face, count, sound, label.
    void RispostaGiusta();
    void RispostaSbagliata();
    // After a right answer: wait for "avanti", or a new exercise at once.
    void AttendiOProsegui();
    bool inAttesa() const;

    void AzzeraConteggio();
    // The counters' names for screen readers: "Esatti 3", "Errati 1".
    void nomiContatori();
    // The task of the question on display: said aloud now, kept to be said again, and given to
    // screen readers on the client area and on the label that shows the question when there is
    // one. Readers get `descrizione` when the voice must leave out what the child is to read
    // (the number to write the other way, the beads to count), else the sentence itself.
    void diciCompito(const Frase &frase, QWidget *domanda = nullptr,
                     const QString &descrizione = {});
    // The task again: the loudspeaker button, F5.
    bool ripeti() override;
    // Keyboard focus moves with Tab through `controlli` in this order, then to "avanti"; the
    // first of them takes it when the screen opens.
    void ordineTab(std::initializer_list<QWidget *> controlli);
    void TornaAlMenu();
    void chiusuraRichiesta() override;

    // Adds a menu to the menu bar just before "Informazioni".
    QMenu *aggiungiMenu(const QString &nome, const QString &titolo);

    QLabel *Label1;
    QLabel *EtichettaEsatti;
    QLabel *Label2;
    QLabel *EtichettaErrati;
    Pulsante *ComandoIconaSi;
    Pulsante *ComandoIconaNo;
    Pulsante *BottoneAvanti;
    // Says the task again.
    Pulsante *BottoneVoce;
    // Where screen readers hear the result of each answer.
    Annuncio *Esito;
    QAction *MenuAzzera;
    QAction *MenuInformazioni;
    QAction *mnuEsci;

private:
    // Every judged answer, once, to the registro: only queued there, never waited for.
    void tieniRisposta(bool giusta);
    // The word after an answer, once its sound (`suono`, empty for none) is over.
    void incoraggia(const Frase &frase, const QString &suono);

    std::optional<Tavolozza> tavolozza_;
    QString domanda_;
    QString attesa_;
    QElapsedTimer tempoDomanda_;
    // Where screen readers hear the task of each new question, apart from the result, so that
    // the one does not replace the other when a new question follows an answer at once.
    Annuncio *annuncioCompito_;
    int compitiAnnunciati_ = 0;
    Frase compito_;
    // The words after the answers take turns by these counts, never by the screen's draws,
    // which would change every exercise that follows.
    int lodi_ = 0;
    int riprove_ = 0;
};

// How long a WAV file plays, in milliseconds, from its header; 0 for a file that is missing or
// not a WAV of PCM. Each file is read once.
int DurataSuono(const QString &percorso);

// A question as a label lays it out, written plainly for the registro: spaces collapsed to
// one and trimmed, every blank of underscores as "___" (" 4 _______ 6" is "4 ___ 6").
QString DomandaScritta(const QString &mostrata);
