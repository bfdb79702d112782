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

// Plays the sounds, decoded once into memory, through one stream to the sound server that a
// thread of its own keeps open and fed for the whole run. Opening a stream for each sound, as
// QSoundEffect does, shrinks the stream's buffer on PulseAudio with every replay until the
// sound breaks up and then stops for good; and Qt's own connection to the server, once lost,
// is not made again.
class SuonatoreQt final : public Suonatore {
public:
    SuonatoreQt();
    ~SuonatoreQt() override;
    // Reads the files at start; the stream opens in the background.
    void precarica(const QStringList &percorsi);
    void suona(const QString &percorso) override;

private:
    const SuonoPcm *suono(const QString &percorso);

    std::map<QString, SuonoPcm> suoni_;
    std::unique_ptr<Altoparlante> altoparlante_;
};
