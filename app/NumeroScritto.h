#pragma once

#include <QString>

// The check of a number typed in digits: only "0" to "9" count, every other character is
// dropped, and no digit at all reads as 0. Digit strings are compared, so any length is fine.
bool LeggiNumeroScritto(const QString &testo, qint64 atteso);
