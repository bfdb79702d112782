#pragma once

// WAV files built byte by byte for the tests of the reader: chunks of any declared size,
// formats of any coding, rate and width.
#include <QByteArray>

namespace filewav {

// `valore` in `byte` bytes, little-endian.
inline QByteArray Parola(quint32 valore, int byte)
{
    QByteArray risultato;
    for (int i = 0; i < byte; ++i)
        risultato.append(char((valore >> (8 * i)) & 0xff));
    return risultato;
}

// A chunk's header that declares `dichiarata` bytes, whatever follows it.
inline QByteArray Testata(const QByteArray &nome, quint32 dichiarata)
{
    return nome + Parola(dichiarata, 4);
}

// A whole chunk, with its pad byte when its size is odd.
inline QByteArray Pezzo(const QByteArray &nome, const QByteArray &contenuto)
{
    QByteArray pezzo = Testata(nome, quint32(contenuto.size())) + contenuto;
    if (contenuto.size() % 2)
        pezzo.append('\0');
    return pezzo;
}

inline QByteArray Formato(quint16 codifica, quint16 canali, quint32 campionamento, quint16 bit)
{
    const quint16 blocco = quint16(canali * bit / 8);
    return Pezzo("fmt ", Parola(codifica, 2) + Parola(canali, 2) + Parola(campionamento, 4) +
                             Parola(campionamento * blocco, 4) + Parola(blocco, 2) +
                             Parola(bit, 2));
}

inline QByteArray Riff(const QByteArray &pezzi)
{
    return "RIFF" + Parola(quint32(pezzi.size() + 4), 4) + "WAVE" + pezzi;
}

} // namespace filewav
