#include "Suonatore.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

SuonatoreQt::SuonatoreQt() = default;
SuonatoreQt::~SuonatoreQt() = default;

void SuonatoreQt::precarica(const QStringList &percorsi)
{
    for (const QString &percorso : percorsi)
        effetto(percorso);
}

QSoundEffect *SuonatoreQt::effetto(const QString &percorso)
{
    auto trovato = effetti_.find(percorso);
    if (trovato != effetti_.end())
        return trovato->second.get();
    // A missing or unreadable file stays silent, and is looked for again next time.
    const QFileInfo file(percorso);
    if (!file.isFile() || !file.isReadable())
        return nullptr;
    auto nuovo = std::make_unique<QSoundEffect>();
    nuovo->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    return effetti_.emplace(percorso, std::move(nuovo)).first->second.get();
}

void SuonatoreQt::suona(const QString &percorso)
{
    for (auto &[nome, altro] : effetti_) {
        if (altro->isPlaying())
            altro->stop();
    }
    if (QSoundEffect *scelto = effetto(percorso))
        scelto->play();
}
