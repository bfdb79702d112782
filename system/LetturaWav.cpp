#include "LetturaWav.h"

#include <QtEndian>

namespace {

quint32 Parola32(const QByteArray &file, qint64 posizione)
{
    return qFromLittleEndian<quint32>(file.constData() + posizione);
}

quint16 Parola16(const QByteArray &file, qint64 posizione)
{
    return qFromLittleEndian<quint16>(file.constData() + posizione);
}

} // namespace

std::optional<SuonoPcm> LeggiWav(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    int campionamento = 0;
    int canali = 0;
    QByteArray campioni;
    // Chunks follow one another, each padded to an even length; unknown ones are skipped.
    // Positions and lengths are 64-bit: a chunk may declare up to 4 GiB, which the 32-bit
    // qsizetype of a 32-bit Qt would take for a negative length (the walk standing still or
    // going back before the file). Only a length clamped to the file is narrowed.
    const qint64 dimensione = file.size();
    for (qint64 posizione = 12; posizione + 8 <= dimensione;) {
        const QByteArray nome = file.mid(qsizetype(posizione), 4);
        const qint64 inizio = posizione + 8;
        const qint64 lunghezza =
            std::min<qint64>(Parola32(file, posizione + 4), dimensione - inizio);
        if (nome == "fmt " && lunghezza >= 16) {
            const quint16 codifica = Parola16(file, inizio);
            const quint16 quanti = Parola16(file, inizio + 2);
            const quint32 frequenza = Parola32(file, inizio + 4);
            const quint16 bit = Parola16(file, inizio + 14);
            if (codifica != 1 || (quanti != 1 && quanti != 2) || frequenza == 0 ||
                frequenza > 384000 || bit != 16)
                return std::nullopt;
            campionamento = int(frequenza);
            canali = quanti;
        } else if (nome == "data") {
            campioni = file.mid(qsizetype(inizio), qsizetype(lunghezza));
        }
        posizione = inizio + lunghezza + (lunghezza & 1);
    }
    if (campionamento == 0)
        return std::nullopt;
    // A file cut short keeps its whole frames.
    campioni.truncate(campioni.size() - campioni.size() % (2 * canali));
    if (campioni.isEmpty())
        return std::nullopt;
    return SuonoPcm{campionamento, canali, campioni};
}
