#pragma once

#include "LetturaWav.h"
#include "Voce.h"

#include <QStringList>
#include <memory>

class Suonatore;

// The folders where a recording of a sentence (<chiave>.wav) replaces the synthesized one, the
// first that has it winning: the user's ($XDG_DATA_HOME/trilvano/frasi) and the program's
// ("frasi" in `cartellaProgramma`).
QStringList CartelleFrasi(const QString &cartellaProgramma);

// Whether `chiave` may name a file: 1 to 80 of a-z, 0-9 and '-'.
bool ChiaveValida(const QString &chiave);

// The program's voice: a sentence's recording when there is one, else espeak-ng's Italian,
// made on a thread of its own and played through the player's voice channel. What was made is
// kept in memory (the last sentences, a bounded number), never on disk: a child's name said is
// made when needed and forgotten with the program.
class VoceVera final : public Voce {
public:
    VoceVera(Suonatore &suonatore, QStringList cartelle, const char *libreria = nullptr);
    ~VoceVera() override;
    VoceVera(const VoceVera &) = delete;
    VoceVera &operator=(const VoceVera &) = delete;

    // Starts the voice's thread, which opens espeak-ng, and the player's voice channel. Until
    // then (the program calls it after its first frame) sentences wait for it.
    void avvia();

    void dici(const Frase &frase, int ritardoMs = 0) override;
    void taci() override;
    void prepara(const QList<Frase> &frasi) override;

    // The sound of `frase` as the voice would say it, made on the voice's thread and waited
    // for: for tests and for listing; nullptr when there is none.
    std::shared_ptr<const SuonoPcm> suonoDi(const Frase &frase);

    // Sentences kept in memory at most.
    static constexpr int Memoria = 64;

private:
    class Lavoro;
    Suonatore &suonatore_;
    std::unique_ptr<Lavoro> lavoro_;
};
