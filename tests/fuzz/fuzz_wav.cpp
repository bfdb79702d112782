// The WAV reader on any bytes: the program's reader, and the same source compiled with the
// 32-bit size type of a 32-bit Qt (LetturaWav32.h). What either returns must be sane (a rate the
// player takes, one or two channels, whole frames), its samples a byte range of the input that
// follows a "data" chunk's header, and equal to what a plain reference walk over the chunks, in
// unsigned 64-bit arithmetic, finds. An input is the file itself, with no number line.

#include "Comune.h"
#include "LetturaWav.h"
#include "LetturaWav32.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

std::optional<SuonoPcm> Riferimento(const QByteArray &file)
{
    const auto *d = reinterpret_cast<const unsigned char *>(file.constData());
    const std::uint64_t n = std::uint64_t(file.size());
    const auto u16 = [d](std::uint64_t i) {
        return unsigned(d[i]) | unsigned(d[i + 1]) << 8;
    };
    const auto u32 = [u16](std::uint64_t i) {
        return u16(i) | std::uint64_t(u16(i + 2)) << 16;
    };
    const auto nome = [d](std::uint64_t i, const char *atteso) {
        return std::memcmp(d + i, atteso, 4) == 0;
    };
    if (n < 12 || !nome(0, "RIFF") || !nome(8, "WAVE"))
        return std::nullopt;
    int campionamento = 0;
    int canali = 0;
    std::uint64_t dati = 0, quanti = 0;
    for (std::uint64_t p = 12; p + 8 <= n;) {
        const std::uint64_t inizio = p + 8;
        const std::uint64_t lunghezza = std::min(u32(p + 4), n - inizio);
        if (nome(p, "fmt ") && lunghezza >= 16) {
            const std::uint64_t frequenza = u32(inizio + 4);
            if (u16(inizio) != 1 || (u16(inizio + 2) != 1 && u16(inizio + 2) != 2) ||
                frequenza == 0 || frequenza > 384000 || u16(inizio + 14) != 16)
                return std::nullopt;
            campionamento = int(frequenza);
            canali = int(u16(inizio + 2));
        } else if (nome(p, "data")) {
            dati = inizio;
            quanti = lunghezza;
        }
        p = inizio + lunghezza + lunghezza % 2;
    }
    if (campionamento == 0)
        return std::nullopt;
    quanti -= quanti % std::uint64_t(2 * canali);
    if (quanti == 0)
        return std::nullopt;
    return SuonoPcm{campionamento, canali, file.mid(qsizetype(dati), qsizetype(quanti))};
}

// Where the samples lie in the file: right after a "data" chunk's header, past the RIFF header
// (whose size field may spell "data" too); -1 if nowhere.
qsizetype Dove(const QByteArray &file, const QByteArray &campioni)
{
    for (qsizetype k = file.indexOf("data", 12); k >= 0; k = file.indexOf("data", k + 1)) {
        if (file.mid(k + 8, campioni.size()) == campioni)
            return k + 8;
    }
    return -1;
}

void Controlla(const std::optional<SuonoPcm> &letto, const std::optional<SuonoPcm> &atteso,
               const QByteArray &file)
{
    const QString esadecimale = QString::fromLatin1(file.toHex());
    VERIFICA(letto.has_value() == atteso.has_value(), file.size(), esadecimale);
    if (!letto)
        return;
    VERIFICA(letto->campionamento > 0 && letto->campionamento <= 384000, letto->campionamento,
             esadecimale);
    VERIFICA(letto->canali == 1 || letto->canali == 2, letto->canali, esadecimale);
    VERIFICA(!letto->campioni.isEmpty() && letto->campioni.size() % (2 * letto->canali) == 0,
             letto->campioni.size(), esadecimale);
    VERIFICA(Dove(file, letto->campioni) >= 20, letto->campioni.size(), esadecimale);
    VERIFICA(letto->campionamento == atteso->campionamento && letto->canali == atteso->canali &&
                 letto->campioni == atteso->campioni,
             letto->campioni.size(), esadecimale);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t quanti)
{
    const QByteArray file(reinterpret_cast<const char *>(dati), qsizetype(quanti));
    const std::optional<SuonoPcm> atteso = Riferimento(file);
    Controlla(LeggiWav(file), atteso, file);
    Controlla(LetturaWav32::LeggiWav(file), atteso, file);
    return 0;
}
