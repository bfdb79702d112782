#pragma once

#include <QString>
#include <map>
#include <memory>

class QSoundEffect;

// Plays a WAV file without waiting; a new sound stops the one playing.
class Suonatore {
public:
    virtual ~Suonatore() = default;
    virtual void suona(const QString &percorso) = 0;
};

class SuonatoreQt final : public Suonatore {
public:
    SuonatoreQt();
    ~SuonatoreQt() override;
    // Loads the files at start so that the first answer sounds at once.
    void precarica(const QStringList &percorsi);
    void suona(const QString &percorso) override;

private:
    QSoundEffect *effetto(const QString &percorso);
    std::map<QString, std::unique_ptr<QSoundEffect>> effetti_;
};
