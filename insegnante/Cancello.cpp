/*
 * Shows the gate in front of the teacher's area and emits entrato() once the right answer is
 * given. prepara() must run first: it picks the phase, a number to copy in digits when no PIN is
 * stored, otherwise the stored PIN. conferma() then judges what was typed; a right number leads to
 * choosing a PIN, and saving that PIN opens the gate. Wrong numbers and wrong PINs share one
 * count, kept with the closing time in ambiente_.stato rather than in the widget. While the gate
 * is closed a timer keeps asking the clock whether it may open again.
 */
#include "Cancello.h"

#include "Ambiente.h"
#include "Casuale.h"
#include "Controlli.h"
#include "Impostazioni.h"
#include "NumeriInLettere.h"
#include "Pin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The third wrong answer in a row closes the gate; the first two only ask to try again.
constexpr int Tentativi = 3;
// One minute, which the message in controllaChiusura() states in words, so the two must change
// together.
constexpr qint64 ChiusuraMs = 60'000;

} // namespace

Cancello::Cancello(Ambiente &ambiente, QWidget *padre)
    : QWidget(padre), ambiente_(ambiente), domanda_(new QLabel(this)),
      etichettaRisposta_(new QLabel(this)), risposta_(new CasellaTesto(this)),
      etichettaRipeti_(new QLabel(QStringLiteral("Scrivilo ancora una volta:"), this)),
      ripeti_(new CasellaTesto(this)), messaggio_(new QLabel(this)), entra_(new Pulsante(this)),
      torna_(new Pulsante(this)), riapertura_(new QTimer(this))
{
    setObjectName(QStringLiteral("Cancello"));
    auto *titolo = new QLabel(QStringLiteral("Area dell'insegnante"), this);
    titolo->setObjectName(QStringLiteral("TitoloCancello"));
    // Its own size, scaled with the screen as the container's is.
    Design::Carattere(titolo, Design::Famiglia::Arial, 16);
    titolo->setAlignment(Qt::AlignCenter);

    domanda_->setObjectName(QStringLiteral("Domanda"));
    domanda_->setWordWrap(true);
    domanda_->setTextFormat(Qt::PlainText);
    domanda_->setAlignment(Qt::AlignCenter);

    risposta_->setObjectName(QStringLiteral("Risposta"));
    ripeti_->setObjectName(QStringLiteral("RipetiPin"));
    ripeti_->setAccessibleName(QStringLiteral("PIN ancora una volta"));
    etichettaRisposta_->setBuddy(risposta_);
    etichettaRipeti_->setBuddy(ripeti_);
    // Digits only: neither a number nor a PIN has anything else.
    for (CasellaTesto *casella : {risposta_, ripeti_}) {
        // Zero digits are accepted too, because QLineEdit emits returnPressed only for input its
        // validator accepts; a short PIN must still reach conferma() to get its message.
        casella->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,8}")), casella));
        casella->setInputMethodHints(Qt::ImhDigitsOnly);
        casella->setMaxLength(8);
    }

    messaggio_->setObjectName(QStringLiteral("Messaggio"));
    messaggio_->setWordWrap(true);
    messaggio_->setAlignment(Qt::AlignCenter);
    messaggio_->setTextFormat(Qt::PlainText);
    messaggio_->setAccessibleName(QStringLiteral("Messaggio"));

    entra_->setObjectName(QStringLiteral("Entra"));
    entra_->setText(QStringLiteral("Entra"));
    entra_->setAccessibleName(QStringLiteral("Entra"));
    torna_->setObjectName(QStringLiteral("TornaAlMenuCancello"));
    torna_->setText(QStringLiteral("Torna al menù"));
    torna_->setAccessibleName(QStringLiteral("Torna al menù"));

    auto *campi = new QFormLayout;
    campi->addRow(etichettaRisposta_, risposta_);
    campi->addRow(etichettaRipeti_, ripeti_);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(entra_);
    pulsanti->addWidget(torna_);
    pulsanti->addStretch();
    auto *colonna = new QVBoxLayout;
    colonna->addStretch();
    colonna->addWidget(titolo);
    colonna->addSpacing(12);
    colonna->addWidget(domanda_);
    colonna->addLayout(campi);
    colonna->addWidget(messaggio_);
    colonna->addLayout(pulsanti);
    colonna->addStretch(2);
    // A column of a comfortable width in the middle, whatever the screen.
    auto *fuori = new QHBoxLayout(this);
    fuori->addStretch();
    fuori->addLayout(colonna, 3);
    fuori->addStretch();

    setTabOrder(risposta_, ripeti_);
    setTabOrder(ripeti_, entra_);
    setTabOrder(entra_, torna_);

    // While a PIN is being chosen, Return in the first box moves on to the still empty second one
    // instead of reporting a mismatch.
    connect(risposta_, &QLineEdit::returnPressed, this, [this] {
        if (fase_ == Fase::SceltaPin && ripeti_->text().isEmpty())
            ripeti_->setFocus(Qt::TabFocusReason);
        else
            conferma();
    });
    connect(ripeti_, &QLineEdit::returnPressed, this, &Cancello::conferma);
    connect(entra_, &QPushButton::clicked, this, &Cancello::conferma);
    connect(torna_, &QPushButton::clicked, this, &Cancello::indietro);
    // Checked twice a second: the clock may be another than the timer's (a test's).
    riapertura_->setInterval(500);
    connect(riapertura_, &QTimer::timeout, this, &Cancello::controllaChiusura);
}

