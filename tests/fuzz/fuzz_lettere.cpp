// The number words, over any 64-bit value: the words must read back to the number with a
// reader written apart from the writer, and the fixed-point routine must leave the fraction.

#include "Comune.h"
#include "LettoreParole.h"
#include "NumeriInLettere.h"

#include <cstring>
#include <limits>

namespace {

void ControllaIntero(qint64 numero)
{
    const QString parole = LettereDi(numero);
    const std::optional<uint64_t> letto = lettore::Leggi(parole);
    VERIFICA(letto.has_value(), numero, parole);
    VERIFICA(*letto == (numero > 0 ? uint64_t(numero) : 0), numero, parole);
    VERIFICA(LettereDi(numero) == parole, numero, parole);
}

// n is fixed-point, the value times 10,000: the words name its whole part, the fraction is
// what is left in n afterwards (n unchanged when it is zero or negative).
void ControllaDecimale(qint64 n)
{
    qint64 resto = n;
    const QString parole = NumeroInLettere(resto);
    const std::optional<uint64_t> letto = lettore::Leggi(parole);
    VERIFICA(letto.has_value(), n, parole);
    VERIFICA(*letto == (n > 0 ? uint64_t(n / 10000) : 0), n, parole);
    VERIFICA(resto == (n > 0 ? n % 10000 : n), n, parole);
    if (n > 0)
        VERIFICA(parole == LettereDi(n / 10000), n, parole);
}

// The reader itself, on words whose numbers are known, and on forms the program never writes.
void ProvaIlLettore()
{
    const struct {
        const char *parole;
        uint64_t numero;
    } giusti[] = {
        {"ZERO", 0},
        {"UNO", 1},
        {"DICIASSETTE", 17},
        {"VENTUNO", 21},
        {"VENTITRE", 23},
        {"NOVANTOTTO", 98},
        {"CENTOUNO", 101},
        {"CENTOOTTO", 108},
        {"CENTOOTTANTUNO", 181},
        {"NOVECENTONOVANTANOVE", 999},
        {"MILLEUNO", 1001},
        {"VENTUNOMILA", 21000},
        {"CENTOUNOMILA", 101000},
        {"UNMILIONEMILLEUNO", 1001001},
        {"DUEMILIONIMILLE", 2001000},
        {"UNMILIARDOUNMILIONE", 1001000000},
        {"DUEMILIARDI", 2000000000},
        {"MILLEMILIARDI", 1000000000000},
        {"DUEMILAMILIARDI", 2000000000000},
        {"UNMILIARDOMILIARDI", 1000000000000000000},
    };
    for (const auto &g : giusti) {
        const auto letto = lettore::Leggi(QString::fromLatin1(g.parole));
        VERIFICA(letto && *letto == g.numero, qint64(g.numero), QString::fromLatin1(g.parole));
    }
    for (const char *sbagliata : {"",
                                  "VENTIUNO",
                                  "VENTIOTTO",
                                  "VENTDUE",
                                  "UNOMILA",
                                  "UNOCENTO",
                                  "CENTOCENTO",
                                  "DUEDUE",
                                  "TRENTAVENTI",
                                  "MILLEMILLE",
                                  "MILAMILIONI",
                                  "UNOMILIARDI",
                                  "ZEROZERO",
                                  "UNOZERO",
                                  "cinque",
                                  "CIN QUE",
                                  "MILIARDI",
                                  "DIECIUNO",
                                  "CENTOTTANTUNO",
                                  "DUEUNMILIONE",
                                  "UNMILIONEUNMILIARDO"})
        VERIFICA(!lettore::Leggi(QString::fromLatin1(sbagliata)), 0,
                 QString::fromLatin1(sbagliata));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ProvaIlLettore();
    for (const qint64 estremo : {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0),
                                 qint64(1), std::numeric_limits<qint64>::max()}) {
        ControllaIntero(estremo);
        ControllaDecimale(estremo);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t quanti)
{
    const Ingresso ingresso = Dividi(dati, quanti);
    ControllaIntero(ingresso.numero);
    ControllaDecimale(ingresso.numero);
    // The first 8 bytes after the first line are one more 64-bit value, so that the whole
    // range is reached, not only the numbers written on the first line.
    if (ingresso.byte.size() >= 8) {
        qint64 valore;
        std::memcpy(&valore, ingresso.byte.constData(), sizeof valore);
        ControllaIntero(valore);
        ControllaDecimale(valore);
    }
    return 0;
}
