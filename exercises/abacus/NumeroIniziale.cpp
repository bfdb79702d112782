/*
 * Reads a decimal number off the front of a text in one pass and keeps it as trimmed digit
 * strings. Three flags remember whether a sign, a point or a digit has been met, and so decide
 * which characters may still follow. Because the digits are stored without superfluous zeros, vale
 * can compare strings for equality and testo can join them as they are.
 */
#include "NumeroIniziale.h"

namespace {

bool Saltato(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool Cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool NumeroLetto::vale(qint64 numero) const
{
    if (!decimali.isEmpty() || negativo != (numero < 0))
        return false;
    // The magnitude as digits, without overflow for the smallest qint64.
    const quint64 modulo = numero < 0 ? 0 - quint64(numero) : quint64(numero);
    // Zero is stored as an empty string, so it is compared with one and not with "0".
    return intera == (modulo == 0 ? QString() : QString::number(modulo));
}

QString NumeroLetto::testo() const
{
    QString risultato = negativo ? QStringLiteral("-") : QString();
    risultato += intera.isEmpty() ? QStringLiteral("0") : intera;
    if (!decimali.isEmpty())
        risultato += QLatin1Char('.') + decimali;
    return risultato;
}

NumeroLetto LeggiNumeroIniziale(const QString &testo)
{
    NumeroLetto numero;
    bool segnoLetto = false;
    bool puntoLetto = false;
    bool cifreLette = false;
    for (const QChar c : testo) {
        if (Saltato(c))
            continue;
        if (Cifra(c)) {
            // Set even for a leading zero that is dropped, so «0-7» stops at the minus and reads
            // as 0.
            cifreLette = true;
            if (puntoLetto)
                numero.decimali += c;
            else if (!numero.intera.isEmpty() || c != QLatin1Char('0'))
                numero.intera += c;
        } else if (c == QLatin1Char('.') && !puntoLetto) {
            puntoLetto = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) && !segnoLetto && !puntoLetto &&
                   !cifreLette) {
            segnoLetto = true;
            numero.negativo = c == QLatin1Char('-');
        } else {
            break;
        }
    }
    while (numero.decimali.endsWith(QLatin1Char('0')))
        numero.decimali.chop(1);
    // Without this «-0» would fail vale(0), whose sign test expects no minus.
    if (numero.intera.isEmpty() && numero.decimali.isEmpty())
        numero.negativo = false;
    return numero;
}
