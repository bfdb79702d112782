/*
 * Lets the child build the missing tower of a row and judges it by its height alone. NuovaDomanda
 * draws three consecutive heights, shows the given towers and empties the child's column; clicks
 * and keys then go through cliccaMattoncino and togliMattoncino, which move MattonciniColorati by
 * one. That count is the whole answer: the bricks below it are red, the one at that index is white
 * and the only one enabled, and those above are white and disabled. Each change of the count must
 * be followed by nominaTorri, or screen readers keep the old height.
 */
#include "TorreMancante.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Frasi.h"
#include "Mattoncino.h"

#include <QKeyEvent>
#include <QLabel>

namespace {

// Colours are written blue, green, red from the high byte down, so red is the lowest byte.
constexpr quint32 Rosso = 0x000000FF;
constexpr quint32 Bianco = 0x00FFFFFF;
constexpr quint32 VerdeChiaro = 0x00C0FFC0;
// The tallest tower drawn is 7 + 2 = 9, so this bounds the range in AltezzeDa. The header's arrays
// have the same size, and the columns built here can be assigned to them only while the two agree.
constexpr int Mattoncini = 9;

struct Configurazione {
    const char *nome;
    const char *titolo;
    const char *istruzione;
    bool torreSinistra; // the left tower is shown
    bool torreDestra;   // the right tower is shown
};

const char *const IstruzioneTorre =
    "Clicca sui mattoncini della torre per colorarli, poi premi il bottone 'conferma'.";

const Configurazione &ConfigurazioneDi(Torre tipo)
{
    static const Configurazione inMezzo{"Form12", "Trova la torre in mezzo",
                                        "Clicca sui mattoncini della torre centrale per "
                                        "colorarli, poi premi il bottone 'conferma'.",
                                        true, true};
    static const Configurazione seguente{"Form13", "Trova la torre seguente", IstruzioneTorre, true,
                                         false};
    static const Configurazione precedente{"Form14", "trova la torre precedente", IstruzioneTorre,
                                           false, true};
    switch (tipo) {
    case Torre::InMezzo:
        return inMezzo;
    case Torre::Seguente:
        return seguente;
    case Torre::Precedente:
        break;
    }
    return precedente;
}

DatiCornice Cornice(Torre tipo)
{
    DatiCornice dati;
    dati.nome = QString::fromLatin1(ConfigurazioneDi(tipo).nome);
    // No palette, only a fixed background: the colour stays the same from one question to the
    // next.
    dati.tavolozza = std::nullopt;
    dati.sfondoDesign = VerdeChiaro;
    dati.spaziInformazioni = 10;
    dati.posti = {QRect(7440, 240, 735, 375),  QRect(8280, 120, 975, 615),
                  QRect(7440, 960, 735, 495),  QRect(8280, 840, 855, 615),
                  QRect(7875, 1470, 855, 750), QRect(7200, 5640, 1935, 975)};
    return dati;
}

// The bricks are children of the area, which deletes them; the array only points at them. Index 0
// is the bottom brick.
std::array<Mattoncino *, Mattoncini> Colonna(QWidget *area, const char *nome, int sinistra,
                                             quint32 colore)
{
    std::array<Mattoncino *, Mattoncini> colonna{};
    for (int i = 0; i < Mattoncini; ++i)
        colonna[std::size_t(i)] =
            new Mattoncino(area, QString::fromLatin1(nome), i, sinistra, colore);
    return colonna;
}

// The outline of the column `sinistra` twips from the left, below its bricks: it carries the
// tower's name for screen readers and lets every click through to the bricks.
QWidget *Sagoma(QWidget *area, const QString &nome, int sinistra)
{
    auto *sagoma = new QWidget(area);
    sagoma->setObjectName(nome);
    sagoma->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The top brick has the smallest distance from the top: 6000 - 480 * 8 = 2160. The outline
    // then needs 6000 + 495 - 2160 = 4335 twips to reach the foot of brick 0.
    const int alto = Mattoncino::Alto(Mattoncini - 1);
    Design::Posiziona(sagoma, sinistra, alto, Mattoncino::Lato,
                      Mattoncino::Alto(0) + Mattoncino::Lato - alto);
    return sagoma;
}

QString NomeTorre(int altezza)
{
    if (altezza == 0)
        return QStringLiteral("torre senza mattoncini");
    if (altezza == 1)
        return QStringLiteral("torre di 1 mattoncino");
    return QStringLiteral("torre di %1 mattoncini").arg(altezza);
}

// Bricks 0 to altezza - 1 of a given tower visible, the others hidden.
void MostraTorre(const std::array<Mattoncino *, Mattoncini> &colonna, int altezza)
{
    for (int i = 0; i < Mattoncini; ++i)
        colonna[std::size_t(i)]->setVisible(i < altezza);
}

} // namespace

