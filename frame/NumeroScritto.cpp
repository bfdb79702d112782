#include "NumeroScritto.h"

bool LeggiNumeroScritto(const QString &testo, qint64 atteso)
{
    if (atteso < 0)
        return false;
    QString cifre;
    bool unaCifra = false;
    for (const QChar carattere : testo) {
        if (carattere < QLatin1Char('0') || carattere > QLatin1Char('9'))
            continue;
        unaCifra = true;
        if (!(cifre.isEmpty() && carattere == QLatin1Char('0')))
            cifre.append(carattere);
    }
    // A text without a digit is never an answer, not even to 0.
    return unaCifra && cifre == (atteso == 0 ? QString() : QString::number(atteso));
}
