#include "NumeroScritto.h"

bool LeggiNumeroScritto(const QString &testo, qint64 atteso)
{
    if (atteso < 0)
        return false;
    QString cifre;
    bool cifraTrovata = false;
    for (const QChar carattere : testo) {
        if (carattere < QLatin1Char('0') || carattere > QLatin1Char('9'))
            continue;
        cifraTrovata = true;
        if (!cifre.isEmpty() || carattere != QLatin1Char('0'))
            cifre.append(carattere);
    }
    // A text without any digit is never a right answer, not even for 0.
    return cifraTrovata && cifre == (atteso == 0 ? QString() : QString::number(atteso));
}