// Only the heights of the towers on screen go into the task; the height to find is left out, as it
// is in DomandaTorre.
Frase FraseTorre(Torre tipo, const AltezzeTorri &altezze)
{
    switch (tipo) {
    case Torre::InMezzo:
        return FraseTorreTra(altezze.sinistra, altezze.destra);
    case Torre::Seguente:
        return FraseTorreDopo(altezze.sinistra);
    case Torre::Precedente:
        break;
    }
    return FraseTorrePrima(altezze.destra);
}

// For heights 3, 4 and 5 the results are "torri: 3 ? 5", "torri: 3 ?" and "torri: ? 5".
QString DomandaTorre(Torre tipo, const AltezzeTorri &altezze)
{
    const QString sinistra = QString::number(altezze.sinistra);
    const QString destra = QString::number(altezze.destra);
    switch (tipo) {
    case Torre::InMezzo:
        return QStringLiteral("torri: %1 ? %2").arg(sinistra, destra);
    case Torre::Seguente:
        return QStringLiteral("torri: %1 ?").arg(sinistra);
    case Torre::Precedente:
        break;
    }
    return QStringLiteral("torri: ? %1").arg(destra);
}

// One draw fixes all three heights, since each tower is one brick taller than the one on its left:
// if n is 4, they are 4, 5 and 6. All three are returned even when a screen shows only one of the
// given towers.
AltezzeTorri AltezzeDa(double r)
{
    const auto n = qint16(Estrai(r, 7) + 1);
    return {n, qint16(n + 1), qint16(n + 2)};
}

TorreMancante::TorreMancante(Ambiente &ambiente, Torre tipo)
    : SchermataConConferma(ambiente, Cornice(tipo),
                           {QRect(7200, 3360, 1905, 990), QRect(7245, 4440, 1905, 990)}),
      tipo_(tipo)
{
    const Configurazione &c = ConfigurazioneDi(tipo);
    EtichettaNumero =
        CreaEtichetta(area(), QStringLiteral("EtichettaNumero"), QString::fromLatin1(c.titolo),
                      QRect(240, 240, 6135, 615), Design::Famiglia::MsSansSerif, 18);
    Label6 = CreaEtichetta(area(), QStringLiteral("Label6"), QString::fromLatin1(c.istruzione),
                           QRect(120, 840, 6135, 615), Design::Famiglia::MsSansSerif, 12);

    // Created first, so that the bricks stand over them.
    TorreSinistra = Sagoma(area(), QStringLiteral("TorreSinistra"), 600);
    TorreBambino = Sagoma(area(), QStringLiteral("TorreBambino"), 1800);
    TorreDestra = Sagoma(area(), QStringLiteral("TorreDestra"), 3240);
    TorreSinistra->setVisible(c.torreSinistra);
    TorreDestra->setVisible(c.torreDestra);
    // Each column has the same left edge as its outline above (600, 1800, 3240); move the two
    // together, or the named area no longer lies under its bricks.
    Label3 = Colonna(area(), "Label3", 600, Rosso);
    Label5 = Colonna(area(), "Label5", 1800, Bianco);
    Label4 = Colonna(area(), "Label4", 3240, Rosso);
    // Only the screen of the following tower has its right column hidden from the start.
    if (tipo == Torre::Seguente)
        MostraTorre(Label4, 0);
    // Only the child's column is connected, so clicks on the given towers change nothing.
    for (Mattoncino *mattoncino : Label5)
        connect(mattoncino, &Mattoncino::cliccato, this, [this](int i) { cliccaMattoncino(i); });
}

void TorreMancante::nominaTorri()
{
    TorreSinistra->setAccessibleName(NomeTorre(AltezzaSinistra));
    TorreDestra->setAccessibleName(NomeTorre(AltezzaDestra));
    TorreBambino->setAccessibleName(QStringLiteral("la tua ") + NomeTorre(MattonciniColorati));
}

