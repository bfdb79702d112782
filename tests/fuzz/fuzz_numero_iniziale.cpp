// The reader of the number at the start of a text, against a reference that first removes the
// skipped blanks from the whole text and then takes the longest prefix of the form
// [+-] digits [. digits].

#include "Comune.h"
#include "NumeroIniziale.h"

#include <limits>
#include <optional>

namespace {

struct Riferimento {
    bool negativo = false;
    std::string intera;   // without leading zeros
    std::string decimali; // without trailing zeros
};

bool Cifra(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

Riferimento Leggi(const QString &testo)
{
    std::u16string compatto;
    for (const QChar c : testo)
        if (c != u' ' && c != u'\t' && c != u'\n')
            compatto += c.unicode();

    Riferimento r;
    std::size_t i = 0;
    if (i < compatto.size() && (compatto[i] == u'+' || compatto[i] == u'-'))
        r.negativo = compatto[i++] == u'-';
    for (; i < compatto.size() && Cifra(compatto[i]); ++i)
        r.intera += char(compatto[i]);
    if (i < compatto.size() && compatto[i] == u'.')
        for (++i; i < compatto.size() && Cifra(compatto[i]); ++i)
            r.decimali += char(compatto[i]);

    r.intera.erase(0, r.intera.find_first_not_of('0') == std::string::npos
                          ? r.intera.size()
                          : r.intera.find_first_not_of('0'));
    while (!r.decimali.empty() && r.decimali.back() == '0')
        r.decimali.pop_back();
    if (r.intera.empty() && r.decimali.empty())
        r.negativo = false;
    return r;
}

// The whole number the reference read, when it is one and fits in qint64.
std::optional<qint64> Intero(const Riferimento &r)
{
    if (!r.decimali.empty() || r.intera.size() > 19)
        return std::nullopt;
    quint64 modulo = 0;
    for (const char c : r.intera)
        modulo = modulo * 10 + quint64(c - '0');
    const quint64 limite = quint64(std::numeric_limits<qint64>::max()) + (r.negativo ? 1 : 0);
    if (modulo > limite)
        return std::nullopt;
    return r.negativo ? qint64(0 - modulo) : qint64(modulo);
}

void Controlla(const QString &testo, qint64 numero)
{
    const Riferimento r = Leggi(testo);
    const NumeroLetto letto = LeggiNumeroIniziale(testo);
    VERIFICA(letto.negativo == r.negativo, numero, testo);
    VERIFICA(letto.intera.toStdString() == r.intera, numero, testo);
    VERIFICA(letto.decimali.toStdString() == r.decimali, numero, testo);

    std::string scritto = r.negativo ? "-" : "";
    scritto += r.intera.empty() ? "0" : r.intera;
    if (!r.decimali.empty())
        scritto += "." + r.decimali;
    VERIFICA(letto.testo().toStdString() == scritto, numero, testo);

    const std::optional<qint64> intero = Intero(r);
    VERIFICA(letto.vale(numero) == (intero && *intero == numero), numero, testo);
    if (intero)
        ControllaVicini(
            *intero, [&letto](qint64 n) { return letto.vale(n); }, testo);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t quanti)
{
    const Ingresso ingresso = Dividi(dati, quanti);
    Controlla(ingresso.testo, ingresso.numero);
    Controlla(ComeUtf16(ingresso.byte), ingresso.numero);
    return 0;
}