// Leaves the count of wrong answers as it is, so coming back to the gate gives no new attempts.
void Cancello::prepara()
{
    if (LeggiPinCifrato().isEmpty()) {
        // Above a thousand: a number that a child of six cannot read in words.
        numero_ = 1001 + Estrai(ambiente_.casuale.valore(), 8999);
        // numero_ has to be drawn before this call, which writes it out in words.
        mostraFase(Fase::Numero);
    } else {
        mostraFase(Fase::Pin);
    }
    // Comes after mostraFase(), which may put the focus on the answer box: if the gate is closed,
    // this disables the box and moves the focus away.
    controllaChiusura();
    if (chiuso())
        riapertura_->start();
}

// The closing time itself already counts as open: closed at 100000 ms, the gate is shut up to
// 159999 and open at 160000.
bool Cancello::chiuso() const
{
    return ambiente_.orologio() < ambiente_.stato.cancelloChiusoFinoA;
}

// Relies on the enabled state that controllaChiusura() sets, so it is meaningful only after
// prepara().
QWidget *Cancello::primo() const
{
    return risposta_->isEnabled() ? static_cast<QWidget *>(risposta_)
                                  : static_cast<QWidget *>(torna_);
}

// Empties both boxes, so nothing typed in one phase is carried into the next. It leaves messaggio_
// alone; clearing that is up to the caller.
void Cancello::mostraFase(Fase fase)
{
    fase_ = fase;
    risposta_->clear();
    ripeti_->clear();
    const bool sceltaPin = fase == Fase::SceltaPin;
    etichettaRipeti_->setVisible(sceltaPin);
    ripeti_->setVisible(sceltaPin);
    // The copied number stays readable while typed; a PIN, new or stored, is masked.
    const bool nascosto = fase != Fase::Numero;
    risposta_->setEchoMode(nascosto ? QLineEdit::Password : QLineEdit::Normal);
    ripeti_->setEchoMode(QLineEdit::Password);
    switch (fase) {
    case Fase::Numero:
        domanda_->setText(QStringLiteral("Per entrare, scrivi in cifre questo numero:\n") +
                          LettereDi(numero_).toLower());
        etichettaRisposta_->setText(QStringLiteral("Numero in cifre:"));
        risposta_->setAccessibleName(QStringLiteral("Numero in cifre"));
        break;
    case Fase::SceltaPin:
        domanda_->setText(QStringLiteral("Scegli un PIN di 4-8 cifre per l'area dell'insegnante. "
                                         "Servirà per entrare le prossime volte."));
        etichettaRisposta_->setText(QStringLiteral("Nuovo PIN:"));
        risposta_->setAccessibleName(QStringLiteral("Nuovo PIN"));
        break;
    case Fase::Pin:
        domanda_->setText(QStringLiteral("Scrivi il PIN dell'insegnante."));
        etichettaRisposta_->setText(QStringLiteral("PIN:"));
        risposta_->setAccessibleName(QStringLiteral("PIN"));
        break;
    }
    domanda_->setAccessibleName(domanda_->text());
    if (isVisible())
        risposta_->setFocus(Qt::OtherFocusReason);
}

