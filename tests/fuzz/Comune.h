#pragma once

// What every fuzz target shares: how an input is split, and how an oracle failure is reported.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

// An input is "<number>\n<text>": a readable first line, so that the seeds and the inputs kept
// as regressions can be read and written by hand. Without a number on the first line the whole
// input is the text and the number is 7.
struct Ingresso {
    qint64 numero = 7;
    QByteArray byte;
    QString testo;
};

inline Ingresso Dividi(const uint8_t *dati, size_t quanti)
{
    Ingresso ingresso;
    const char *inizio = reinterpret_cast<const char *>(dati);
    const char *fine = inizio + quanti;
    const char *accapo = inizio;
    while (accapo != fine && *accapo != '\n')
        ++accapo;
    qint64 numero = 0;
    const auto [dove, errore] = std::from_chars(inizio, accapo, numero);
    if (accapo != fine && errore == std::errc() && dove == accapo) {
        ingresso.numero = numero;
        inizio = accapo + 1;
    }
    ingresso.byte = QByteArray(inizio, fine - inizio);
    ingresso.testo = QString::fromUtf8(ingresso.byte);
    return ingresso;
}

// The same bytes taken as UTF-16: every code unit, lone surrogates included.
inline QString ComeUtf16(const QByteArray &byte)
{
    QString testo(byte.size() / 2, Qt::Uninitialized);
    std::memcpy(testo.data(), byte.constData(), std::size_t(testo.size()) * 2);
    return testo;
}

// The text with every character outside printable ASCII written as \uXXXX.
inline std::string Leggibile(const QString &testo)
{
    std::string uscita;
    for (const QChar c : testo) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            uscita += char(c.unicode());
        } else {
            char codice[8];
            std::snprintf(codice, sizeof codice, "\\u%04x", unsigned(c.unicode()));
            uscita += codice;
        }
        if (uscita.size() > 300) {
            uscita += "...";
            break;
        }
    }
    return uscita;
}

// A reader that found the whole number v must take v as right and its two neighbours as wrong.
template <typename Giusta> void ControllaVicini(qint64 v, Giusta giusta, const QString &testo);

// An oracle that does not hold ends the run: libFuzzer keeps the input as a crash.
#define VERIFICA(condizione, numero, testo)                                                        \
    do {                                                                                           \
        if (!(condizione)) {                                                                       \
            std::fprintf(stderr, "ORACLE FAILED: %s\n  number %lld, text \"%s\"\n", #condizione,   \
                         static_cast<long long>(numero), Leggibile(testo).c_str());                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

template <typename Giusta> void ControllaVicini(qint64 v, Giusta giusta, const QString &testo)
{
    VERIFICA(giusta(v), v, testo);
    if (v < std::numeric_limits<qint64>::max())
        VERIFICA(!giusta(v + 1), v + 1, testo);
    if (v > std::numeric_limits<qint64>::min())
        VERIFICA(!giusta(v - 1), v - 1, testo);
}
