#include "LetturaWav.h"

#include <QtEndian>

namespace {

quint32 Parola32(const QByteArray &file, qsizetype posizione)
{
    return qFromLittleEndian<quint32>(file.constData() + posizione);
}

quint16 Parola16(const QByteArray &file, qsizetype posizione)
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
    for (qsizetype posizione = 12; posizione + 8 <= file.size();) {
        const QByteArray nome = file.mid(posizione, 4);
        const qsizetype inizio = posizione + 8;
        const qsizetype lunghezza =
            std::min<qsizetype>(Parola32(file, posizione + 4), file.size() - inizio);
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
            campioni = file.mid(inizio, lunghezza);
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
