// The check of a number typed in digits, against a reference that keeps the ASCII digits and
// reads them as an unsigned 64-bit number.

#include "Comune.h"
#include "NumeroScritto.h"

#include <limits>
#include <optional>

namespace {

struct Riferimento {
    bool cifre = false;
    // The number the digits make, when it fits in qint64.
    std::optional<qint64> valore;
};

Riferimento Leggi(const QString &testo)
{
    Riferimento r;
    std::string significative;
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            continue;
        r.cifre = true;
        if (!significative.empty() || u != u'0')
            significative += char(u);
    }
    if (!r.cifre || significative.size() > 19)
        return r;
    // At most 19 digits: below 10^19, within an unsigned 64-bit number.
    quint64 v = 0;
    for (const char c : significative)
        v = v * 10 + quint64(c - '0');
    if (v <= quint64(std::numeric_limits<qint64>::max()))
        r.valore = qint64(v);
    return r;
}

bool Giusta(const Riferimento &r, qint64 atteso)
{
    return r.cifre && r.valore && *r.valore == atteso;
}

void Controlla(const QString &testo, qint64 atteso)
{
    const Riferimento r = Leggi(testo);
    VERIFICA(LeggiNumeroScritto(testo, atteso) == Giusta(r, atteso), atteso, testo);
    if (r.valore)
        ControllaVicini(
            *r.valore, [&testo](qint64 n) { return LeggiNumeroScritto(testo, n); }, testo);
    if (!r.cifre)
        VERIFICA(!LeggiNumeroScritto(testo, 0), 0, testo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t quanti)
{
    const Ingresso ingresso = Dividi(dati, quanti);
    Controlla(ingresso.testo, ingresso.numero);
    Controlla(ComeUtf16(ingresso.byte), ingresso.numero);
    return 0;
}
