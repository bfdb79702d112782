#pragma once

#include "LetturaWav.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class Altoparlante;

// The five sounds of the program, in the folder "suoni" of `cartella`.
QStringList SuoniDelProgramma(const QString &cartella);

// Plays a WAV file without waiting; a new sound stops the one playing.
class Suonatore {
public:
    virtual ~Suonatore() = default;
    virtual void suona(const QString &percorso) = 0;
};

// Plays the sounds, read once into memory, through one stream to the sound server (PulseAudio,
// or PipeWire's PulseAudio server) that stays open for the whole run. A stream opened for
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

private:
    const SuonoPcm *suono(const QString &percorso);
    Altoparlante &altoparlante();

    std::map<QString, SuonoPcm> suoni_;
    std::unique_ptr<Altoparlante> altoparlante_;
};
