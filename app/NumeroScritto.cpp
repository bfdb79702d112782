#include "NumeroScritto.h"

bool LeggiNumeroScritto(const QString &testo, qint64 atteso)
{
    if (atteso < 0)
        return false;
    QString cifre;
    for (const QChar carattere : testo) {
        if (carattere >= QLatin1Char('0') && carattere <= QLatin1Char('9') &&
            !(cifre.isEmpty() && carattere == QLatin1Char('0')))
            cifre.append(carattere);
    }
    return cifre == (atteso == 0 ? QString() : QString::number(atteso));
}
