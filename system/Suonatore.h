#pragma once

#include "LetturaWav.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class Altoparlante;

// The longest sound or recording played, in seconds; a longer file is refused as a mistake (a
// whole song, a recording left running).
inline constexpr int DurataMassimaSuono = 30;

// Whether `suono`, read from `percorso`, is played: not if longer than DurataMassimaSuono, which
// is said on standard error once per path for the whole run.
bool SuonoAccettato(const SuonoPcm &suono, const QString &percorso);

// The five sounds of the program, in the folder "suoni" of `cartella`.
QStringList SuoniDelProgramma(const QString &cartella);

// Plays a WAV file without waiting; a new sound stops the one playing.
class Suonatore {
public:
    virtual ~Suonatore() = default;
    virtual void suona(const QString &percorso) = 0;
    // The voice's own channel, mixed with the sounds: neither cuts the other. Says `frase` from
    // its start `ritardoMs` from now, dropping what is left of the last sentence; nullptr only
    // silences the voice. A player without a voice says nothing.
    virtual void parla(std::shared_ptr<const SuonoPcm> frase, int ritardoMs)
    {
        static_cast<void>(frase);
        static_cast<void>(ritardoMs);
    }
    // Gets the voice's channel ready for sentences of this rate and channels, ahead of the
    // first one, so that it is heard at once.
    virtual void preparaVoce(int campionamento, int canali)
    {
        static_cast<void>(campionamento);
        static_cast<void>(canali);
    }
};

// Plays the sounds, read once into memory, through one stream to the sound server (PulseAudio,
// or PipeWire's PulseAudio server) that stays open for the whole run, and the voice through a
// second stream on the same connection, so that the server mixes the two. A stream opened for
// every sound, as QSoundEffect does, gets a shorter buffer from PulseAudio at each replay until
// the sound breaks up and then stops for good; and Qt's connection to the server, once lost, is
// never made again.
class SuonatoreQt final : public Suonatore {
public:
    SuonatoreQt();
    ~SuonatoreQt() override;
    // Reads the files and starts the connection to the server, which is made in the
    // background; the first sound does the same when nothing was read before.
    void precarica(const QStringList &percorsi);
    void suona(const QString &percorso) override;
    void parla(std::shared_ptr<const SuonoPcm> frase, int ritardoMs) override;
    void preparaVoce(int campionamento, int canali) override;

private:
    const SuonoPcm *suono(const QString &percorso);
    Altoparlante &altoparlante();

    // Each file read, and nothing for one that could not be played.
    std::map<QString, std::optional<SuonoPcm>> suoni_;
    std::unique_ptr<Altoparlante> altoparlante_;
};