void Cancello::conferma()
{
    // Asks the clock, not the widgets, whose enabled state is only refreshed at the timer's ticks.
    if (chiuso())
        return;
    const QString testo = risposta_->text().trimmed();
    switch (fase_) {
    case Fase::Numero:
        if (testo.isEmpty())
            return;
        // Compared as text, so leading zeros count: for 1234, "01234" is wrong.
        if (testo == QString::number(numero_)) {
            ambiente_.stato.erroriCancello = 0;
            messaggio_->clear();
            mostraFase(Fase::SceltaPin);
        } else {
            sbagliato();
        }
        return;
    // Mistakes made here never reach sbagliato(), so they cannot close the gate.
    case Fase::SceltaPin: {
        if (!PinValido(testo)) {
            messaggio_->setText(QStringLiteral("Il PIN deve avere da 4 a 8 cifre."));
            ripeti_->clear();
            // Keeps the rejected PIN selected, so that the next digit typed replaces it.
            risposta_->selectAll();
            risposta_->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (ripeti_->text() != testo) {
            messaggio_->setText(
                QStringLiteral("I due PIN non sono uguali: scrivilo ancora, due volte."));
            risposta_->clear();
            ripeti_->clear();
            risposta_->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Only the result of CifraPin() is stored. If writing fails, both boxes keep their text
        // and Entra can be pressed again; entrato() is not emitted.
        const QString errore = ScriviPinCifrato(CifraPin(testo));
        if (!errore.isEmpty()) {
            messaggio_->setText(QStringLiteral("Il PIN non si può salvare: ") + errore);
            return;
        }
        messaggio_->clear();
        risposta_->clear();
        ripeti_->clear();
        emit entrato();
        return;
    }
    case Fase::Pin:
        if (testo.isEmpty())
            return;
        // The stored PIN is read again at each attempt, not kept in the widget.
        if (VerificaPin(testo, LeggiPinCifrato())) {
            ambiente_.stato.erroriCancello = 0;
            messaggio_->clear();
            risposta_->clear();
            emit entrato();
        } else {
            sbagliato();
        }
        return;
    }
}

// Counts one wrong answer, in the number phase or the PIN phase, and closes the gate when the
// count reaches Tentativi.
void Cancello::sbagliato()
{
    // The same words for every wrong answer: nothing tells which digit was wrong.
    risposta_->clear();
    Stato &stato = ambiente_.stato;
    if (++stato.erroriCancello < Tentativi) {
        messaggio_->setText(QStringLiteral("Non è giusto. Riprova."));
        risposta_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Starting again from zero gives three full attempts after the wait; otherwise the next single
    // mistake would close the gate again.
    stato.erroriCancello = 0;
    // Must be set before controllaChiusura(), which finds the gate closed by comparing this time
    // with the clock.
    stato.cancelloChiusoFinoA = ambiente_.orologio() + ChiusuraMs;
    controllaChiusura();
    riapertura_->start();
}

// Brings the widgets in line with the clock, and can be called at any moment, repeatedly. The
// button back to the menu is never disabled, so there is a way out during the wait.
void Cancello::controllaChiusura()
{
    const bool chiusoOra = chiuso();
    risposta_->setEnabled(!chiusoOra);
    ripeti_->setEnabled(!chiusoOra);
    entra_->setEnabled(!chiusoOra);
    if (chiusoOra) {
        messaggio_->setText(QStringLiteral("Riprova tra un minuto."));
        if (!torna_->hasFocus() && isVisible())
            torna_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A running timer means a closure was being shown. Without this test, a call on an open gate
    // would wipe an unrelated message and move the focus.
    if (riapertura_->isActive()) {
        riapertura_->stop();
        messaggio_->clear();
        if (isVisible())
            risposta_->setFocus(Qt::OtherFocusReason);
    }
}
