/*
 * Reads a WAV held in memory by walking its chunks from byte 12: "fmt " is checked and becomes a
 * QAudioFormat, "data" is copied, and the two are joined only after the walk, so their order does
 * not matter. The two helpers check no bounds: the loop condition and the length test before each
 * call do it for them.
 */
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
    std::optional<QAudioFormat> formato;
    QByteArray campioni;
    // Chunks follow one another, each padded to an even length; unknown ones are skipped.
    for (qsizetype posizione = 12; posizione + 8 <= file.size();) {
        const QByteArray nome = file.mid(posizione, 4);
        const qsizetype inizio = posizione + 8;
        // Cuts the declared length to the bytes left: a chunk at 36 in a file of 100 bytes gets at
        // most 56.
        const qsizetype lunghezza =
            std::min<qsizetype>(Parola32(file, posizione + 4), file.size() - inizio);
        if (nome == "fmt " && lunghezza >= 16) {
            const quint16 codifica = Parola16(file, inizio);
            const quint16 canali = Parola16(file, inizio + 2);
            const quint32 campionamento = Parola32(file, inizio + 4);
            const quint16 bit = Parola16(file, inizio + 14);
            if (codifica != 1 || (canali != 1 && canali != 2) || campionamento == 0 ||
                campionamento > 384000 || bit != 16)
                return std::nullopt;
            QAudioFormat f;
            f.setSampleRate(int(campionamento));
            f.setChannelCount(canali);
            f.setSampleFormat(QAudioFormat::Int16);
            formato = f;
        } else if (nome == "data") {
            campioni = file.mid(inizio, lunghezza);
        }
        posizione = inizio + lunghezza + (lunghezza & 1);
    }
    // Must precede the truncation, which divides by the frame size: 2 bytes for mono, 4 for
    // stereo.
    if (!formato)
        return std::nullopt;
    // A file cut short keeps its whole frames.
    campioni.truncate(campioni.size() - campioni.size() % formato->bytesPerFrame());
    if (campioni.isEmpty())
        return std::nullopt;
    return SuonoPcm{*formato, campioni};
}