void TorreMancante::NuovaDomanda()
{
    const AltezzeTorri altezze = AltezzeDa(ambiente().casuale.valore());
    AltezzaSinistra = altezze.sinistra;
    AltezzaDaTrovare = altezze.daTrovare;
    AltezzaDestra = altezze.destra;
    MattonciniColorati = 0;
    // Back to a blank board: both given towers hidden and the child's bricks white and disabled. A
    // tower that this screen does not show simply stays hidden afterwards.
    for (int i = 0; i < Mattoncini; ++i) {
        Label4[std::size_t(i)]->hide();
        Label3[std::size_t(i)]->hide();
        Label5[std::size_t(i)]->impostaColore(Bianco);
        Label5[std::size_t(i)]->setEnabled(false);
    }
    const Configurazione &c = ConfigurazioneDi(tipo_);
    if (c.torreSinistra)
        MostraTorre(Label3, AltezzaSinistra);
    if (c.torreDestra)
        MostraTorre(Label4, AltezzaDestra);
    // Opens the building at the bottom brick; without it no click would be accepted, as the loop
    // has disabled them all.
    Label5[0]->setEnabled(true);
    nominaTorri();
    diciCompito(FraseTorre(tipo_, altezze), EtichettaNumero);
    domandaMostrata(DomandaTorre(tipo_, altezze), QString::number(AltezzaDaTrovare));
}

// With two bricks coloured only i = 2 is accepted: it turns red, the count becomes 3 and brick 3
// is enabled. On a full tower the "+" key passes i = 9, which equals the count, so the second test
// is what keeps it inside the array.
void TorreMancante::cliccaMattoncino(int i)
{
    // Only the lowest white brick is enabled; the check keeps the count right whatever calls.
    if (i != MattonciniColorati || i >= Mattoncini)
        return;
    Label5[std::size_t(i)]->impostaColore(Rosso);
    Label5[std::size_t(i)]->setEnabled(false);
    ++MattonciniColorati;
    if (i != Mattoncini - 1)
        Label5[std::size_t(i + 1)]->setEnabled(true);
    nominaTorri();
}

// Undoes the last step in reverse. With three bricks coloured, brick 3 is disabled, the count
// drops to 2, and brick 2 turns white and waits for the click again. An empty tower is left as it
// is.
void TorreMancante::togliMattoncino()
{
    if (MattonciniColorati == 0)
        return;
    // A full tower has no waiting brick, and index 9 would be past the end.
    if (MattonciniColorati != Mattoncini)
        Label5[std::size_t(MattonciniColorati)]->setEnabled(false);
    --MattonciniColorati;
    Label5[std::size_t(MattonciniColorati)]->impostaColore(Bianco);
    Label5[std::size_t(MattonciniColorati)]->setEnabled(true);
    nominaTorri();
}

// The two keys count as handled even when the tower is already full or empty and nothing changes.
bool TorreMancante::tastoDiSchermata(const QKeyEvent &tasto)
{
    switch (VersoDi(tasto)) {
    case Verso::Piu:
        cliccaMattoncino(MattonciniColorati);
        return true;
    case Verso::Meno:
        togliMattoncino();
        return true;
    case Verso::Nessuno:
        break;
    }
    return false;
}

// Clears the child's tower but keeps the drawn heights and the given towers, so the same question
// can be tried again.
void TorreMancante::Ricomincia()
{
    MattonciniColorati = 0;
    for (Mattoncino *mattoncino : Label5) {
        mattoncino->impostaColore(Bianco);
        mattoncino->setEnabled(false);
    }
    Label5[0]->setEnabled(true);
    nominaTorri();
}

// Comparing counts is enough because the bricks are coloured from the bottom without gaps.
bool TorreMancante::costruzioneGiusta() const
{
    return MattonciniColorati == AltezzaDaTrovare;
}

QString TorreMancante::rispostaData() const
{
    return QString::number(MattonciniColorati);
}

Schermata *CreaForm12(Ambiente &ambiente)
{
    return new TorreMancante(ambiente, Torre::InMezzo);
}

Schermata *CreaForm13(Ambiente &ambiente)
{
    return new TorreMancante(ambiente, Torre::Seguente);
}

Schermata *CreaForm14(Ambiente &ambiente)
{
    return new TorreMancante(ambiente, Torre::Precedente);
}
