#pragma once

#include <QObject>
#include <QString>
#include <functional>

class Ambiente;
class QSocketNotifier;

// On SIGUSR1 the running program writes one line about itself: the screen on display, how
// many screens are shown, the two counters and what their labels show. A test that drives the
// real program from outside reads its state this way; nothing in the program changes. Without
// this, SIGUSR1 would end the program.
class Diagnosi : public QObject {
public:
    Diagnosi(const Ambiente &ambiente, std::function<void(const QString &)> scrivi);
    ~Diagnosi() override;

    // "trilvano-stato schermata=Form17 schermate=1 esatti=3 errati=0 etichettaEsatti=[ 3]
    // etichettaErrati=[0]" (on one line; the labels only on an exercise screen; after the
    // counters " pagina=cancello" when the screen has the property `pagina`).
    static QString descrivi(const Ambiente &ambiente);

private:
    const Ambiente &ambiente_;
    std::function<void(const QString &)> scrivi_;
    QSocketNotifier *notifica_ = nullptr;
};
